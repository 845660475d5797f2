#include "backends/terminal/terminal_writer.h"

#include <charconv>
#include <wchar.h>

namespace {

// Unchanged cells worth writing over to save a cursor move (which takes 6 to 9 bytes).
constexpr int kWrittenGap = 3;

void appendUtf8(std::string& bytes, char32_t glyph) {
  if (glyph < 0x80) {
    bytes += static_cast<char>(glyph);
  } else if (glyph < 0x800) {
    bytes += static_cast<char>(0xc0 | (glyph >> 6));
    bytes += static_cast<char>(0x80 | (glyph & 0x3f));
  } else if (glyph < 0x10000) {
    bytes += static_cast<char>(0xe0 | (glyph >> 12));
    bytes += static_cast<char>(0x80 | ((glyph >> 6) & 0x3f));
    bytes += static_cast<char>(0x80 | (glyph & 0x3f));
  } else {
    bytes += static_cast<char>(0xf0 | (glyph >> 18));
    bytes += static_cast<char>(0x80 | ((glyph >> 12) & 0x3f));
    bytes += static_cast<char>(0x80 | ((glyph >> 6) & 0x3f));
    bytes += static_cast<char>(0x80 | (glyph & 0x3f));
  }
}

// Whether the terminal moves the cursor on by one column for the glyph: the braille dots and ASCII
// always; other glyphs as the locale says (a wide or unknown one leaves the cursor to be placed anew).
bool oneColumnWide(char32_t glyph, bool unicode) {
  if (!unicode || glyph < 0x7f || (glyph >= 0x2800 && glyph <= 0x28ff)) return true;
  return wcwidth(static_cast<wchar_t>(glyph)) == 1;  // POSIX, from <wchar.h>
}

class CellWriter {
 public:
  CellWriter(const CellCodes& codes, std::string& bytes, int columns) : codes_(codes), bytes_(bytes), columns_(columns) {}

  void write(const TerminalCell& cell, int row, int column) {
    if (row != row_ || column != column_) codes_.moveTo(bytes_, row, column);
    const std::string& colourCode = codes_.colours[cell.colour & 0x0f];
    if (cell.colour != colour_ && !colourCode.empty()) {
      bytes_ += colourCode;
      colour_ = cell.colour;
    }
    if (codes_.unicode)
      appendUtf8(bytes_, cell.glyph);
    else
      bytes_ += asciiFallback(cell.glyph);
    row_ = row;
    // After the last column the cursor waits to wrap, and after an odd glyph its place is unsure.
    column_ = oneColumnWide(cell.glyph, codes_.unicode) && column + 1 < columns_ ? column + 1 : -1;
  }

  // The cursor is in this row a few cells before column, and those cells can be written as they are.
  bool closeBefore(const CellGrid& wanted, int row, int column) const {
    if (row != row_ || column_ < 0 || column <= column_ || column - column_ > kWrittenGap) return false;
    for (int between = column_; between < column; ++between)
      if (wanted.at(between, row).colour != colour_ && !codes_.colours[wanted.at(between, row).colour & 0x0f].empty())
        return false;
    return true;
  }
  int cursorColumn() const { return column_; }
  void finish() {
    if (colour_ >= 0) bytes_ += codes_.reset;
  }

 private:
  const CellCodes& codes_;
  std::string& bytes_;
  int columns_;
  int row_ = -1;
  int column_ = -1;
  int colour_ = -1;
};

}  // namespace

void appendAnsiMove(std::string& bytes, int row, int column) {
  const auto appendNumber = [&bytes](int value) {
    std::array<char, 12> digits;
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    bytes.append(digits.data(), result.ptr);
  };
  bytes += "\x1b[";
  appendNumber(row + 1);
  bytes += ';';
  appendNumber(column + 1);
  bytes += 'H';
}

void appendCellChanges(const CellGrid& shown, const CellGrid& wanted, const CellCodes& codes, std::string& bytes) {
  const bool known = shown.columns == wanted.columns && shown.rows == wanted.rows;
  CellWriter writer(codes, bytes, wanted.columns);
  for (int row = 0; row < wanted.rows; ++row) {
    for (int column = 0; column < wanted.columns; ++column) {
      const TerminalCell& cell = wanted.at(column, row);
      if (known && cell == shown.at(column, row)) continue;
      if (!codes.lastCellWritable && row == wanted.rows - 1 && column == wanted.columns - 1) continue;
      if (writer.closeBefore(wanted, row, column))
        for (int between = writer.cursorColumn(); between < column; ++between) writer.write(wanted.at(between, row), row, between);
      writer.write(cell, row, column);
    }
  }
  writer.finish();
}
