// Placeholder until the projection lands.
#include "view/projection.h"

#include <cmath>

ViewTurn viewTurnFor(const ViewState& view) {
  return {std::cos(view.yawAngle),   std::sin(view.yawAngle),  std::cos(view.pitchAngle),
          std::sin(view.pitchAngle), std::cos(view.rollAngle), std::sin(view.rollAngle)};
}

ProjectedPoint projectEntry(const StarEntry&, const ViewTurn&) { return {220, 175, 0}; }

ProjectedPoint projectEntry(const StarEntry& entry, const ViewState& view) {
  return projectEntry(entry, viewTurnFor(view));
}
