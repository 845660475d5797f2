/*
 * Checks the calls drawStarField makes on a display and the pixels they leave on the active page.
 * Helpers build the stars and the view, and drawn returns the trace of one frame. Selections count
 * entries from 1, so numbers past the table's end, such as 76 or 700, mark nothing. The view is
 * also an output, as the colour carried from star to star stays in pointColour for the next frame.
 */
#include "view/star_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/traced_display.h"

namespace {

using Lines = std::vector<std::string>;

StarTable tableOf(std::initializer_list<std::array<double, 3>> positions) {
  StarTable table;
  for (const auto& [x, y, z] : positions) {
    StarEntry entry;
    entry.x = x;
    entry.y = y;
    entry.z = z;
    table.append(entry);
  }
  return table;
}

ViewState selecting(int16_t a, int16_t b, uint8_t pointColour = kInitialPointColour) {
  ViewState view;
  view.selectionA = a;
  view.selectionB = b;
  view.pointColour = pointColour;
  return view;
}

// Takes the view by reference so that callers can read the colour left in it. Each call has a new
// display, so the result holds one frame's lines alone.
Lines drawn(const StarTable& table, ViewState& view) {
  TracedDisplay traced;
  drawStarField(traced.display, table, view);
  return traced.lines;
}

TEST(DrawStarField, DrawsTheWorkedExample) {
  const StarTable table = tableOf({{0, 0, 0}, {40, -20, 100}, {-100, 60, -500}});
  ViewState view = selecting(2, 76);
  // Entry 1 gets a second pixel in 14 because it is not selected. Entry 3, at depth -500, is in no
  // band and takes 11, the marker colour entry 2 left behind.
  EXPECT_EQ(drawn(table, view), (Lines{"putPixel 220 175 15", "putPixel 220 175 14",                   // entry 1
                                       "putPixel 263 160 15", "setColour 11", "drawRectangle 260 158 266 162",
                                       "putPixel 263 160 11",                                          // entry 2
                                       "putPixel 169 196 11"}));                                       // entry 3
  EXPECT_EQ(view.pointColour, 11);
}

// One entry at the centre with the given depth, drawn as a plain point, as selection A and as
// selection B; a carried colour of 9 shows where no band applies.
TEST(DrawStarField, ColoursByDepthBandAtTheBandLimits) {
  struct Case {
    double depth;
    int plain, markerA, markerB;
  };
  // The limits belong to their bands: -300 and 300 are coloured, while -301 and 301 keep the 9.
  const Case cases[] = {{-301, 9, 9, 9},   {-300, 7, 3, 5},   {-1, 7, 3, 5},   {0, 15, 11, 13},
                        {300, 15, 11, 13}, {301, 9, 9, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE("depth " + std::to_string(c.depth));
    const StarTable table = tableOf({{0, 0, c.depth}});
    const std::string plain = "putPixel 220 175 " + std::to_string(c.plain);
    // A selected star is drawn plain, boxed 3 columns and 2 rows either way, then drawn again in
    // the marker colour.
    const auto marker = [&](int colour) {
      const std::string text = std::to_string(colour);
      return Lines{plain, "setColour " + text, "drawRectangle 217 173 223 177", "putPixel 220 175 " + text};
    };

    ViewState neither = selecting(700, 701, 9);
    EXPECT_EQ(drawn(table, neither), (Lines{plain, "putPixel 220 175 14"}));
    // The 14 put over entry 1 is not carried on.
    EXPECT_EQ(neither.pointColour, c.plain);

    ViewState asA = selecting(1, 701, 9);
    EXPECT_EQ(drawn(table, asA), marker(c.markerA));
    EXPECT_EQ(asA.pointColour, c.markerA);

    ViewState asB = selecting(700, 1, 9);
    EXPECT_EQ(drawn(table, asB), marker(c.markerB));
    EXPECT_EQ(asB.pointColour, c.markerB);
  }
}

TEST(DrawStarField, CarriesTheColourIntoTheNextFrame) {
  // Entry 1 lies in no band; entry 2, selection B, is far.
  const StarTable table = tableOf({{0, 0, 1000}, {10, 0, -100}});
  ViewState view = selecting(700, 2);
  EXPECT_EQ(drawn(table, view), (Lines{"putPixel 220 175 15", "putPixel 220 175 14", "putPixel 229 175 7",
                                       "setColour 5", "drawRectangle 226 173 232 177", "putPixel 229 175 5"}));
  // The same view again: entry 1 now starts from selection B's 5 instead of the initial 15.
  EXPECT_EQ(drawn(table, view), (Lines{"putPixel 220 175 5", "putPixel 220 175 14", "putPixel 229 175 7",
                                       "setColour 5", "drawRectangle 226 173 232 177", "putPixel 229 175 5"}));
  EXPECT_EQ(view.pointColour, 5);
}

TEST(DrawStarField, EqualSelectionsDrawOnlyTheFirstMarker) {
  const StarTable table = tableOf({{0, 0, 0}, {40, -20, 100}});
  ViewState view = selecting(2, 2);
  // Entry 2 matches both selections but gets only A's 11, with no box in B's 13.
  EXPECT_EQ(drawn(table, view), (Lines{"putPixel 220 175 15", "putPixel 220 175 14", "putPixel 263 160 15",
                                       "setColour 11", "drawRectangle 260 158 266 162", "putPixel 263 160 11"}));
}

TEST(DrawStarField, AnEmptyTableDrawsNothing) {
  const StarTable table;
  ViewState view = selecting(1, 76, 9);
  EXPECT_TRUE(drawn(table, view).empty());
  EXPECT_EQ(view.pointColour, 9);
}

TEST(DrawStarField, KeepsMarkerCornersOfFarOffPointsInRange) {
  // px 32546 gives column 32766; px 32548 wraps the column to -32768.
  const StarTable table = tableOf({{32546, 0, 0}, {32548, 0, 0}});
  ViewState view = selecting(1, 2);
  // Box corners stop at the 16-bit limits: 32766 + 3 becomes 32767, and -32768 - 3 stays -32768.
  // Wrapped corners would stretch the box across the whole range.
  EXPECT_EQ(drawn(table, view), (Lines{"putPixel 32766 175 15", "setColour 11", "drawRectangle 32763 173 32767 177",
                                       "putPixel 32766 175 11", "putPixel -32768 175 15", "setColour 13",
                                       "drawRectangle -32768 173 -32765 177", "putPixel -32768 175 13"}));
}

TEST(DrawStarField, DrawsOnTheActivePageWithLaterEntriesOnTop) {
  // Entry 2 lands on the left edge of entry 1's box, entry 3 on the box's centre.
  const StarTable table = tableOf({{0, 0, 0}, {-3, 0, 0}, {0, 0, -200}});
  ViewState view = selecting(1, 76);
  TracedDisplay traced;
  drawStarField(traced.display, table, view);
  const Page& page = traced.display.screen().activePage();
  // Entry 2's plain 15 replaces the box edge here; one row up the edge still shows 11.
  EXPECT_EQ(page.pixel(217, 175), 15);
  EXPECT_EQ(page.pixel(217, 174), 11);
  // Entry 3's far colour 7 covers the marker pixel, as it is drawn later.
  EXPECT_EQ(page.pixel(220, 175), 7);
  EXPECT_EQ(page.pixel(223, 177), 11);
  EXPECT_EQ(page.pixel(219, 175), 0);  // the box is not filled
}

}  // namespace
