#include "backends/window/x11_watch.h"

#include <signal.h>
#include <unistd.h>

#if QUENDARILUMEN_X11_ERRORS
#include <SDL_syswm.h>
#endif

#if QUENDARILUMEN_X11_ERRORS && defined(SDL_VIDEO_DRIVER_X11)

namespace {

// Xlib calls its handlers with nothing of the program's: this one record, filled before they go in,
// is what they reach.
struct X11Watch {
  bool watching = false;
  Window window = 0;
  bool windowLost = false;
  XErrorHandler previousError = nullptr;
  XIOErrorHandler previousConnectionError = nullptr;
  struct sigaction previousBrokenPipe {};
};
X11Watch gX11Watch;

// Errors about another resource are left to the handler before (SDL's, then Xlib's own).
int noteError(Display* display, XErrorEvent* error) {
  if (error->resourceid == gX11Watch.window) {
    gX11Watch.windowLost = true;
    return 0;
  }
  return gX11Watch.previousError ? gX11Watch.previousError(display, error) : 0;
}

// Xlib ends the process if this returns; nothing of the program may run on a dead connection.
int endOnLostConnection(Display*) {
  static constexpr char kMessage[] = "quendarilumen: lost the connection to the display server\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  _exit(kDisplayLostStatus);
}

}  // namespace

void watchX11Errors() {
  if (gX11Watch.watching) return;
  gX11Watch = {true, 0, false, nullptr, nullptr, {}};
  gX11Watch.previousError = XSetErrorHandler(noteError);
  gX11Watch.previousConnectionError = XSetIOErrorHandler(endOnLostConnection);
  // A write to a server that has gone away would otherwise end the program by SIGPIPE before Xlib
  // sees the connection lost; ignored, the write fails and Xlib's lost connection takes its course.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &gX11Watch.previousBrokenPipe);
}

void watchX11Window(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!gX11Watch.watching || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  gX11Watch.window = info.info.x11.window;
  // The server's events come as SDL_SYSWMEVENT too, DestroyNotify among them.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool x11WindowLost(const SDL_Event& event) {
  if (event.type == SDL_SYSWMEVENT && event.syswm.msg->subsystem == SDL_SYSWM_X11) {
    const XEvent& note = event.syswm.msg->msg.x11.event;
    if (note.type == DestroyNotify && note.xdestroywindow.window == gX11Watch.window) gX11Watch.windowLost = true;
  }
  return gX11Watch.windowLost;
}

void stopWatchingX11Errors() {
  if (!gX11Watch.watching) return;
  XSetErrorHandler(gX11Watch.previousError);
  XSetIOErrorHandler(gX11Watch.previousConnectionError);
  sigaction(SIGPIPE, &gX11Watch.previousBrokenPipe, nullptr);
  gX11Watch = {};
}

#else

void watchX11Errors() {}
void watchX11Window(SDL_Window*) {}
bool x11WindowLost(const SDL_Event&) { return false; }
void stopWatchingX11Errors() {}

#endif
