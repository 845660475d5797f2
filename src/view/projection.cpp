#include "view/projection.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double kPerspectiveDivisor = 1024.0;
constexpr double kVerticalScale = 0.73;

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
// the 32-bit range: 16-bit inputs give at most 65536, and the perspective factor at most 33.
bool isFiniteTurn(const ViewTurn& turn) {
  return std::isfinite(turn.yawCos) && std::isfinite(turn.yawSin) && std::isfinite(turn.pitchCos) &&
         std::isfinite(turn.pitchSin) && std::isfinite(turn.rollCos) && std::isfinite(turn.rollSin);
}

// One rotation stage at a time across the chunk: the entries' chains of dependent conversions are
// independent, so the processor overlaps them, where entry by entry it would wait on each in turn.
template <int16_t (*truncateLater)(double)>
void projectChunk(std::span<const StarPosition> positions, const ViewTurn& turn, ProjectedPoint* points) {
  std::array<double, kProjectionBatch> yawedX, yawedZ, storedY;
  std::array<int16_t, kProjectionBatch> x1, y1, z1, y2, z2, x3, y3;
  const size_t count = positions.size();
  bool bounded = true;  // every value of the first stage inside the 32-bit range (NaN is not)
  for (size_t i = 0; i < count; ++i) {
    const StarPosition& position = positions[i];
    yawedX[i] = turn.yawCos * position.x + turn.yawSin * position.z;
    yawedZ[i] = turn.yawCos * position.z - turn.yawSin * position.x;
    storedY[i] = position.y;
    bounded &= std::fabs(yawedX[i]) < kBound && std::fabs(yawedZ[i]) < kBound && std::fabs(storedY[i]) < kBound;
  }
  if (bounded) {
    for (size_t i = 0; i < count; ++i) {
      x1[i] = truncateBounded(yawedX[i]);
      z1[i] = truncateBounded(yawedZ[i]);
      y1[i] = truncateBounded(storedY[i]);
    }
  } else {
    for (size_t i = 0; i < count; ++i) {
      x1[i] = truncateToWord(yawedX[i]);
      z1[i] = truncateToWord(yawedZ[i]);
      y1[i] = truncateToWord(storedY[i]);
    }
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
    const double perspective = z2[i] / kPerspectiveDivisor + 1.0;
    const int16_t px = truncateLater(x3[i] * perspective);
    const int16_t py = truncateLater(y3[i] * perspective);
    const auto screenX = static_cast<int16_t>(px + kViewCentreX);  // wraps only for px above 32547
    const auto screenY = static_cast<int16_t>(truncateLater(py * kVerticalScale) + kViewCentreY);
    points[i] = {screenX, screenY, z2[i]};
  }
}

// A rotation keeps a point's distance from the origin (to a few parts in 10^16), and truncation toward
// zero only shortens it, so the three rotations of a position nearer than this never leave the 16-bit
// range: each T there is the plain conversion, which the compiler vectorises without any wrapping.
constexpr double kNearDistance = 32000.0;

bool allNear(std::span<const StarPosition> positions) {
  double farthest = 0.0;  // no branch in the loop, so that it vectorises
  int notANumber = 0;     // which the maximum would pass over
  for (size_t i = 0; i < positions.size(); ++i) {
    const double x = positions[i].x, y = positions[i].y, z = positions[i].z;
    const double squared = x * x + y * y + z * z;
    farthest = std::max(farthest, squared);
    notANumber |= squared != squared;
  }
  return notANumber == 0 && farthest < kNearDistance * kNearDistance;
}

void projectNear(std::span<const StarPosition> positions, const ViewTurn& turn, ProjectedPoint* points) {
  std::array<int32_t, kProjectionBatch> x1, y1, z1, y2, z2, x3, y3;
  const size_t count = positions.size();
  for (size_t i = 0; i < count; ++i) {
    const StarPosition& position = positions[i];
    x1[i] = static_cast<int32_t>(turn.yawCos * position.x + turn.yawSin * position.z);
    z1[i] = static_cast<int32_t>(turn.yawCos * position.z - turn.yawSin * position.x);
    y1[i] = static_cast<int32_t>(position.y);
  }
  for (size_t i = 0; i < count; ++i) {
    y2[i] = static_cast<int32_t>(turn.pitchCos * y1[i] + turn.pitchSin * z1[i]);
    z2[i] = static_cast<int32_t>(turn.pitchCos * z1[i] - turn.pitchSin * y1[i]);
  }
  for (size_t i = 0; i < count; ++i) {
    x3[i] = static_cast<int32_t>(turn.rollCos * x1[i] + turn.rollSin * y2[i]);
    y3[i] = static_cast<int32_t>(turn.rollCos * y2[i] - turn.rollSin * x1[i]);
  }
  for (size_t i = 0; i < count; ++i) {
    const double perspective = z2[i] / kPerspectiveDivisor + 1.0;
    // The perspective can leave the 16-bit range (by up to 33 times): these keep the low 16 bits.
    const auto px = static_cast<int16_t>(static_cast<int32_t>(x3[i] * perspective));
    const auto py = static_cast<int16_t>(static_cast<int32_t>(y3[i] * perspective));
    const auto screenX = static_cast<int16_t>(px + kViewCentreX);
    const auto screenY = static_cast<int16_t>(static_cast<int32_t>(py * kVerticalScale) + kViewCentreY);
    points[i] = {screenX, screenY, static_cast<int16_t>(z2[i])};
  }
}

void projectChunk(std::span<const StarPosition> positions, const ViewTurn& turn, ProjectedPoint* points) {
  if (!isFiniteTurn(turn))
    projectChunk<truncateToWord>(positions, turn, points);
  else if (allNear(positions))
    projectNear(positions, turn, points);
  else
    projectChunk<truncateBounded>(positions, turn, points);
}

}  // namespace

void projectEntries(std::span<const StarPosition> positions, const ViewTurn& turn, std::span<ProjectedPoint> points) {
  for (size_t start = 0; start < positions.size(); start += kProjectionBatch)
    projectChunk(positions.subspan(start, std::min(kProjectionBatch, positions.size() - start)), turn, points.data() + start);
}

ProjectedPoint projectEntry(const StarEntry& entry, const ViewTurn& turn) {
  const StarPosition position{entry.x, entry.y, entry.z};
  ProjectedPoint point;
  projectChunk(std::span<const StarPosition>(&position, 1), turn, &point);
  return point;
}
