#pragma once

#include <cstdint>

#include "catalogue/star_table.h"
#include "platform/display.h"
#include "state/view_state.h"

// The band rule: depth -300..-1 takes farColour, 0..300 nearColour, and any other depth keeps the
// colour chosen last, which is why pointColour lives on in the view from entry to entry and frame to frame.
void applyDepthColour(ViewState& view, int16_t depth, uint8_t farColour, uint8_t nearColour);

// Every entry as a depth-coloured pixel, the two selections boxed, entry 1 in yellow.
void drawStarField(Display& display, const StarTable& table, ViewState& view);
