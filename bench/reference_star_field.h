// The star field drawn entry by entry, each step as its rules read, with a plain projection of its own:
// what the benchmark checks the fast drawing against, page for page.
#pragma once

#include "catalogue/star_table.h"
#include "platform/display.h"
#include "state/view_state.h"

void drawStarFieldEntryByEntry(Display& display, const StarTable& table, ViewState& view);

// Draws frames of several views of the table both ways and compares the pages, the carried point
// colour, the drawing colour and (on small tables) the calls traced; prints what differs first.
// Returns how many frames were compared, or -1 when one differed.
long checkStarFieldAgainstEntryByEntry(const StarTable& table);
