// quendarilumen: the viewer on this machine's window or terminal, or in a web page.
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "driver/standard_streams.h"
#include "driver/viewer.h"
#include "platform/platform_backend.h"
#if QUENDARILUMEN_HAVE_WINDOW_MODULE
#include "driver/window_module.h"
#endif
#if QUENDARILUMEN_HAVE_TERMINAL
#include "backends/terminal/terminal_backend.h"
#endif
#if QUENDARILUMEN_HAVE_BROWSER
#include "backends/browser/browser_backend.h"
#endif

namespace {

// The displays to try, in order: a window where there is a graphical session, else the terminal.
// QUENDARILUMEN_DISPLAY=window or =terminal forces one; any other value tries none.
std::vector<std::unique_ptr<PlatformBackend>> displayCandidates() {
  const char* forced = std::getenv("QUENDARILUMEN_DISPLAY");
  const std::string_view choice = forced ? forced : "";
  const bool any = choice.empty();
  std::vector<std::unique_ptr<PlatformBackend>> candidates;
#if QUENDARILUMEN_HAVE_WINDOW_MODULE
  if (any || choice == "window") candidates.push_back(makeWindowModuleBackend());
#endif
#if QUENDARILUMEN_HAVE_TERMINAL
  if (any || choice == "terminal") candidates.push_back(makeTerminalBackend());
#endif
#if QUENDARILUMEN_HAVE_BROWSER
  candidates.push_back(makeBrowserBackend());
#endif
  (void)any;
  return candidates;
}

}  // namespace

int main(int argc, char** argv) {
  openMissingStandardStreams();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  FirstAvailableBackend backend(displayCandidates());
  // On the heap: the Display holds two pages of 224 KB each.
  const auto display = std::make_unique<Display>(backend);
  Keyboard keyboard(backend);
  const int status = runViewer(*display, keyboard, arguments);
#if QUENDARILUMEN_HAVE_BROWSER
  endBrowserRun(status);
#endif
  return status;
}
