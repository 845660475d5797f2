#include "view/projection.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "state/precondition.h"

namespace {

constexpr int32_t kPerspectiveDivisor = 1024;
constexpr float kVerticalScale = 0.73f;

int16_t lowWord(int32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

}  // namespace

int16_t truncateToWord(double value) {
  // Inside the 32-bit range the cast truncates; NaN fails both tests and takes the slow path.
  if (value > -2147483648.0 && value < 2147483648.0) return lowWord(static_cast<int32_t>(value));
  if (!std::isfinite(value)) return 0;
  // fmod is exact, so these are the true low 16 bits of the truncated whole number.
  return lowWord(static_cast<int32_t>(std::fmod(std::trunc(value), 65536.0)));
}

ViewTurn viewTurnFor(const ViewState& view) {
  return {std::cos(view.yawAngle),   std::sin(view.yawAngle),  std::cos(view.pitchAngle),
          std::sin(view.pitchAngle), std::cos(view.rollAngle), std::sin(view.rollAngle)};
}

namespace {

constexpr double kBound = 2147483648.0;

// For values that cannot leave the 32-bit range, where the plain cast already truncates exactly.
int16_t truncateBounded(double value) { return lowWord(static_cast<int32_t>(value)); }

// Finite sines and cosines lie within -1..1, so after the first rotation every value stays far inside
// the 32-bit range: 16-bit inputs give at most 65536.
bool isFiniteTurn(const ViewTurn& turn) {
  return std::isfinite(turn.yawCos) && std::isfinite(turn.yawSin) && std::isfinite(turn.pitchCos) &&
         std::isfinite(turn.pitchSin) && std::isfinite(turn.rollCos) && std::isfinite(turn.rollSin);
}

// Coordinates below 2^13 put a point nearer the origin than 14189 map units (2^13 times the root of
// 3); a rotation keeps that distance (to a few parts in 10^16) and truncation toward zero only
// shortens it, so no value of the projection before the perspective leaves the 16-bit range.
constexpr double kNearReach = 8192.0;

// T(py 0.73) for a 16-bit py, in single precision, four to an instruction: 0.73f lies above 0.73 by
// less than 2e-8, so the product lies within 0.002 of py 73 / 100, and on its side away from zero
// when that is a whole number; otherwise that number is at least 0.01 from a whole one.
int32_t verticallyScaled(int16_t py) { return static_cast<int32_t>(static_cast<float>(py) * kVerticalScale); }

// The perspective in whole numbers, where its products are exact: x3 (z3 + 1024) / 1024, truncated
// toward zero. It can leave the 16-bit range (by up to 15 times here): the cast keeps the low 16 bits.
int16_t inPerspective(int16_t value, int16_t depth) {
  return static_cast<int16_t>((int32_t{value} * depth + int32_t{value} * kPerspectiveDivisor) / kPerspectiveDivisor);
}

// A processor with SSE4.1 truncates a double to a whole double in one instruction, where without it
// the loop converts to a whole number and back: both are built, and the one for the processor is
// chosen as the program starts.
#if defined(__x86_64__) && defined(__ELF__) && !defined(QUENDARILUMEN_BASELINE_ONLY)
#define QUENDARILUMEN_FOR_EACH_PROCESSOR __attribute__((target_clones("sse4.1", "default")))
#else
#define QUENDARILUMEN_FOR_EACH_PROCESSOR
#endif

// The projection of near positions, where every T is the plain conversion: the rotations in double
// precision, then the perspective and the vertical scale without conversions, in 16-bit lanes; each
// loop vectorises.
QUENDARILUMEN_FOR_EACH_PROCESSOR
void projectNear(std::span<const StarPosition> positions, const ViewTurn& turn, ProjectedBatch& points) {
  std::array<int16_t, kProjectionBatch> x3, y3;
  for (size_t i = 0; i < positions.size(); ++i) {
    const StarPosition& position = positions[i];
    const auto x1 = static_cast<int32_t>(turn.yawCos * position.x + turn.yawSin * position.z);
    const auto z1 = static_cast<int32_t>(turn.yawCos * position.z - turn.yawSin * position.x);
    const auto y1 = static_cast<int32_t>(position.y);
    const auto y2 = static_cast<int32_t>(turn.pitchCos * y1 + turn.pitchSin * z1);
    points.depth[i] = static_cast<int16_t>(turn.pitchCos * z1 - turn.pitchSin * y1);
    x3[i] = static_cast<int16_t>(turn.rollCos * x1 + turn.rollSin * y2);
    y3[i] = static_cast<int16_t>(turn.rollCos * y2 - turn.rollSin * x1);
  }
  for (size_t i = 0; i < positions.size(); ++i) {
    points.screenX[i] = static_cast<int16_t>(inPerspective(x3[i], points.depth[i]) + kViewCentreX);
    points.screenY[i] = static_cast<int16_t>(verticallyScaled(inPerspective(y3[i], points.depth[i])) + kViewCentreY);
  }
}

// The first rotation, which takes the stored reals with their fractions.
struct Yawed {
  std::array<double, kProjectionBatch> x, z, y;
};

void yawChunk(std::span<const StarPosition> positions, const ViewTurn& turn, Yawed& yawed) {
  for (size_t i = 0; i < positions.size(); ++i) {
    const StarPosition& position = positions[i];
    yawed.x[i] = turn.yawCos * position.x + turn.yawSin * position.z;
    yawed.z[i] = turn.yawCos * position.z - turn.yawSin * position.x;
    yawed.y[i] = position.y;
  }
}

// One rotation stage at a time across the chunk: the entries' chains of dependent conversions are
// independent, so the processor overlaps them, where entry by entry it would wait on each in turn.
template <int16_t (*truncateLater)(double)>
void projectAnywhere(const Yawed& yawed, size_t count, const ViewTurn& turn, ProjectedBatch& points) {
  std::array<int16_t, kProjectionBatch> x1, y1, z1, y2, z2, x3, y3;
  bool bounded = true;  // every value of the first stage inside the 32-bit range (NaN is not)
  for (size_t i = 0; i < count; ++i)
    bounded &= std::fabs(yawed.x[i]) < kBound && std::fabs(yawed.z[i]) < kBound && std::fabs(yawed.y[i]) < kBound;
  const auto truncateFirst = bounded ? truncateBounded : truncateToWord;
  for (size_t i = 0; i < count; ++i) {
    x1[i] = truncateFirst(yawed.x[i]);
    z1[i] = truncateFirst(yawed.z[i]);
    y1[i] = truncateFirst(yawed.y[i]);
  }
  for (size_t i = 0; i < count; ++i) {
    y2[i] = truncateLater(turn.pitchCos * y1[i] + turn.pitchSin * z1[i]);
    z2[i] = truncateLater(turn.pitchCos * z1[i] - turn.pitchSin * y1[i]);
  }
  for (size_t i = 0; i < count; ++i) {
    x3[i] = truncateLater(turn.rollCos * x1[i] + turn.rollSin * y2[i]);
    y3[i] = truncateLater(turn.rollCos * y2[i] - turn.rollSin * x1[i]);
  }
  for (size_t i = 0; i < count; ++i) {
    points.screenX[i] = static_cast<int16_t>(inPerspective(x3[i], z2[i]) + kViewCentreX);  // wraps only for px above 32547
    points.screenY[i] = static_cast<int16_t>(verticallyScaled(inPerspective(y3[i], z2[i])) + kViewCentreY);
    points.depth[i] = z2[i];
  }
}

}  // namespace

void projectEntries(std::span<const StarPosition> positions, double reach, const ViewTurn& turn,
                    ProjectedBatch& points) {
  QUENDARILUMEN_EXPECTS(positions.size() <= kProjectionBatch);
  const bool finite = isFiniteTurn(turn);
  if (finite && reach < kNearReach) return projectNear(positions, turn, points);
  Yawed yawed;
  yawChunk(positions, turn, yawed);
  if (finite)
    projectAnywhere<truncateBounded>(yawed, positions.size(), turn, points);
  else
    projectAnywhere<truncateToWord>(yawed, positions.size(), turn, points);
}

ProjectedPoint projectEntry(const StarEntry& entry, const ViewTurn& turn) {
  const StarPosition position{entry.x, entry.y, entry.z};
  ProjectedBatch points;
  projectEntries(std::span<const StarPosition>(&position, 1), reachOf(position), turn, points);
  return points.at(0);
}
