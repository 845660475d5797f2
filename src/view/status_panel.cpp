/*
 * Writes a frame's text onto the display and turns the distance between the two selected entries
 * into a short decimal. drawStatusPanel looks each selection up once and hands the resulting
 * pointers, which may be null, to the distance and to the selection blocks. The distance goes
 * through distanceInLightYears to formatDistance, which rounds on decimal digits held as text, not
 * on the binary value. The functions keep nothing between calls; what carries over from one step
 * to the next is the display's current colour.
 */
#include "view/status_panel.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <version>

#if !defined(__cpp_lib_to_chars)
#include <cstdio>
#endif

namespace {

constexpr int kTitleColour = 15;
constexpr int kHelpColour = 7;
constexpr int kSelectionColourA = 3;
constexpr int kSelectionColourB = 5;
// Holds -999 to 9999; padLeft never cuts, so a longer speed runs on to the right.
constexpr size_t kSpeedWidth = 4;
constexpr size_t kDistanceWidth = 5;

// Codes 24 and 25 are the font's up and down arrows, 27 and 26 its left and right arrows.
constexpr std::string_view kKeyHelpA = "\x18, \x19, PgUp, PgDn";
constexpr std::string_view kKeyHelpB = "\x1b, \x1a, Home, End";

std::string padLeft(std::string text, size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// Adds one to the last digit of a run of decimal digits, carrying leftwards as far as needed.
void incrementDigits(std::string& digits) {
  for (size_t index = digits.size(); index-- > 0;) {
    if (digits[index] != '9') {
      ++digits[index];
      return;
    }
    digits[index] = '0';
  }
  // Reached only when every digit was a 9 and is now 0: 99 has become 00 and ends as 100.
  digits.insert(0, 1, '1');
}

// The exact decimal expansion of a finite value: a double has at most 1074 digits after the point
// and at most 309 before it, so this fixed precision loses nothing and the buffer always suffices.
std::string exactDecimal(double value) {
  constexpr int kExactFractionDigits = 1074;
  // Sign, whole digits, point and fraction, with 16 to spare, which also takes the closing zero
  // snprintf writes.
  std::array<char, 1 + 309 + 1 + kExactFractionDigits + 16> buffer;
#if defined(__cpp_lib_to_chars)
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed,
                                    kExactFractionDigits);
  // An empty string has no point in it, so formatDistance falls back to kNoDistanceText.
  if (result.ec != std::errc{}) return {};
  return std::string(buffer.data(), result.ptr);
#else
  // A library without to_chars for double (the web build's): its printf writes the exact digits too.
  const int length = std::snprintf(buffer.data(), buffer.size(), "%.*f", kExactFractionDigits, value);
  // snprintf returns the length the full text needs, so one that reaches the buffer's size means
  // the text was cut.
  if (length < 0 || static_cast<size_t>(length) >= buffer.size()) return {};
  return std::string(buffer.data(), static_cast<size_t>(length));
#endif
}

// Without an entry the name and type are drawn as empty text, while the number still shows what is
// selected.
void drawSelection(Display& display, int colour, int16_t top, const StarEntry* entry, int16_t number) {
  display.setColour(colour);
  display.drawText(400, top, entry ? entry->name.view() : std::string_view());
  display.drawText(420, static_cast<int16_t>(top + 10), entry ? entry->typeLabel.view() : std::string_view());
  display.drawText(440, static_cast<int16_t>(top + 20), "#");
  display.drawText(448, static_cast<int16_t>(top + 20), std::to_string(number));
}

std::string distanceText(const StarEntry* a, const StarEntry* b) {
  if (!a || !b) return kNoDistanceText;
  return formatDistance(distanceInLightYears(*a, *b));
}

}  // namespace

std::string rightAlignedInteger(long value, size_t width) { return padLeft(std::to_string(value), width); }

std::string formatDistance(double lightYears) {
  // NaN and the infinities leave here, because exactDecimal sizes its buffer for finite values.
  if (std::isnan(lightYears)) return kNoDistanceText;
  if (std::isinf(lightYears)) return lightYears > 0 ? kInfiniteDistanceText : kNegativeInfiniteDistanceText;
  // Rounding works on the magnitude, which makes a half go away from zero for either sign.
  const std::string exact = exactDecimal(std::fabs(lightYears));
  const size_t point = exact.find('.');
  // Two digits are needed after the point: the one shown and the one that decides the rounding.
  if (point == std::string::npos || point + 2 >= exact.size()) return kNoDistanceText;
  std::string kept = exact.substr(0, point + 2);
  // With the point out, a carry can cross it: 9.96875 gives 99, then 100, and the point goes back
  // before the last digit for 10.0.
  kept.erase(point, 1);
  // This one digit settles it because the expansion is exact: 0.15 is stored as 0.1499..., so it
  // shows 0.1.
  if (exact[point + 2] >= '5') incrementDigits(kept);
  std::string text = kept.substr(0, kept.size() - 1) + '.' + kept.back();
  // A negative value that rounds to zero loses its sign: -0.04 shows 0.0.
  const bool showsMinus = std::signbit(lightYears) && text.find_first_not_of("0.") != std::string::npos;
  return padLeft(showsMinus ? '-' + text : text, kDistanceWidth);
}

double distanceInLightYears(const StarEntry& a, const StarEntry& b) {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz) / kMapUnitsPerLightYear;
}

void drawStatusPanel(Display& display, const StarTable& table, const ViewState& view) {
  const StarEntry* entryA = table.find(view.selectionA);
  const StarEntry* entryB = table.find(view.selectionB);

  display.setColour(kTitleColour);
  display.drawText(220, 0, "KESTRA Quendarilumen v1.0");
  // This colour holds for every text down to the key help. The selection blocks set their own, so
  // they come last.
  display.setColour(kHelpColour);
  display.drawText(280, 10, "by P.Hadro");
  display.drawText(275, 340, "Esc to quit");
  display.drawText(400, 30, "X: Increase pitch");
  display.drawText(400, 40, "Y: Increase yaw");
  display.drawText(400, 50, "Z: Increase roll");
  display.drawText(400, 60, "Shift+X/Y/Z: Decrease same");
  display.drawText(600, 30, rightAlignedInteger(view.pitchSpeed, kSpeedWidth));
  display.drawText(600, 40, rightAlignedInteger(view.yawSpeed, kSpeedWidth));
  display.drawText(600, 50, rightAlignedInteger(view.rollSpeed, kSpeedWidth));
  display.drawText(440, 175, "Distance between points:");
  display.drawText(480, 185, distanceText(entryA, entryB));
  display.drawText(536, 185, "Light Years");
  display.drawText(430, 120, kKeyHelpA);
  display.drawText(430, 240, kKeyHelpB);
  drawSelection(display, kSelectionColourA, 80, entryA, view.selectionA);
  drawSelection(display, kSelectionColourB, 260, entryB, view.selectionB);
}
