#include "backends/terminal/terminal_cells.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

std::u32string rowText(const CellGrid& grid, int row, int column, size_t length) {
  std::u32string text;
  for (int c = column; c < column + static_cast<int>(length) && c < grid.columns; ++c) text += grid.at(c, row).glyph;
  return text;
}

// Where a text landed: the first row and column at which its characters stand in a row.
std::pair<int, int> find(const CellGrid& grid, const std::u32string& text) {
  for (int row = 0; row < grid.rows; ++row)
    for (int column = 0; column + static_cast<int>(text.size()) <= grid.columns; ++column)
      if (rowText(grid, row, column, text.size()) == text) return {row, column};
  return {-1, -1};
}

TEST(TerminalCells, FallsBackToAsciiWhereTheTerminalCannotShowUnicode) {
  EXPECT_EQ(asciiFallback(U'x'), 'x');
  EXPECT_EQ(asciiFallback(U'\u2190'), '<');
  EXPECT_EQ(asciiFallback(U'\u2801'), '.');
  EXPECT_EQ(asciiFallback(U'\u2800'), ' ');
  EXPECT_EQ(asciiFallback(U'\u2591'), '?');
}

TEST(LayoutPage, ShowsSinglePixelsAsSingleDotsColouredByTheirStrongestDot) {
  Screen screen;
  screen.reset();
  screen.putPixel(0, 0, 7);       // cell 0,0 left column, top row
  screen.putPixel(5, 7, 14);      // same cell, right column, bottom row; yellow beats light grey
  screen.putPixel(639, 349, 3);   // the last cell, right column, third row
  screen.putPixel(8, 0, 1);
  screen.putPixel(96, 96, 15);    // a white star and a cyan marker pixel share a cell:
  screen.putPixel(97, 97, 3);     // the marker's colour wins, or no box would ever show
  const CellGrid grid = layoutPage(screen.visualPage(), 80, 44);
  EXPECT_EQ(grid.at(12, 12).colour, 3);
  EXPECT_EQ(grid.at(0, 0), (TerminalCell{U'\u2881', 14}));
  EXPECT_EQ(grid.at(79, 43), (TerminalCell{U'\u2820', 3}));
  EXPECT_EQ(grid.at(1, 0), (TerminalCell{U'\u2801', 1}));
  EXPECT_EQ(grid.at(2, 0), TerminalCell{});
}

TEST(LayoutPage, PutsTextsAtTheirCellsAndTheirGlyphsBeatTheDots) {
  Screen screen;
  screen.reset();
  screen.putPixel(229, 3, 7);  // under the title's second character
  screen.putPixel(230, 17, 7); // under the lower rows of a glyph drawn at y 10: hidden too
  screen.setColour(15);
  screen.drawText(220, 0, "KESTRA");
  screen.setColour(7);
  screen.drawText(228, 10, "a\x1b\x07");
  const CellGrid grid = layoutPage(screen.visualPage(), 80, 44);
  EXPECT_EQ(rowText(grid, 0, 27, 6), U"KESTRA");
  EXPECT_EQ(grid.at(28, 0).colour, 15);
  EXPECT_EQ(rowText(grid, 1, 28, 3), U"a\u2190\u2022");
  EXPECT_EQ(grid.at(28, 2), TerminalCell{});
}

TEST(LayoutPage, CentresThePageInALargerTerminal) {
  Screen screen;
  screen.reset();
  screen.putPixel(0, 0, 15);
  screen.drawText(0, 342, "E");
  const CellGrid grid = layoutPage(screen.visualPage(), 100, 50);
  EXPECT_EQ(grid.at(10, 3).glyph, U'\u2801');
  EXPECT_EQ(grid.at(10, 3 + 42).glyph, U'E');
  EXPECT_EQ(grid.at(9, 3), TerminalCell{});
}

// The panel's rows, as the view draws them: each text on a row of its own at every height that has
// rows enough, in their order, and none cut.
TEST(LayoutPage, KeepsTextRowsApartWhenScaledDown) {
  const int ys[] = {0, 10, 30, 40, 50, 60, 80, 90, 100, 120, 175, 185, 240, 260, 270, 280, 340};
  Screen screen;
  screen.reset();
  for (const int y : ys) screen.drawText(400, y, "row" + std::to_string(y));
  for (const int height : {44, 30, 24, 17}) {
    const CellGrid grid = layoutPage(screen.visualPage(), 80, height);
    int previous = -1;
    for (const int y : ys) {
      std::u32string text;
      for (const char c : "row" + std::to_string(y)) text += static_cast<char32_t>(c);
      const auto [row, column] = find(grid, text);
      EXPECT_GT(row, previous) << "height " << height << " y " << y;
      EXPECT_EQ(column, 50) << "height " << height << " y " << y;
      previous = row;
    }
    if (height == 44) {
      EXPECT_EQ(find(grid, U"row175").first, 21);
    }
  }
}

TEST(LayoutPage, KeepsTextsOfOneRowApartWhenNarrow) {
  Screen screen;
  screen.reset();
  screen.drawText(400, 30, "X: Increase pitch");
  screen.drawText(600, 30, "  -1");
  for (const int width : {80, 40, 21}) {
    const CellGrid grid = layoutPage(screen.visualPage(), width, 44);
    const auto help = find(grid, U"X: Increase pitch");
    const auto speed = find(grid, U"  -1");
    ASSERT_EQ(help.first, 3) << "width " << width;
    ASSERT_EQ(speed.first, 3) << "width " << width;
    EXPECT_LE(help.second + 17, speed.second) << "width " << width;
  }
}

TEST(LayoutPage, SurvivesTinyTerminals) {
  Screen screen;
  screen.reset();
  screen.putPixel(320, 175, 15);
  screen.drawText(220, 0, "KESTRA Quendarilumen v1.0");
  screen.drawText(275, 340, "Esc to quit");
  for (const auto& [width, height] : {std::pair{0, 0}, {1, 1}, {10, 1}, {1, 10}, {5, 3}}) {
    const CellGrid grid = layoutPage(screen.visualPage(), width, height);
    EXPECT_EQ(grid.cells.size(), static_cast<size_t>(width * height));
  }
  // With too few rows for every text, the texts share rows and the lower one stands over the upper.
  const CellGrid oneRow = layoutPage(screen.visualPage(), 80, 1);
  EXPECT_EQ(find(oneRow, U"Esc to quit").first, 0);
}

}  // namespace
