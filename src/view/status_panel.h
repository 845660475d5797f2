#pragma once

#include "catalogue/star_table.h"
#include "driver/view_state.h"
#include "platform/display.h"

// The text layer of a frame: title, key help, speeds, both selections and their distance.
void drawStatusPanel(Display& display, const StarTable& table, const ViewState& view);
