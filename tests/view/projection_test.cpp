/*
 * Checks the arithmetic that turns a star's position and a view's angles into 16-bit screen
 * coordinates and depth. It starts with the truncation to a 16-bit word, then runs single entries
 * through viewTurnFor and projectEntry against fixed numbers. Those results make projectEntry the
 * reference for the batched projectEntries, which must agree with it exactly. Comparisons are on
 * integers without tolerance, so a change in rounding or in the order of truncations shows up as a
 * failure.
 */
#include "view/projection.h"

#include <gtest/gtest.h>

#include <vector>

#include <cmath>
#include <limits>

namespace {

// Angles are in radians, in the order yaw, pitch, roll that ProjectionCase also uses; other fields
// of the view keep their defaults.
ViewState viewAt(double yaw, double pitch, double roll) {
  ViewState view;
  view.yawAngle = yaw;
  view.pitchAngle = pitch;
  view.rollAngle = roll;
  return view;
}

StarEntry entryAt(double x, double y, double z) {
  StarEntry entry;
  entry.x = x;
  entry.y = y;
  entry.z = z;
  return entry;
}

TEST(TruncateToWord, TruncatesTowardZeroAndKeepsTheLowSixteenBits) {
  struct Case {
    double value;
    int16_t expected;
  };
  const double huge = std::numeric_limits<double>::max();
  // Past the 16-bit range the value wraps instead of saturating: 40000 - 65536 is -25536, and
  // 2147549183 is 0x8000FFFF, whose low word reads as -1. Doubles as large as 1e308 are multiples
  // of 65536, so their low word is 0.
  const Case cases[] = {
      {2.9, 2},           {-2.9, -2},          {-0.5, 0},          {32767.99, 32767},   {-32768.5, -32768},
      {32768.0, -32768},  {40000.0, -25536},   {65537.0, 1},       {-65537.0, -1},      {-40000.0, 25536},
      {2147483647.5, -1}, {-2147483648.0, 0},  {2147483648.0, 0},  {2147549183.0, -1},  {4294967296.0 + 5.7, 5},
      {-4294967301.2, -5}, {1e308, 0},         {huge, 0},          {-huge, 0},         
      {9007199254740991.0, -1},                {-9007199254740991.0, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(truncateToWord(c.value), c.expected) << c.value;
}

// Converting these to an integer type is undefined in C++, so zero has to be a deliberate result;
// the last Limits case depends on it to land on the centre.
TEST(TruncateToWord, NotANumberAndTheInfinitiesGiveZero) {
  EXPECT_EQ(truncateToWord(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(truncateToWord(std::numeric_limits<double>::infinity()), 0);
  EXPECT_EQ(truncateToWord(-std::numeric_limits<double>::infinity()), 0);
}

// Filled by position: the entry, the angles, then the expected result.
struct ProjectionCase {
  double x, y, z;
  double yaw, pitch, roll;
  int16_t screenX, screenY, depth;
};

class ProjectEntry : public testing::TestWithParam<ProjectionCase> {};

TEST_P(ProjectEntry, GivesTheScreenPointAndDepth) {
  const ProjectionCase& c = GetParam();
  const ProjectedPoint point = projectEntry(entryAt(c.x, c.y, c.z), viewTurnFor(viewAt(c.yaw, c.pitch, c.roll)));
  EXPECT_EQ(point.screenX, c.screenX);
  EXPECT_EQ(point.screenY, c.screenY);
  EXPECT_EQ(point.depth, c.depth);
}

// The first case by hand: depth 100 scales by 1124/1024, so x 40 becomes 43.9, cut to 43, plus 220
// is 263. y -20 becomes -21.95, cut to -21, times 0.73 is -15.33, cut to -15, plus 175 is 160.
// Without the cut before the 0.73 it would be 159.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, ProjectEntry,
                         testing::Values(ProjectionCase{40, -20, 100, 0, 0, 0, 263, 160, 100},
                                         ProjectionCase{40, -20, 100, 0.5, 0, 0, 308, 160, 68},
                                         ProjectionCase{40, -20, 100, 0, 0.5, 0.25, 270, 189, 97},
                                         ProjectionCase{30, -100, 200, 0.5, 0.5, 0.5, 340, 118, 189},
                                         ProjectionCase{-10.75, 2.5, -0.5, 0, 0, 0, 210, 176, 0},
                                         ProjectionCase{-100, 60, -500, 0, 0, 0, 169, 196, -500}));

// The centre is 220, 175. x 40000 wraps to -25536 before the centre is added, giving -25316. Depth
// -1024 makes the scale 0, and -2048 makes it -1.
INSTANTIATE_TEST_SUITE_P(
    Limits, ProjectEntry,
    testing::Values(ProjectionCase{0, -100, 0, 0, 0, 0, 220, 102, 0},  // 100 * 0.73 is 73, not 72
                    ProjectionCase{0, 100, 0, 0, 0, 0, 220, 248, 0},
                    ProjectionCase{0, 0, 0, 1.0, 2.0, 3.0, 220, 175, 0},
                    ProjectionCase{40000, 0, 0, 0, 0, 0, -25316, 175, 0},
                    ProjectionCase{500, -300, -1024, 0, 0, 0, 220, 175, -1024},  // no perspective left
                    ProjectionCase{100, 50, -2048, 0, 0, 0, 120, 139, -2048},    // mirrored
                    ProjectionCase{32547, 0, 0, 0, 0, 0, 32767, 175, 0},
                    ProjectionCase{32548, 0, 0, 0, 0, 0, -32768, 175, 0},   // the centre offset wraps
                    ProjectionCase{1e308, 1e308, -1e308, 0, 0, 0, 220, 175, 0},
                    ProjectionCase{1.5e308, 0, 1.5e308, 0.5, 0, 0, 220, 175, 0},  // an infinite sum gives 0
                    ProjectionCase{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                                   -std::numeric_limits<double>::infinity(), 0.5, 0.5, 0.5, 220, 175, 0}));

// The vertical scale must give py * 73 / 100 truncated for every 16-bit py, which 0.73 in
// floating point has to be shown to do; at zero angles and depth py is the stored y.
TEST(ProjectEntryVerticalScale, EqualsSeventyThreeHundredthsForEverySixteenBitRow) {
  const ViewTurn still = viewTurnFor(ViewState{});
  // An int counter can pass 32767 and end the loop, which a 16-bit one could not.
  for (int py = -32768; py <= 32767; ++py) {
    const ProjectedPoint point = projectEntry(entryAt(0, py, 0), still);
    ASSERT_EQ(point.screenY, py * 73 / 100 + 175) << "py " << py;
  }
}

// The batched projection of the star field gives what projectEntry gives entry by entry, on the near
// way (positions all within 8192 map units) and the general way (a reach not known, or one position
// beyond the 32-bit range in the batch).
TEST(ProjectEntries, EqualsProjectEntryOneByOne) {
  const ViewTurn turn = viewTurnFor(viewAt(1.25, 4.5, 6.0));
  std::vector<StarPosition> near;
  // z grows with the square of i: 7765.1 at 77 but 8059.6 at 78, so a batch of more than 78
  // entries would break the reach of 7999.0 claimed below.
  for (int i = 0; i < static_cast<int>(kProjectionBatch); ++i)
    near.push_back({i * 37.5 - 2000.0, (i % 7) * -613.25, i * i * 1.9 - 3500.0});
  std::vector<StarPosition> far = near;
  // Two extremes among ordinary neighbours, which must still come out right.
  far[5] = {1e300, -1e12, 5e9};
  far[6] = {8191.0, -8191.0, 40000.0};
  const double infinity = std::numeric_limits<double>::infinity();
  // The near positions run under both reaches, so the two ways are compared on equal data; far
  // gets only infinity, since 7999.0 would be untrue for it.
  for (const auto& [positions, reach] : {std::pair{near, 7999.0}, std::pair{near, infinity}, std::pair{far, infinity}}) {
    ProjectedBatch points;
    projectEntries(positions, reach, turn, points);
    for (size_t i = 0; i < positions.size(); ++i) {
      const ProjectedPoint each = projectEntry(entryAt(positions[i].x, positions[i].y, positions[i].z), turn);
      EXPECT_EQ(points.screenX[i], each.screenX) << i << " at reach " << reach;
      EXPECT_EQ(points.screenY[i], each.screenY) << i << " at reach " << reach;
      EXPECT_EQ(points.depth[i], each.depth) << i << " at reach " << reach;
    }
  }
}

}  // namespace
