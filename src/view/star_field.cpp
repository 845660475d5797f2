#include "view/star_field.h"

#include <algorithm>
#include <array>
#include <span>

#include "view/projection.h"

namespace {

constexpr uint8_t kFarPointColour = 7;
constexpr uint8_t kNearPointColour = 15;
constexpr uint8_t kFarMarkerColourA = 3;
constexpr uint8_t kNearMarkerColourA = 11;
constexpr uint8_t kFarMarkerColourB = 5;
constexpr uint8_t kNearMarkerColourB = 13;
constexpr uint8_t kFirstEntryColour = 14;

constexpr int16_t kFarthestBandDepth = -300;
constexpr int16_t kNearestBandDepth = 300;

// Corners beyond the 16-bit range are held at its ends: such a box lies wholly off the page either
// way, and a wrapped corner would stretch it across the screen.
int16_t markerCorner(int value) { return static_cast<int16_t>(std::clamp(value, -32768, 32767)); }

void drawMarker(Display& display, ViewState& view, const ProjectedPoint& point, uint8_t farColour,
                uint8_t nearColour) {
  applyDepthColour(view, point.depth, farColour, nearColour);
  display.setColour(view.pointColour);
  display.drawRectangle(markerCorner(point.screenX - 3), markerCorner(point.screenY - 2),
                        markerCorner(point.screenX + 3), markerCorner(point.screenY + 2));
  display.putPixel(point.screenX, point.screenY, view.pointColour);
}

}  // namespace

void applyDepthColour(ViewState& view, int16_t depth, uint8_t farColour, uint8_t nearColour) {
  if (depth >= kFarthestBandDepth && depth < 0)
    view.pointColour = farColour;
  else if (depth >= 0 && depth <= kNearestBandDepth)
    view.pointColour = nearColour;
}

void drawStarField(Display& display, const StarTable& table, ViewState& view) {
  const ViewTurn turn = viewTurnFor(view);
  const std::span<const StarPosition> positions = table.coordinates();
  // Projected a batch at a time, which lets the processor overlap the entries' projections.
  std::array<ProjectedPoint, kProjectionBatch> points;
  for (size_t start = 0; start < positions.size(); start += points.size()) {
    const std::span<const StarPosition> batch =
        positions.subspan(start, std::min(points.size(), positions.size() - start));
    projectEntries(batch, turn, points);
    for (size_t index = 0; index < batch.size(); ++index) {
      const long number = static_cast<long>(start + index) + 1;
      const ProjectedPoint& point = points[index];
      applyDepthColour(view, point.depth, kFarPointColour, kNearPointColour);
      display.putPixel(point.screenX, point.screenY, view.pointColour);
      if (number == view.selectionA)
        drawMarker(display, view, point, kFarMarkerColourA, kNearMarkerColourA);
      else if (number == view.selectionB)
        drawMarker(display, view, point, kFarMarkerColourB, kNearMarkerColourB);
      else if (number == 1)
        display.putPixel(point.screenX, point.screenY, kFirstEntryColour);
    }
  }
}
