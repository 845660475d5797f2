// Cells as the bytes a terminal takes: the escape sequences come from terminfo (the backend looks them
// up), the joining of them is here, free of any terminal library so that it can be tested on its own.
// The backend writes its pages this way rather than through curses' update, whose colour switches
// (two formatted capabilities each) and cursor motion cost most of a frame.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "backends/terminal/terminal_cells.h"

struct CellCodes {
  // What makes each colour the current one for the glyphs after it, the whole state at once (so
  // that it does not matter what came before); empty strings on a terminal without colours.
  std::array<std::string, kPaletteSize> colours;
  std::string reset;  // plain attributes again, written after the cells of a page
  // Appends the move of the cursor to a cell, rows and columns counted from 0.
  std::function<void(std::string& bytes, int row, int column)> moveTo;
  bool unicode = true;          // else each glyph goes as its ASCII stand-in
  bool lastCellWritable = true;  // false where a glyph in the bottom-right cell would scroll the screen
};

// The cursor move of most terminals, ESC [ row ; column H counted from 1, appended without terminfo.
void appendAnsiMove(std::string& bytes, int row, int column);

// Appends what turns a terminal that shows `shown` into one that shows `wanted`: every cell that
// differs (all of them when `shown` has another size), in row order, each after a cursor move where the
// cursor is not already there and after a colour where the colour changes. Gaps of a few unchanged
// cells of the current colour are written over rather than moved across, which is shorter.
void appendCellChanges(const CellGrid& shown, const CellGrid& wanted, const CellCodes& codes, std::string& bytes);
