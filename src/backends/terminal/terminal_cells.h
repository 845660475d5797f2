// A page as terminal character cells: braille dots for the pixels, the page's texts as real characters.
// Free of any terminal library so that the layout can be tested on its own.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/screen.h"
#include "state/precondition.h"

// The page's size in cells at full size: 8 x 8 pixels a cell, the last row half used.
inline constexpr int kPageColumns = kScreenWidth / kGlyphSize;                  // 80
inline constexpr int kPageRows = (kScreenHeight + kGlyphSize - 1) / kGlyphSize;  // 44

struct TerminalSize {
  int columns;
  int rows;
};

// The page needs at most 80 x 44 cells and stands centred in the cells used; a terminal far larger
// than any screen holds (or a bogus size such as LINES=3000) would only cost memory and time, so the
// display uses at most this much of it, from the top left.
inline constexpr TerminalSize kLargestUsedSize{512, 256};
inline TerminalSize usableSize(TerminalSize size) {
  return {std::min(size.columns, kLargestUsedSize.columns), std::min(size.rows, kLargestUsedSize.rows)};
}

struct TerminalCell {
  char32_t glyph = U' ';
  uint8_t colour = 0;  // palette index of the glyph; the background is always colour 0

  bool operator==(const TerminalCell&) const = default;
};

struct CellGrid {
  int columns = 0;
  int rows = 0;
  std::vector<TerminalCell> cells;  // row by row

  // Only for a cell of the grid.
  const TerminalCell& at(int column, int row) const { return cells[index(column, row)]; }
  TerminalCell& at(int column, int row) { return cells[index(column, row)]; }

 private:
  size_t index(int column, int row) const {
    QUENDARILUMEN_EXPECTS(column >= 0 && column < columns && row >= 0 && row < rows);
    return static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column);
  }
};

// The same as one printable ASCII character, for a terminal that cannot show Unicode.
char asciiFallback(char32_t glyph);

// Lays the page out on a terminal of the given size. At 80 x 44 or more every text cell stands at
// (x / 8, y / 8) and the page is centred; below that the page is scaled down on each axis on its own,
// texts follow their scaled places, and texts of different heights keep rows of their own while there
// are rows enough.
CellGrid layoutPage(const Page& page, int columns, int rows);
