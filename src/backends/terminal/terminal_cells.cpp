#include "backends/terminal/terminal_cells.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "backends/common/code_page.h"

namespace {

constexpr char32_t kBrailleBlank = U'\u2800';

// Braille dot bits by column (0, 1) and row (0..3) within a cell.
constexpr std::array<std::array<uint8_t, 4>, 2> kBrailleBits = {{{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}}};

// The page is laid out as if it were 640 x 352: 44 whole rows of 8 pixels.
constexpr int kLayoutHeight = kPageRows * kGlyphSize;

// A cell shows one colour for all its dots. Coloured dots (the selection boxes, entry 1) outrank the
// white and grey of plain stars, which would otherwise hide every marker; then the brighter one wins.
int dotRank(uint8_t colour) {
  static const std::array<int, kPaletteSize> ranks = [] {
    std::array<int, kPaletteSize> byColour{};
    for (size_t colour = 0; colour < byColour.size(); ++colour) {
      const Rgb& rgb = kPalette[colour];
      const bool grey = rgb.red == rgb.green && rgb.green == rgb.blue;
      byColour[colour] = (grey ? 0 : 1 << 20) + 299 * rgb.red + 587 * rgb.green + 114 * rgb.blue;
    }
    return byColour;
  }();
  return ranks[colour & 0x0f];
}

uint8_t brighter(uint8_t a, uint8_t b) { return dotRank(b) > dotRank(a) ? b : a; }

struct Area {
  int left, top, columns, rows;
};

Area pageArea(int columns, int rows) {
  const int used = std::min(columns, kPageColumns), usedRows = std::min(rows, kPageRows);
  return {(columns - used) / 2, (rows - usedRows) / 2, used, usedRows};
}

// The page's text cells by row, then column, of their pixels; of cells at one place only the one
// drawn last stays.
std::vector<TextCell> sortedTexts(const Page& page) {
  std::vector<TextCell> cells = page.textCells;
  std::stable_sort(cells.begin(), cells.end(),
                   [](const TextCell& a, const TextCell& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); });
  std::vector<TextCell> texts;
  for (const TextCell& cell : cells) {
    if (!texts.empty() && texts.back().x == cell.x && texts.back().y == cell.y)
      texts.back() = cell;
    else
      texts.push_back(cell);
  }
  return texts;
}

// A glyph's cell hides the dots under it, wherever its text ends up: one bit a pixel, a row of the
// page in kMaskWords words.
constexpr int kMaskWords = kScreenWidth / 64;

std::vector<uint64_t> textMask(const Page& page) {
  std::vector<uint64_t> mask(static_cast<size_t>(kMaskWords) * kScreenHeight, 0);
  for (const TextCell& cell : page.textCells) {
    // A whole cell lies on the page (drawText draws no other), its eight bits in one word or two.
    const size_t word = static_cast<size_t>(cell.x / 64), shift = static_cast<size_t>(cell.x % 64);
    for (int y = cell.y; y < cell.y + kGlyphSize; ++y) {
      uint64_t* row = mask.data() + static_cast<size_t>(y) * kMaskWords;
      row[word] |= uint64_t{0xff} << shift;
      if (shift > 64 - kGlyphSize) row[word + 1] |= uint64_t{0xff} >> (64 - shift);
    }
  }
  return mask;
}

// The mask bits of the eight pixels from x on, x a multiple of 8, the first in the lowest bit.
unsigned maskByte(const std::vector<uint64_t>& mask, int x, int y) {
  return static_cast<unsigned>(mask[static_cast<size_t>(y) * kMaskWords + static_cast<size_t>(x / 64)] >> (x % 64)) & 0xff;
}

// The dot column (row) of each page column (row), for an area of the given cells.
std::vector<int> dotIndices(int pixels, int dotsPerCell, int cells, int layoutPixels) {
  std::vector<int> dots(static_cast<size_t>(pixels));
  for (int pixel = 0; pixel < pixels; ++pixel) dots[static_cast<size_t>(pixel)] = pixel * dotsPerCell * cells / layoutPixels;
  return dots;
}

// The lit pixels of one page row that no glyph hides, as dots of their cells. Most of a row is
// black, so it is looked at in blocks of 32 pixels, then words of 8, before any pixel on its own.
void addRowDots(const uint8_t* row, int y, const std::vector<uint64_t>& mask, const std::vector<int>& dotColumns,
                int dotRow, const Area& area, std::vector<uint8_t>& bits, std::vector<uint8_t>& colours) {
  constexpr int kBlock = 32;
  for (int block = 0; block < kScreenWidth; block += kBlock) {
    std::array<uint64_t, kBlock / 8> words;
    std::memcpy(words.data(), row + block, sizeof words);
    if ((words[0] | words[1] | words[2] | words[3]) == 0) continue;
    for (int word = block; word < block + kBlock; word += 8) {
      const unsigned hidden = maskByte(mask, word, y);
      if (words[static_cast<size_t>(word - block) / 8] == 0 || hidden == 0xff) continue;
      for (int x = word; x < word + 8; ++x) {
        if (row[x] == 0 || (hidden >> (x - word)) & 1) continue;
        const int dotColumn = dotColumns[static_cast<size_t>(x)];
        const size_t cell = static_cast<size_t>((dotRow / 4) * area.columns + dotColumn / 2);
        bits[cell] |= kBrailleBits[dotColumn % 2][dotRow % 4];
        colours[cell] = brighter(colours[cell], row[x]);
      }
    }
  }
}

