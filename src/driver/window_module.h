// The window display, from the module installed beside the viewer
// (../lib/quendarilumen/backends/window.so from the program's own folder), loaded only when a window
// can be tried here: where the environment names no graphical session and the program is not at a
// Linux console, neither SDL nor the libraries it brings are loaded.
#pragma once

#include <memory>

#include "platform/platform_backend.h"

std::unique_ptr<PlatformBackend> makeWindowModuleBackend();
