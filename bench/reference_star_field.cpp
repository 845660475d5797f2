/*
 * Draws the star field in the plainest way, one entry after another, and checks that drawStarField
 * gives the same result. For each of a fixed set of views, the check draws one frame with either
 * function from the same starting state. It then compares the page, both colours and, for small
 * tables, the traced calls, and stops at the first difference.
 */
#include "reference_star_field.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "support/blank_backend.h"
#include "view/projection.h"
#include "view/star_field.h"

namespace {

struct Point {
  int16_t x, y, depth;
};

int16_t T(double value) { return truncateToWord(value); }

// One rotation, as the rule reads: the new u is T(c u + s v), the new v is T(c v - s u).
void rotate(double c, double s, double& u, double& v) {
  // Both values are worked out from the old u and v before either is stored; storing u first would
  // spoil v. Each result is cut to 16 bits, so the next rotation starts from whole numbers.
  const double newU = T(c * u + s * v), newV = T(c * v - s * u);
  u = newU;
  v = newV;
}

Point project(const StarEntry& entry, const ViewState& view) {
  double x = entry.x, y = entry.y, z = entry.z;
  rotate(std::cos(view.yawAngle), std::sin(view.yawAngle), x, z);
  // The yaw leaves y alone, so y is cut here to enter the pitch as a whole number like z. Yaw,
  // pitch and roll must keep this order, since both the turning and the cutting depend on it.
  y = T(y);
  rotate(std::cos(view.pitchAngle), std::sin(view.pitchAngle), y, z);
  rotate(std::cos(view.rollAngle), std::sin(view.rollAngle), x, y);
  // Depth 0 gives 1, depth 1024 gives 2, and depth -1024 gives 0, which puts the point at the
  // centre. Below that the factor is negative and mirrors the point.
  const double factor = z / 1024 + 1;
  const int16_t px = T(x * factor), py = T(y * factor);
  // An x of 100 at depth 512 has px 150 and lands on 370. The casts wrap: px 32767 plus 220 is
  // 32987, which becomes -32549.
  return {static_cast<int16_t>(px + 220), static_cast<int16_t>(T(py * 0.73) + 175), static_cast<int16_t>(z)};
}

void marker(Display& display, ViewState& view, const Point& point, uint8_t farColour, uint8_t nearColour) {
  applyDepthColour(view, point.depth, farColour, nearColour);
  display.setColour(view.pointColour);
  // Corners stop at the 16-bit limits instead of wrapping: a point at -32767 gets its left edge at
  // -32768, not on the far right.
  const auto corner = [](int value) { return static_cast<int16_t>(std::max(-32768, std::min(32767, value))); };
  display.drawRectangle(corner(point.x - 3), corner(point.y - 2), corner(point.x + 3), corner(point.y + 2));
  display.putPixel(point.x, point.y, view.pointColour);
}

class LinesSink : public TraceSink {
 public:
  void traceLine(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

struct Frame {
  std::vector<uint8_t> pixels;
  uint8_t pointColour;
  uint8_t drawingColour;
  std::vector<std::string> trace;
};

// The view is taken by value and the display is new each time, so one drawing cannot affect the
// next. The pixels are copied out because the display ends with this call.
template <typename Draw>
Frame drawFrame(const StarTable& table, ViewState view, bool traced, Draw draw) {
  BlankBackend backend;
  LinesSink sink;
  Display display(backend, traced ? &sink : nullptr);
  display.openDisplay();
  // A known colour to start from, so that a drawing which sets none, or a different last one,
  // shows in drawingColour.
  display.setColour(9);
  draw(display, table, view);
  const Page& page = display.screen().activePage();
  return {std::vector<uint8_t>(page.pixels.begin(), page.pixels.end()), view.pointColour, display.screen().colour(),
          sink.lines};
}

std::vector<ViewState> checkedViews() {
  std::vector<ViewState> views;
  const double angles[][3] = {{0, 0, 0},     {0.5, 0.3, 0.2}, {1.5707963267948966, 0, 0}, {3.0, -2.0, 1.0},
                              {12345.6, -0.001, 7.7}, {-0.7, 2.2, -3.1}};
  // The pairs cover entry 1 as either selection and both selections on one entry, where the order
  // of the tests in drawStarFieldEntryByEntry decides the marker.
  const int16_t selections[][2] = {{1, 76}, {2, 2}, {749, 5}, {300, 1}};
  uint8_t carried = 15;
  for (const auto& angle : angles)
    for (const auto& selection : selections) {
      ViewState view;
      view.yawAngle = angle[0];
      view.pitchAngle = angle[1];
      view.rollAngle = angle[2];
      view.selectionA = selection[0];
      view.selectionB = selection[1];
      view.pointColour = carried;
      carried = static_cast<uint8_t>((carried * 7 + 3) % 16);  // a carried colour of every kind
      views.push_back(view);
    }
  return views;
}

}  // namespace

// Finishes each entry before the next, so where two share a pixel the later one stays. Colour
// changes made in view carry on from entry to entry and back to the caller.
void drawStarFieldEntryByEntry(Display& display, const StarTable& table, ViewState& view) {
  for (long number = 1; number <= table.entryCount(); ++number) {
    const Point point = project(table.entry(number), view);
    applyDepthColour(view, point.depth, 7, 15);
    display.putPixel(point.x, point.y, view.pointColour);
    // The first match wins: an entry selected twice gets only selectionA's marker, and entry 1
    // gets its dot in colour 14 only when it is not selected.
    if (number == view.selectionA)
      marker(display, view, point, 3, 11);
    else if (number == view.selectionB)
      marker(display, view, point, 5, 13);
    else if (number == 1)
      display.putPixel(point.x, point.y, 14);
  }
}

long checkStarFieldAgainstEntryByEntry(const StarTable& table) {
  long compared = 0;
  // Larger tables are drawn without a sink, so both traces are empty and compare equal; only the
  // page and the colours are then checked.
  const bool traced = table.entryCount() <= 1000;
  for (const ViewState& view : checkedViews()) {
    const Frame fast = drawFrame(table, view, traced, drawStarField);
    const Frame plain = drawFrame(table, view, traced, drawStarFieldEntryByEntry);
    const char* differs = fast.pixels != plain.pixels                ? "the page"
                          : fast.pointColour != plain.pointColour     ? "the carried point colour"
                          : fast.drawingColour != plain.drawingColour ? "the drawing colour"
                          : fast.trace != plain.trace                 ? "the calls traced"
                                                                      : nullptr;
    if (differs) {
      std::printf("star field check: %s differs at angles %g %g %g, selections %d %d, %u entries\n", differs,
                  view.yawAngle, view.pitchAngle, view.rollAngle, view.selectionA, view.selectionB, table.entryCount());
      // A negative result cannot be mistaken for a count of frames; the caller stops on it.
      return -1;
    }
    ++compared;
  }
  return compared;
}
