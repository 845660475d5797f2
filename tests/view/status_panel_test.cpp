/*
 * Checks the status panel from its parts up to the whole: padding of integers, rounding of
 * distances, the distance between two stars, and then the full trace of drawStatusPanel. The panel
 * tests build a table and a view, draw once and compare every line with panelTraceLines, so a
 * change in the order of calls fails them as a changed text does. Selections count from 1 in the
 * order the stars were appended.
 */
#include "view/status_panel.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "support/panel_trace.h"
#include "support/traced_display.h"

namespace {

using Lines = std::vector<std::string>;

StarEntry star(double x, double y, double z, std::string_view name, std::string_view typeLabel) {
  StarEntry entry;
  entry.x = x;
  entry.y = y;
  entry.z = z;
  entry.name = BoundedText<kNameLength>::cutFrom(name);
  entry.typeLabel = BoundedText<kTypeLabelLength>::cutFrom(typeLabel);
  return entry;
}

TEST(RightAlignedInteger, FillsTheFieldFromTheLeftAndNeverCuts) {
  // Width 4 is a minimum: -180 just fills it, and 12345 runs over rather than lose a digit.
  const std::pair<long, const char*> cases[] = {{1, "   1"},     {0, "   0"},      {-1, "  -1"},  {5, "   5"},
                                                {-10, " -10"},  {180, " 180"},    {-180, "-180"}, {12345, "12345"},
                                                {-32768, "-32768"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(rightAlignedInteger(value, 4), text) << value;
  // Width 0 gives the bare number, the form in which the panel shows star numbers after the \"#\".
  EXPECT_EQ(rightAlignedInteger(749, 0), "749");
}

TEST(FormatDistance, RoundsAHalfAwayFromZeroOnTheExactDigits) {
  // The field is five wide and grows when needed. 2.25 is an exact half and goes up to 2.3, where
  // rounding to even would give 2.2. A carry can add a digit, as 9.96 becomes 10.0.
  const std::pair<double, const char*> cases[] = {
      {0.0, "  0.0"},      {2.25, "  2.3"},      {9.96, " 10.0"},      {12.0, " 12.0"},
      {0.05, "  0.1"},     {0.25, "  0.3"},      {0.35, "  0.3"},      // 0.35 is stored just below the half
      {0.2499999999999999, "  0.2"},  // two roundings in a row would make this 0.3
      {0.94999999999999996, "  0.9"}, {99.95, "100.0"}, {999.95, "1000.0"}, {9999.96, "10000.0"},
      {4.9e-324, "  0.0"}, {0.04999999999999999, "  0.0"}, {123.45, "123.5"},  // 123.45 is stored a little above
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(formatDistance(value), text) << value;
}

TEST(FormatDistance, WritesEveryDigitOfHugeDistances) {
  const std::string huge = formatDistance(1e300);
  // 1e300 has 301 digits before the point, and \".0\" makes 303. The digits are those of the
  // stored double, so they are not all zeros after the 1.
  EXPECT_EQ(huge.size(), 303u);
  EXPECT_EQ(huge.substr(0, 40), "1000000000000000052504760255204420248704");
  EXPECT_EQ(huge.substr(huge.size() - 2), ".0");
  EXPECT_EQ(formatDistance(DBL_MAX).size(), 311u);
}

TEST(FormatDistance, ShowsAFixedTextForNoNumber) {
  EXPECT_EQ(formatDistance(std::numeric_limits<double>::infinity()), "  inf");
  EXPECT_EQ(formatDistance(std::numeric_limits<double>::quiet_NaN()), "  ---");
}

TEST(DistanceInLightYears, MeasuresStoredMapUnits) {
  // Four map units make one light year, so 9 units read 2.25. Below, sides of 12 and 16 give 20
  // units, or 5.
  EXPECT_EQ(distanceInLightYears(star(0, 0, 0, "", ""), star(9, 0, 0, "", "")), 2.25);
  EXPECT_EQ(distanceInLightYears(star(4, 8, -4, "", ""), star(4, 8, -4, "", "")), 0.0);
  EXPECT_EQ(distanceInLightYears(star(12, 0, 0, "", ""), star(0, 16, 0, "", "")), 5.0);
  // Both coordinates are finite, but the square of their difference, 2e300, overflows to infinity.
  EXPECT_TRUE(std::isinf(distanceInLightYears(star(1e300, 0, 0, "", ""), star(-1e300, 0, 0, "", ""))));
}

Lines panelLines(const StarTable& table, const ViewState& view) {
  TracedDisplay traced;
  drawStatusPanel(traced.display, table, view);
  return traced.lines;
}

// Everything but the two selection blocks and the distance, which the tests fill in.
Lines expectedPanel(const std::string& distance, const Lines& blockA, const Lines& blockB) {
  // The first three texts are the pitch, yaw and roll speeds from viewWith, padded to four
  // characters; change them together.
  return panelTraceLines({" -10", " 180", "   0", distance, blockA, blockB});
}

ViewState viewWith(int16_t a, int16_t b) {
  ViewState view;
  view.selectionA = a;
  view.selectionB = b;
  view.pitchSpeed = -10;
  view.yawSpeed = 180;
  view.rollSpeed = 0;
  return view;
}

StarTable twoStars() {
  StarTable table;
  table.append(star(0, 0, 0, "Sol", "G2 V"));
  // 39.84 units are 9.96 light years, so the panel must show 10.0 and the carry is tested here
  // too. The name is exactly 30 characters long.
  table.append(star(39.84, 0, 0, "Tarsel B with a thirty char nm", "M4 V"));
  return table;
}

TEST(DrawStatusPanel, WritesAllTextsInOrder) {
  // Selection A is star 2, so the upper block, in colour 3, shows the second star; B's block is
  // 180 rows lower in colour 5.
  EXPECT_EQ(panelLines(twoStars(), viewWith(2, 1)),
            expectedPanel(" 10.0",
                          {"setColour 3", "drawText 400 80 \"Tarsel B with a thirty char nm\"", "drawText 420 90 \"M4 V\"",
                           "drawText 440 100 \"#\"", "drawText 448 100 \"2\""},
                          {"setColour 5", "drawText 400 260 \"Sol\"", "drawText 420 270 \"G2 V\"",
                           "drawText 440 280 \"#\"", "drawText 448 280 \"1\""}));
}

TEST(DrawStatusPanel, ShowsTheSameStarTwiceForEqualSelections) {
  // Unlike the star field, where A's marker wins, the panel fills both blocks.
  EXPECT_EQ(panelLines(twoStars(), viewWith(1, 1)),
            expectedPanel("  0.0",
                          {"setColour 3", "drawText 400 80 \"Sol\"", "drawText 420 90 \"G2 V\"", "drawText 440 100 \"#\"",
                           "drawText 448 100 \"1\""},
                          {"setColour 5", "drawText 400 260 \"Sol\"", "drawText 420 270 \"G2 V\"",
                           "drawText 440 280 \"#\"", "drawText 448 280 \"1\""}));
}

TEST(DrawStatusPanel, LeavesRowsBlankForASelectionBeyondTheTable) {
  // Star 749 does not exist: its name and type are still drawn, as empty texts, and its number
  // stays. With one end missing, the distance is dashes.
  EXPECT_EQ(panelLines(twoStars(), viewWith(749, 2)),
            expectedPanel("  ---",
                          {"setColour 3", "drawText 400 80 \"\"", "drawText 420 90 \"\"", "drawText 440 100 \"#\"",
                           "drawText 448 100 \"749\""},
                          {"setColour 5", "drawText 400 260 \"Tarsel B with a thirty char nm\"",
                           "drawText 420 270 \"M4 V\"", "drawText 440 280 \"#\"", "drawText 448 280 \"2\""}));
}

TEST(DrawStatusPanel, ReadsNoNumberForUnmeasurableDistances) {
  const double infinity = std::numeric_limits<double>::infinity();
  // A null text marks the case that does have a number: 2^500 units over 4 is 2^498, too long to
  // write out here. Two equal infinities subtract to NaN, hence the dashes.
  const struct {
    StarEntry a, b;
    const char* text;
  } cases[] = {{star(1e300, 0, 0, "", ""), star(-1e300, 0, 0, "", ""), "  inf"},
               {star(infinity, 0, 0, "", ""), star(infinity, 0, 0, "", ""), "  ---"},
               {star(0, 0, std::ldexp(1.0, 500), "", ""), star(0, 0, 0, "", ""), nullptr}};
  for (const auto& c : cases) {
    StarTable table;
    table.append(c.a);
    table.append(c.b);
    const Lines lines = panelLines(table, viewWith(1, 2));
    // Must stop the test on a wrong count, since the next line indexes the trace; the distance is
    // at index 13.
    ASSERT_EQ(lines.size(), 27u);
    EXPECT_EQ(lines[13], "drawText 480 185 \"" + (c.text ? std::string(c.text) : formatDistance(std::ldexp(1.0, 498))) + "\"");
  }
}

}  // namespace
