#include "backends/window/video_drivers.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

bool environmentNames(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

bool atVirtualConsole() {
  const char* terminal = ttyname(STDIN_FILENO);
  return terminal && std::strncmp(terminal, "/dev/tty", 8) == 0 &&
         std::isdigit(static_cast<unsigned char>(terminal[8]));
}

}  // namespace

// Only a session named in the environment is tried (SDL would otherwise also take a console's screen
// from a remote login, or "open" an off-screen window no one sees), and a console's screen only from
// there.
std::vector<std::string> videoDriversHere() {
  if (environmentNames("SDL_VIDEODRIVER")) return {""};
  std::vector<std::string> drivers;
  if (environmentNames("DISPLAY")) drivers.emplace_back("x11");
  // The Wayland library finds a relative socket name only in XDG_RUNTIME_DIR, and complains without it.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (wayland && *wayland && (*wayland == '/' || environmentNames("XDG_RUNTIME_DIR"))) drivers.emplace_back("wayland");
  if (drivers.empty() && atVirtualConsole()) drivers.emplace_back("KMSDRM");
  return drivers;
}
