// Window backend: the viewer in a desktop window through SDL2 (X11, Wayland, or a Linux console's
// KMS/DRM screen when the program runs at that console). Nothing else in the program includes SDL.
//
// Implements:
// - open: a resizable window titled "KESTRA Quendarilumen v1.0", 1280 x 960 or the largest 4:3 size
//   that fits the usable desktop, sharp on high-DPI screens; false, leaving nothing behind, when
//   there is no graphical session here.
// - show: the page fills the largest centred 4:3 rectangle of the drawable area, nearest-neighbour,
//   black around it; it returns once the page is on screen, on a fixed grid of 60 pages a second (and
//   at the display's refresh after the slot, where the driver waits for it). Where GL would draw in
//   software (no graphics card) the program scales the page into the window's own surface instead of
//   going through SDL's renderer; QUENDARILUMEN_PRESENT=software or =gpu makes the choice. The page
//   on view is painted again after an expose or a resize, also while the program waits for a key.
// - collectReadyKeys and waitForKeys: printable characters by their code page 437 code (from text input, so no key arrives
//   twice); Esc, Enter, Backspace and Tab by their codes; cursor and paging keys, Insert, Delete and the
//   keypad with Num Lock off (centre key 76), and F1..F12 as 0 and the PC scan code; key repeat repeats;
//   Ctrl+Pause is the break request; a closed window, SIGINT or SIGTERM is an Esc ahead of the queue
//   (a window destroyed from outside counts as closed; a lost X server ends the program, x11_watch.h).
//   Waiting sleeps in SDL's event wait.
// - close and abandon: the window goes and SDL is shut down. restoreTextScreen: nothing, as the
//   terminal the program was started from was never taken over.
#pragma once

#include <memory>

#include "platform/platform_backend.h"

std::unique_ptr<PlatformBackend> makeWindowBackend();
