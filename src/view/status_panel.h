#pragma once

#include <string>

#include "catalogue/star_table.h"
#include "platform/display.h"
#include "state/view_state.h"

// What the distance read-out shows when a selection names no loaded entry, or when the distance is
// not a number (an infinite coordinate); an infinite distance reads kInfiniteDistanceText.
inline constexpr const char* kNoDistanceText = "  ---";
inline constexpr const char* kInfiniteDistanceText = "  inf";
inline constexpr const char* kNegativeInfiniteDistanceText = " -inf";

// The decimal digits, a minus sign first when negative, right-aligned by spaces in width; never cut.
std::string rightAlignedInteger(long value, size_t width);
// One decimal, a half rounded away from zero on the value's exact decimal digits, right-aligned in 5.
std::string formatDistance(double lightYears);
// Light years between the stored positions of two entries, in double precision.
double distanceInLightYears(const StarEntry& a, const StarEntry& b);

// The text layer of a frame: title, key help, speeds, both selections and their distance.
void drawStatusPanel(Display& display, const StarTable& table, const ViewState& view);
