// Turning a stored position into a screen point and a depth for the view's three angles.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "catalogue/star_table.h"
#include "state/view_state.h"

struct ProjectedPoint {
  int16_t screenX;
  int16_t screenY;
  int16_t depth;
};

// The sines and cosines of the three angles, worked out once a frame.
struct ViewTurn {
  double yawCos, yawSin;
  double pitchCos, pitchSin;
  double rollCos, rollSin;
};

inline constexpr int16_t kViewCentreX = 220;
inline constexpr int16_t kViewCentreY = 175;
// How many entries projectEntries turns stage by stage at a time: enough that the processor overlaps
// their chains of conversions, few enough that a batch's stages stay in the first-level cache.
inline constexpr size_t kProjectionBatch = 64;

// Truncates toward zero and keeps the low 16 bits as two's complement (40000 gives -25536).
// Exact for every finite value, however large; NaN and the infinities give 0.
int16_t truncateToWord(double value);

ViewTurn viewTurnFor(const ViewState& view);
ProjectedPoint projectEntry(const StarEntry& entry, const ViewTurn& turn);
// The points of a batch of entries, field by field, as the star field reads them.
struct ProjectedBatch {
  std::array<int16_t, kProjectionBatch> screenX, screenY, depth;
  ProjectedPoint at(size_t index) const { return {screenX[index], screenY[index], depth[index]}; }
};

// projectEntry for each of at most kProjectionBatch positions, in order, faster than one by one. reach
// is at least the magnitude of every coordinate (StarTable::coordinateReach, infinity when unknown).
void projectEntries(std::span<const StarPosition> positions, double reach, const ViewTurn& turn,
                    ProjectedBatch& points);
