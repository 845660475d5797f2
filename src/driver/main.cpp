// quendarilumen: the viewer on this machine's window or terminal.
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "driver/viewer.h"
#include "platform/platform_backend.h"

namespace {

// The displays to try, in order: QUENDARILUMEN_DISPLAY=window or =terminal forces one.
std::vector<std::unique_ptr<PlatformBackend>> displayCandidates() {
  std::vector<std::unique_ptr<PlatformBackend>> candidates;
  const char* forced = std::getenv("QUENDARILUMEN_DISPLAY");
  const std::string_view choice = forced ? forced : "";
  (void)choice;
  return candidates;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  FirstAvailableBackend backend(displayCandidates());
  Display display(backend);
  Keyboard keyboard(backend);
  return runViewer(display, keyboard, arguments);
}
