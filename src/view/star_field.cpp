#include "view/star_field.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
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

// The two depth bands of the band rule; a depth in neither keeps the colour chosen last.
constexpr bool inFarBand(int16_t depth) { return depth >= kFarthestBandDepth && depth < 0; }
constexpr bool inNearBand(int16_t depth) { return depth >= 0 && depth <= kNearestBandDepth; }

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
  if (inFarBand(depth))
    view.pointColour = farColour;
  else if (inNearBand(depth))
    view.pointColour = nearColour;
}

namespace {

// Room for a word read or written at any entry of a batch.
constexpr size_t kWordSlack = sizeof(uint64_t) - 1;
using BatchBytes = std::array<uint8_t, kProjectionBatch + kWordSlack>;

// The band colour of each depth of a batch, kNoBand for a depth in neither band (whose point keeps the
// colour before it): worked out for the whole batch at once.
constexpr uint8_t kNoBand = 0;

void findBandColours(const ProjectedBatch& points, size_t count, BatchBytes& bands) {
  for (size_t i = 0; i < count; ++i) {
    const int16_t depth = points.depth[i];
    bands[i] = inFarBand(depth) ? kFarPointColour : inNearBand(depth) ? kNearPointColour : kNoBand;
  }
}

uint64_t wordAt(const BatchBytes& bytes, size_t index) {
  uint64_t word;
  std::memcpy(&word, bytes.data() + index, sizeof word);
  return word;
}

static_assert(std::endian::native == std::endian::little, "entry i + k is byte k of the word at entry i");

// All ones in each byte of bands that is kNoBand. Colours are below 128, so adding 127 to a byte sets
// its top bit exactly when it is not 0, and carries nothing into the next byte.
uint64_t keepingBytes(uint64_t bands) {
  constexpr uint64_t kLowSevenBits = 0x7f7f7f7f7f7f7f7f;
  const uint64_t banded = ((bands + kLowSevenBits) >> 7) & 0x0101010101010101;
  return ~(banded * 0xff);
}

// The colours of eight entries in a row, each its band's or else the one before it, the first's before
// it being colourBefore: with no branch (depths fall in the bands at random, and a branch would be
// mispredicted for one in two) and no chain from entry to entry. Each step joins every entry's rule to
// the rule of the entries up to `shift` bytes before it: a colour of its own, or theirs where it keeps.
uint64_t carriedColours(uint64_t colours, uint8_t colourBefore) {
  uint64_t keeps = keepingBytes(colours);
  for (const int shift : {8, 16, 32}) {
    colours |= keeps & (colours << shift);
    keeps &= (keeps << shift) | ((uint64_t{1} << shift) - 1);
  }
  return colours | (keeps & (colourBefore * uint64_t{0x0101010101010101}));
}

// The plain points from..to of a batch, none of them special: each takes its band colour or carries
// the one before, and all go to the page in one call. Returns the colour carried on.
uint8_t drawPlainRun(Display& display, const ProjectedBatch& points, const BatchBytes& bands, size_t from, size_t to,
                     uint8_t colour, BatchBytes& colours) {
  for (size_t i = from; i < to; i += sizeof(uint64_t)) {
    const uint64_t word = carriedColours(wordAt(bands, i), colour);
    std::memcpy(colours.data() + i, &word, sizeof word);
    colour = static_cast<uint8_t>(word >> (8 * (std::min(to - i, sizeof word) - 1)));
  }
  const size_t count = to - from;
  display.putPixels({std::span(points.screenX).subspan(from, count), std::span(points.screenY).subspan(from, count),
                     std::span(colours).subspan(from, count)});
  return colour;
}

// An entry that is selected or the first: its plain point, then its marker or yellow pixel.
void drawSpecialEntry(Display& display, ViewState& view, long number, const ProjectedPoint& point) {
  applyDepthColour(view, point.depth, kFarPointColour, kNearPointColour);
  display.putPixel(point.screenX, point.screenY, view.pointColour);
  if (number == view.selectionA)
    drawMarker(display, view, point, kFarMarkerColourA, kNearMarkerColourA);
  else if (number == view.selectionB)
    drawMarker(display, view, point, kFarMarkerColourB, kNearMarkerColourB);
  else
    display.putPixel(point.screenX, point.screenY, kFirstEntryColour);
}

// The next entry number from `from` on (up to `end`) that is selected or the first; end when none is.
long nextSpecialEntry(const ViewState& view, long from, long end) {
  long next = end;
  for (const long special : {1L, static_cast<long>(view.selectionA), static_cast<long>(view.selectionB)})
    if (special >= from && special < next) next = special;
  return next;
}

}  // namespace

// Drawn in runs between the (at most three) special entries, so that the plain points, nearly all of
// them, take a loop that keeps the carried colour in a register: the page's byte stores could alias
// the view state, and a loop that wrote pointColour for every entry would have to reload it.
void drawStarField(Display& display, const StarTable& table, ViewState& view) {
  const ViewTurn turn = viewTurnFor(view);
  const std::span<const StarPosition> positions = table.coordinates();
  // Projected a batch at a time, which lets the processor overlap the entries' projections.
  ProjectedBatch points;
  BatchBytes bands{};  // cleared once: a word read past a run's end then holds no unset bytes
  BatchBytes colours{};
  for (size_t start = 0; start < positions.size(); start += kProjectionBatch) {
    const std::span<const StarPosition> batch = positions.subspan(start, std::min(kProjectionBatch, positions.size() - start));
    projectEntries(batch, table.coordinateReach(), turn, points);
    findBandColours(points, batch.size(), bands);
    const long first = static_cast<long>(start) + 1, end = first + static_cast<long>(batch.size());
    for (long number = first; number < end;) {
      const long special = nextSpecialEntry(view, number, end);
      view.pointColour = drawPlainRun(display, points, bands, static_cast<size_t>(number - first),
                                      static_cast<size_t>(special - first), view.pointColour, colours);
      if (special < end) drawSpecialEntry(display, view, special, points.at(static_cast<size_t>(special - first)));
      number = special + 1;
    }
  }
}
