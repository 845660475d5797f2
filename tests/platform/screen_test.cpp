#include "platform/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "platform/font.h"

namespace {

using Point = std::pair<int, int>;

// Every pixel of the active page that is not colour 0.
std::set<Point> litPixels(const Screen& screen) {
  std::set<Point> lit;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (screen.activePage().pixel(x, y) != 0) lit.insert({x, y});
  return lit;
}

// The outline a rectangle has on an unbounded plane, cut to the screen.
std::set<Point> clippedOutline(int left, int top, int right, int bottom) {
  std::set<Point> outline;
  for (int x = std::max(left, 0); x <= std::min(right, kScreenWidth - 1); ++x)
    for (int y = std::max(top, 0); y <= std::min(bottom, kScreenHeight - 1); ++y)
      if (x == left || x == right || y == top || y == bottom) outline.insert({x, y});
  return outline;
}

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { screen.reset(); }
  Screen screen;
};

TEST_F(ScreenTest, OpensBlankOnPage0WithColour15) {
  EXPECT_EQ(screen.activePageNumber(), 0);
  EXPECT_EQ(screen.visualPageNumber(), 0);
  EXPECT_EQ(screen.colour(), 15);
  EXPECT_TRUE(litPixels(screen).empty());
}

TEST_F(ScreenTest, PixelsAreClippedAtAllFourEdgesAndKeepTheLowFourBits) {
  const Point inside[] = {{0, 0}, {639, 0}, {0, 349}, {639, 349}};
  const Point outside[] = {{-1, 0}, {640, 0}, {0, -1}, {0, 350}, {-32768, -32768}, {32767, 32767}};
  for (const auto& [x, y] : outside) screen.putPixel(x, y, 15);
  EXPECT_TRUE(litPixels(screen).empty());
  for (const auto& [x, y] : inside) screen.putPixel(x, y, 0x1e);
  for (const auto& [x, y] : inside) EXPECT_EQ(screen.activePage().pixel(x, y), 14);
  EXPECT_EQ(screen.colour(), 15) << "putPixel leaves the current colour alone";
}

TEST_F(ScreenTest, DrawsOnTheActivePageOnly) {
  screen.setActivePage(1);
  screen.putPixel(5, 5, 3);
  EXPECT_EQ(screen.page(1).pixel(5, 5), 3);
  EXPECT_EQ(screen.page(0).pixel(5, 5), 0);
  screen.clearActivePage();
  EXPECT_EQ(screen.page(1).pixel(5, 5), 0);
}

TEST_F(ScreenTest, RectangleOutlinesKeepTheirVisibleSides) {
  struct Case {
    int x1, y1, x2, y2;
  };
  const Case cases[] = {
      {260, 158, 266, 162},   // a marker, wholly on screen
      {266, 162, 260, 158},   // corners given the other way round
      {-3, -2, 3, 2},         // top-left corner
      {636, 347, 642, 351},   // bottom-right corner
      {-10, 100, 700, 120},   // wider than the screen: only top and bottom remain
      {100, -50, 120, 400},   // taller than the screen: only the sides remain
      {5, 5, 5, 5},           // a single pixel
      {-100, -100, -90, -90}, // wholly off screen
      {-32768, -32768, 32767, 32767},
  };
  for (const Case& c : cases) {
    screen.clearActivePage();
    screen.setColour(11);
    screen.drawRectangle(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(litPixels(screen), clippedOutline(std::min(c.x1, c.x2), std::min(c.y1, c.y2), std::max(c.x1, c.x2),
                                                std::max(c.y1, c.y2)))
        << c.x1 << ',' << c.y1 << ' ' << c.x2 << ',' << c.y2;
  }
}

TEST_F(ScreenTest, RectangleInsideIsUntouched) {
  screen.putPixel(263, 160, 7);
  screen.setColour(3);
  screen.drawRectangle(260, 158, 266, 162);
  EXPECT_EQ(screen.activePage().pixel(263, 160), 7);
  EXPECT_EQ(screen.activePage().pixel(261, 159), 0);
}

// What drawText leaves on the page must be the glyph's set pixels in the current colour, nothing else.
void expectGlyphAt(const Screen& screen, int x, int y, uint8_t code, uint8_t colour, uint8_t background) {
  for (int row = 0; row < kGlyphSize; ++row)
    for (int column = 0; column < kGlyphSize; ++column) {
      const bool set = kFontGlyphs[code][row] & (0x80u >> column);
      EXPECT_EQ(screen.activePage().pixel(x + column, y + row), set ? colour : background)
          << "code " << int(code) << " at " << column << ',' << row;
    }
}

TEST_F(ScreenTest, TextSetsOnlyGlyphPixelsAndKeepsTheCellsItDrew) {
  for (int x = 100; x < 124; ++x)
    for (int y = 50; y < 58; ++y) screen.putPixel(x, y, 1);
  screen.setColour(0x17);  // low four bits: 7
  screen.drawText(100, 50, "K\x18\xdb");
  expectGlyphAt(screen, 100, 50, 'K', 7, 1);
  expectGlyphAt(screen, 108, 50, 0x18, 7, 1);
  expectGlyphAt(screen, 116, 50, 0xdb, 7, 1);
  const auto& cells = screen.activePage().textCells;
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[2].x, 116);
  EXPECT_EQ(cells[2].y, 50);
  EXPECT_EQ(cells[2].colour, 7);
  EXPECT_EQ(cells[2].code, 0xdb);
  screen.clearActivePage();
  EXPECT_TRUE(screen.activePage().textCells.empty());
}

TEST_F(ScreenTest, ACharacterIsDrawnOnlyWhenItsWholeCellIsOnScreen) {
  struct Case {
    int x, y;
    std::string text;
    std::vector<int> drawnAt;  // x of each cell drawn
  };
  const std::vector<Case> cases = {
      {-4, 10, "ABC", {4, 12}},          // the first cell sticks out left: left out, the rest keep their places
      {620, 10, "ABCD", {620, 628}},     // 636 would end past 639
      {632, 10, "A", {632}},             // the last whole cell
      {400, 342, "AB", {400, 408}},      // the last whole row
      {400, 343, "AB", {}},
      {400, -1, "AB", {}},
      {32760, 0, "AB", {}},
  };
  for (const Case& c : cases) {
    screen.clearActivePage();
    screen.drawText(c.x, c.y, c.text);
    std::vector<int> drawn;
    for (const TextCell& cell : screen.activePage().textCells) drawn.push_back(cell.x);
    EXPECT_EQ(drawn, c.drawnAt) << c.x << ',' << c.y;
  }
}

TEST(Font, PrintableCharactersHaveGlyphsAndSpaceIsBlank) {
  const GlyphRows blank{};
  EXPECT_EQ(kFontGlyphs[' '], blank);
  for (int code = 33; code < 127; ++code) EXPECT_NE(kFontGlyphs[code], blank) << "code " << code;
  for (int code = 24; code <= 27; ++code) EXPECT_NE(kFontGlyphs[code], blank) << "arrow " << code;
}

}  // namespace
