// Start-up, the frame loop and shut-down: the program as it runs on any backend.
#pragma once

#include <span>
#include <string>

#include "platform/display.h"
#include "platform/keyboard.h"

// The whole run; returns the exit status: 0, 1 when the catalogue cannot be read, 255 after a break.
int runViewer(Display& display, Keyboard& keyboard, std::span<const std::string> arguments);
