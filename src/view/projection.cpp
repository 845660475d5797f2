#include "view/projection.h"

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

ProjectedPoint projectEntry(const StarEntry& entry, const ViewTurn& turn) {
  const int16_t x1 = truncateToWord(turn.yawCos * entry.x + turn.yawSin * entry.z);
  const int16_t z1 = truncateToWord(turn.yawCos * entry.z - turn.yawSin * entry.x);
  const int16_t y1 = truncateToWord(entry.y);

  const int16_t y2 = truncateToWord(turn.pitchCos * y1 + turn.pitchSin * z1);
  const int16_t z2 = truncateToWord(turn.pitchCos * z1 - turn.pitchSin * y1);

  const int16_t x3 = truncateToWord(turn.rollCos * x1 + turn.rollSin * y2);
  const int16_t y3 = truncateToWord(turn.rollCos * y2 - turn.rollSin * x1);

  const double perspective = z2 / kPerspectiveDivisor + 1.0;
  const int16_t px = truncateToWord(x3 * perspective);
  const int16_t py = truncateToWord(y3 * perspective);

  const auto screenX = static_cast<int16_t>(px + kViewCentreX);  // wraps only for px above 32547
  const auto screenY = static_cast<int16_t>(truncateToWord(py * kVerticalScale) + kViewCentreY);
  return {screenX, screenY, z2};
}

ProjectedPoint projectEntry(const StarEntry& entry, const ViewState& view) {
  return projectEntry(entry, viewTurnFor(view));
}
