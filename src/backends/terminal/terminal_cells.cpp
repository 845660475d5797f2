#include "backends/terminal/terminal_cells.h"

#include <algorithm>
#include <array>
#include <map>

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
  const Rgb& rgb = kPalette[colour & 0x0f];
  const bool grey = rgb.red == rgb.green && rgb.green == rgb.blue;
  return (grey ? 0 : 1 << 20) + 299 * rgb.red + 587 * rgb.green + 114 * rgb.blue;
}

uint8_t brighter(uint8_t a, uint8_t b) { return dotRank(b) > dotRank(a) ? b : a; }

struct Area {
  int left, top, columns, rows;
};

Area pageArea(int columns, int rows) {
  const int used = std::min(columns, kPageColumns), usedRows = std::min(rows, kPageRows);
  return {(columns - used) / 2, (rows - usedRows) / 2, used, usedRows};
}

// Text cells by row and column of their pixels; a later cell at the same place replaces an earlier one.
using TextRows = std::map<int, std::map<int, TextCell>>;

TextRows collectTexts(const Page& page) {
  TextRows texts;
  for (const TextCell& cell : page.textCells) texts[cell.y][cell.x] = cell;
  return texts;
}

// A glyph's cell hides the dots under it, wherever its text ends up.
std::vector<bool> textMask(const Page& page) {
  std::vector<bool> mask(static_cast<size_t>(kScreenWidth) * kScreenHeight, false);
  for (const TextCell& cell : page.textCells)
    for (int y = cell.y; y < cell.y + kGlyphSize && y < kScreenHeight; ++y)
      for (int x = cell.x; x < cell.x + kGlyphSize && x < kScreenWidth; ++x)
        mask[static_cast<size_t>(y) * kScreenWidth + x] = true;
  return mask;
}

void drawDots(const Page& page, const Area& area, CellGrid& grid) {
  const std::vector<bool> mask = textMask(page);
  std::vector<uint8_t> bits(static_cast<size_t>(area.columns * area.rows), 0);
  std::vector<uint8_t> colours(bits.size(), 0);
  for (int y = 0; y < kScreenHeight; ++y) {
    const int dotRow = y * 4 * area.rows / kLayoutHeight;
    for (int x = 0; x < kScreenWidth; ++x) {
      const size_t at = static_cast<size_t>(y) * kScreenWidth + x;
      if (page.pixels[at] == 0 || mask[at]) continue;
      const int dotColumn = x * 2 * area.columns / kScreenWidth;
      const size_t cell = static_cast<size_t>((dotRow / 4) * area.columns + dotColumn / 2);
      bits[cell] |= kBrailleBits[dotColumn % 2][dotRow % 4];
      colours[cell] = brighter(colours[cell], page.pixels[at]);
    }
  }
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

struct TextRun {
  int x;
  std::vector<TextCell> cells;
};

// Consecutive cells of one row, 8 pixels apart, make one text.
std::vector<TextRun> splitRuns(const std::map<int, TextCell>& row) {
  std::vector<TextRun> runs;
  for (const auto& [x, cell] : row) {
    if (runs.empty() || runs.back().x + kGlyphSize * static_cast<int>(runs.back().cells.size()) != x)
      runs.push_back({x, {}});
    runs.back().cells.push_back(cell);
  }
  return runs;
}

void placeRow(const std::map<int, TextCell>& row, int gridRow, const Area& area, CellGrid& grid) {
  const std::vector<TextRun> runs = splitRuns(row);
  std::vector<int> ideal, sizes;
  for (const TextRun& run : runs) {
    ideal.push_back(run.x * area.columns / kScreenWidth);
    sizes.push_back(static_cast<int>(run.cells.size()));
  }
  const std::vector<int> starts = spreadApart(ideal, sizes, area.columns);
  for (size_t i = 0; i < runs.size(); ++i)
    for (size_t k = 0; k < runs[i].cells.size(); ++k) {
      const int column = starts[i] + static_cast<int>(k);
      if (column < 0 || column >= area.columns) continue;
      const TextCell& cell = runs[i].cells[k];
      grid.at(area.left + column, area.top + gridRow) = {cp437ToUnicode(cell.code), static_cast<uint8_t>(cell.colour & 0x0f)};
    }
}

void drawTexts(const Page& page, const Area& area, CellGrid& grid) {
  const TextRows texts = collectTexts(page);
  std::vector<int> ideal;
  for (const auto& entry : texts) ideal.push_back(entry.first * area.rows / kLayoutHeight);
  const std::vector<int> rows = spreadApart(ideal, std::vector<int>(ideal.size(), 1), area.rows);
  size_t index = 0;
  for (const auto& entry : texts) {
    const int row = rows[index++];
    if (row >= 0 && row < area.rows) placeRow(entry.second, row, area, grid);
  }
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
