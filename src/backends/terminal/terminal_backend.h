// The terminal display, on ncursesw.
//
// Implements: opening only where standard input and output are a terminal (alternate screen, hidden
// cursor, raw mode without signals from keys, the 16 colours set exactly where the terminal allows);
// each page shown as braille dots with the page's texts as real characters, 60 pages a second on a fixed
// grid, only the cells that changed written (by the backend itself, with terminfo's sequences),
// redrawn after a resize, Ctrl-L or a resume; keys decoded to the program's codes, sleeping in a
// blocking wait while idle; and every way out giving the terminal back as it was: Esc, Ctrl-C and
// SIGINT (the break request), SIGTERM, SIGHUP, SIGQUIT, crash signals, Ctrl-Z and SIGTSTP (with the
// screen taken back on SIGCONT). No other file of the program includes curses.
#pragma once

#include <memory>

#include "platform/platform_backend.h"

std::unique_ptr<PlatformBackend> makeTerminalBackend();
