#pragma once

#include "catalogue/star_table.h"
#include "driver/view_state.h"
#include "platform/display.h"

// Every entry as a depth-coloured pixel, the two selections boxed, entry 1 in yellow.
void drawStarField(Display& display, const StarTable& table, ViewState& view);
