// The view's motion once a frame, and the keyboard commands.
#pragma once

#include <cstdint>

#include "platform/keyboard.h"
#include "state/view_state.h"

// Moves each angle by its speed and brings it back into one turn.
void advanceAngles(ViewState& view);
// Waits for a key while all speeds are 0, then carries out at most one command.
void handleKeyboard(Keyboard& keyboard, ViewState& view);