void drawDots(const Page& page, const Area& area, CellGrid& grid) {
  const std::vector<uint64_t> mask = textMask(page);
  const std::vector<int> dotColumns = dotIndices(kScreenWidth, 2, area.columns, kScreenWidth);
  const std::vector<int> dotRows = dotIndices(kScreenHeight, 4, area.rows, kLayoutHeight);
  std::vector<uint8_t> bits(static_cast<size_t>(area.columns * area.rows), 0);
  std::vector<uint8_t> colours(bits.size(), 0);
  for (int y = 0; y < kScreenHeight; ++y)
    addRowDots(page.pixels.data() + static_cast<size_t>(y) * kScreenWidth, y, mask, dotColumns,
               dotRows[static_cast<size_t>(y)], area, bits, colours);
  for (int row = 0; row < area.rows; ++row)
    for (int column = 0; column < area.columns; ++column) {
      const size_t cell = static_cast<size_t>(row * area.columns + column);
      if (bits[cell]) grid.at(area.left + column, area.top + row) = {kBrailleBlank + bits[cell], colours[cell]};
    }
}

// Spreads items of the given sizes over 0..limit: each as near its ideal start as it can stand without
// overlapping its neighbours. When they cannot all fit, they keep their ideal starts.
std::vector<int> spreadApart(const std::vector<int>& ideal, const std::vector<int>& sizes, int limit) {
  std::vector<int> starts = ideal;
  int total = 0;
  for (const int size : sizes) total += size;
  if (total > limit) return starts;
  for (size_t i = 1; i < starts.size(); ++i) starts[i] = std::max(starts[i], starts[i - 1] + sizes[i - 1]);
  int end = limit;
  for (size_t i = starts.size(); i-- > 0;) {
    starts[i] = std::min(starts[i], end - sizes[i]);
    end = starts[i];
  }
  return starts;
}

// Consecutive cells of one row, 8 pixels apart, make one text: where each begins in the row, and
// one past the last.
std::vector<size_t> runStarts(std::span<const TextCell> row) {
  std::vector<size_t> starts;
  for (size_t at = 0; at < row.size(); ++at)
    if (at == 0 || row[at - 1].x + kGlyphSize != row[at].x) starts.push_back(at);
  starts.push_back(row.size());
  return starts;
}

void placeRow(std::span<const TextCell> row, int gridRow, const Area& area, CellGrid& grid) {
  const std::vector<size_t> runs = runStarts(row);
  std::vector<int> ideal, sizes;
  for (size_t run = 0; run + 1 < runs.size(); ++run) {
    ideal.push_back(row[runs[run]].x * area.columns / kScreenWidth);
    sizes.push_back(static_cast<int>(runs[run + 1] - runs[run]));
  }
  const std::vector<int> starts = spreadApart(ideal, sizes, area.columns);
  for (size_t run = 0; run + 1 < runs.size(); ++run)
    for (size_t at = runs[run]; at < runs[run + 1]; ++at) {
      const int column = starts[run] + static_cast<int>(at - runs[run]);
      if (column < 0 || column >= area.columns) continue;
      const TextCell& cell = row[at];
      grid.at(area.left + column, area.top + gridRow) = {cp437ToUnicode(cell.code), static_cast<uint8_t>(cell.colour & 0x0f)};
    }
}

void drawTexts(const Page& page, const Area& area, CellGrid& grid) {
  const std::vector<TextCell> texts = sortedTexts(page);
  std::vector<size_t> rowStarts;  // where each row of texts begins, and one past the last
  std::vector<int> ideal;
  for (size_t at = 0; at < texts.size(); ++at) {
    if (at > 0 && texts[at - 1].y == texts[at].y) continue;
    rowStarts.push_back(at);
    ideal.push_back(texts[at].y * area.rows / kLayoutHeight);
  }
  rowStarts.push_back(texts.size());
  const std::vector<int> rows = spreadApart(ideal, std::vector<int>(ideal.size(), 1), area.rows);
  const std::span<const TextCell> all(texts);
  for (size_t index = 0; index < rows.size(); ++index)
    if (rows[index] >= 0 && rows[index] < area.rows)
      placeRow(all.subspan(rowStarts[index], rowStarts[index + 1] - rowStarts[index]), rows[index], area, grid);
}

}  // namespace


char asciiFallback(char32_t glyph) {
  if (glyph >= 0x20 && glyph < 0x7f) return static_cast<char>(glyph);
  if (glyph == kBrailleBlank) return ' ';
  if (glyph > kBrailleBlank && glyph <= kBrailleBlank + 0xff) return '.';
  switch (glyph) {
    case U'\u2191': return '^';
    case U'\u2193': return 'v';
    case U'\u2192': return '>';
    case U'\u2190': return '<';
    case U'\u00A0': return ' ';
    default: return '?';
  }
}


CellGrid layoutPage(const Page& page, int columns, int rows) {
  CellGrid grid;
  grid.columns = std::max(columns, 0);
  grid.rows = std::max(rows, 0);
  grid.cells.assign(static_cast<size_t>(grid.columns * grid.rows), TerminalCell{});
  if (grid.columns == 0 || grid.rows == 0) return grid;
  const Area area = pageArea(grid.columns, grid.rows);
  drawDots(page, area, grid);
  drawTexts(page, area, grid);
  return grid;
}
