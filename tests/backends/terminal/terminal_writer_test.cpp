/*
 * Checks appendCellChanges by its effect rather than by its exact bytes. It is given the grid on
 * show and the grid wanted, and the bytes it appends are played into a TinyTerminal, whose cells
 * must then equal the wanted ones. The terminal has to start with the grid that was passed as
 * shown, or with blanks where an empty grid was passed, since unchanged cells are not sent. The
 * grids come from fixed seeds, so each run sees the same ones.
 */
#include "backends/terminal/terminal_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Colour codes a test can read back: ESC [ 3 8 ; 5 ; N m, one for each palette index.
CellCodes readableCodes() {
  CellCodes codes;
  for (int index = 0; index < kPaletteSize; ++index)
    codes.colours[static_cast<size_t>(index)] = "\x1b[38;5;" + std::to_string(index) + "m";
  codes.reset = "\x1b[0m";
  codes.moveTo = appendAnsiMove;
  return codes;
}

// A terminal of the grid's size that takes cursor moves, those colour codes and UTF-8 glyphs: what it
// shows after the bytes.
class TinyTerminal {
 public:
  explicit TinyTerminal(CellGrid screen) : screen_(std::move(screen)) {}

  void take(const std::string& bytes) {
    // The loop has no step of its own: each branch moves at past what it has read, a whole escape
    // sequence or a whole glyph.
    for (size_t at = 0; at < bytes.size();) {
      if (bytes[at] == '\x1b') {
        const size_t end = bytes.find_first_of("Hm", at);
        // Skips the ESC and the [ and leaves out the final letter, so ESC [ 3 ; 12 H gives the
        // body 3;12.
        const std::string body = bytes.substr(at + 2, end - at - 2);
        if (bytes[end] == 'H') {
          // The conversion stops at the semicolon, so 3;12 gives row 3, which is row 2 counted
          // from 0. The column is read from behind the semicolon and becomes 11.
          row_ = std::stoi(body) - 1;
          column_ = std::stoi(body.substr(body.find(';') + 1)) - 1;
        } else if (body.rfind("38;5;", 0) == 0) {
          colour_ = static_cast<uint8_t>(std::stoi(body.substr(5)));
        }
        // A sequence that is neither a move nor a colour, such as the reset, is passed over and
        // leaves the colour as it was.
        at = end + 1;
        continue;
      }
      const auto lead = static_cast<unsigned char>(bytes[at]);
      const int length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
      // Keeps the payload bits of the lead byte, and each further byte adds six. U+2801 arrives as
      // e2 a0 81: the mask 0x0f leaves 2, then a0 makes it 0xa0 and 81 makes it 0x2801.
      char32_t glyph = length == 1 ? lead : lead & (0x3f >> (length - 1));
      for (int k = 1; k < length; ++k) glyph = glyph << 6 | (static_cast<unsigned char>(bytes[at + static_cast<size_t>(k)]) & 0x3f);
      at += static_cast<size_t>(length);
      // A failed assertion leaves only this function, so the caller goes on to compare a screen
      // that is partly drawn.
      ASSERT_TRUE(row_ >= 0 && row_ < screen_.rows && column_ >= 0 && column_ < screen_.columns) << "a glyph off the screen";
      screen_.at(column_, row_) = {glyph, colour_};
      // The cursor does not wrap. After the last column it stands off the screen, so the writer
      // has to send a move before the next row's first glyph.
      ++column_;
    }
  }
  const CellGrid& screen() const { return screen_; }

 private:
  CellGrid screen_;
  // Starts off the screen, so a glyph sent before the first cursor move fails.
  int row_ = -1, column_ = -1;
  uint8_t colour_ = 0;
};

CellGrid blankGrid(int columns, int rows) {
  CellGrid grid;
  grid.columns = columns;
  grid.rows = rows;
  grid.cells.assign(static_cast<size_t>(columns * rows), TerminalCell{});
  return grid;
}

