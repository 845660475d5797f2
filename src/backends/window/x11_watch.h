// Xlib's own error handling for the window, where it shows through X11: by default Xlib prints a
// report and ends the process with status 1 (the unreadable catalogue's) when the X server goes away
// or the window is destroyed from outside. Kept apart, as Xlib's headers define names (None, Status)
// that would clash with the rest of the window's code.
#pragma once

#include <SDL.h>

// The exit status when the connection to the display server is lost.
inline constexpr int kDisplayLostStatus = 4;

// From here on a lost connection ends the program (one line on standard error, kDisplayLostStatus),
// also when a write is the first to find it (SIGPIPE is ignored until stopWatchingX11Errors), and
// errors about the watched window mark it lost (the program then ends as on a closed window).
// Before SDL starts, which keeps the handlers it finds and puts them back when it quits.
void watchX11Errors();
// The window to watch, where it is on X11.
void watchX11Window(SDL_Window* window);
// True once the window is known to be gone: an error said so, or the event is the X server's note of
// its destruction (a window manager's or another client's doing).
bool x11WindowLost(const SDL_Event& event);
// Gives Xlib's error handling back as it was.
void stopWatchingX11Errors();
