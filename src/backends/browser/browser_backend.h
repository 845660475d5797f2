// Browser backend: the viewer in a web page, built to WebAssembly. The blocking frame loop keeps its
// shape: a show or a wait for a key suspends the program (Asyncify) and hands the thread back to the
// browser until an animation frame or a key comes.
//
// The page passes these on the module object it starts the program with:
// - canvas: a 640 x 350 canvas element; open fails without one.
// - keyEvents: an array the page appends each key to, as a number: a typed character by its Unicode
//   code point; Esc, Enter, Backspace and Tab by their codes 27, 13, 8, 9; an extended key as minus
//   its scan code; kBreakEvent for a break request. After appending, the page calls wakeOnKey when
//   the program has set it.
// - onPage(frameMs, convertMs), onWaitForKey(waiting): optional; called as each page goes on view
//   (with the time the program took for the frame since the page before, and the time the page took
//   to become RGBA), and as a wait for a key begins and ends.
// - halted: set when the page starts the program anew; this run then stays suspended for good.
//
// Implements:
// - show: the page to RGBA through the palette, put on the canvas at the next animation frame, so
//   pages follow the browser's frames (and a hidden tab, which gets none, pauses).
// - collectReadyKeys: takes the page's key events; waitForKeys: an idle promise that the next key resolves.
// - close: nothing; restoreTextScreen: the canvas goes black; abandon: the last page stays on view.
#pragma once

#include <memory>

#include "platform/platform_backend.h"

inline constexpr int kBreakEvent = -256;

std::unique_ptr<PlatformBackend> makeBrowserBackend();

// Ends the run with the program's exit status, which the page is told (onExit). A page's program
// resumed from a suspension returns to no caller, so its status would otherwise be lost.
[[noreturn]] void endBrowserRun(int status);