// Braille dots, text and blanks, in every colour, a few cells of them changed from the seed before.
CellGrid randomGrid(int columns, int rows, unsigned seed) {
  std::mt19937 random(seed);
  CellGrid grid = blankGrid(columns, rows);
  for (TerminalCell& cell : grid.cells) {
    // Of ten kinds, two are dots, one a letter and one an arrow; the other six leave the cell
    // blank.
    const unsigned kind = random() % 10;
    if (kind < 2) cell = {static_cast<char32_t>(U'\u2801' + random() % 255), static_cast<uint8_t>(random() % kPaletteSize)};
    if (kind == 2) cell = {static_cast<char32_t>(U'A' + random() % 26), static_cast<uint8_t>(random() % kPaletteSize)};
    if (kind == 3) cell = {U'\u2191', 7};
  }
  return grid;
}

TEST(TerminalWriter, AScreenOfAnotherSizeGetsEveryCell) {
  const CellCodes codes = readableCodes();
  for (const auto& [columns, rows] : {std::pair{80, 44}, {200, 60}, {1, 1}, {7, 3}}) {
    const CellGrid wanted = randomGrid(columns, rows, 1);
    std::string bytes;
    appendCellChanges(CellGrid{}, wanted, codes, bytes);
    TinyTerminal terminal(blankGrid(columns, rows));
    terminal.take(bytes);
    EXPECT_EQ(terminal.screen().cells, wanted.cells) << columns << " x " << rows;
  }
}

TEST(TerminalWriter, OnlyChangedCellsAreWrittenAndTheScreenEndsAsWanted) {
  const CellCodes codes = readableCodes();
  CellGrid shown = randomGrid(80, 44, 2);
  for (unsigned frame = 3; frame < 40; ++frame) {
    CellGrid wanted = shown;
    std::mt19937 random(frame);
    for (int change = 0; change < 60; ++change)  // a frame of turning changes a few hundred of 3,520 cells
      wanted.at(static_cast<int>(random() % 80), static_cast<int>(random() % 44)) =
          {static_cast<char32_t>(U'\u2800' + random() % 256), static_cast<uint8_t>(random() % kPaletteSize)};
    std::string bytes, whole;
    // The same wanted grid is written twice, once against what is shown and once against an empty
    // grid. The second gives the cost of a full repaint, and the changes must take less than a
    // fifth of it.
    appendCellChanges(shown, wanted, codes, bytes);
    appendCellChanges(CellGrid{}, wanted, codes, whole);
    TinyTerminal terminal(shown);
    terminal.take(bytes);
    ASSERT_EQ(terminal.screen().cells, wanted.cells) << "frame " << frame;
    EXPECT_LT(bytes.size() * 5, whole.size()) << "frame " << frame;
    shown = wanted;
  }
  std::string nothing;
  appendCellChanges(shown, shown, codes, nothing);
  // Equal grids give no bytes at all, not even a reset or a cursor move.
  EXPECT_EQ(nothing, "");
}

TEST(TerminalWriter, LeavesTheLastCellWhereItWouldScrollAndGoesAsAsciiWithoutUnicode) {
  CellCodes codes = readableCodes();
  codes.lastCellWritable = false;
  codes.unicode = false;
  const CellGrid wanted = randomGrid(20, 5, 9);
  std::string bytes;
  appendCellChanges(CellGrid{}, wanted, codes, bytes);
  TinyTerminal terminal(blankGrid(20, 5));
  terminal.take(bytes);
  for (int row = 0; row < 5; ++row)
    for (int column = 0; column < 20; ++column) {
      const TerminalCell shown = terminal.screen().at(column, row);
      if (row == 4 && column == 19) {
        // The terminal began blank, so a default cell here means that nothing was written to the
        // corner.
        EXPECT_EQ(shown, TerminalCell{});
      } else {
        EXPECT_EQ(shown.glyph, static_cast<char32_t>(asciiFallback(wanted.at(column, row).glyph))) << row << ", " << column;
        EXPECT_EQ(shown.colour, wanted.at(column, row).colour);
      }
    }
}

}  // namespace
