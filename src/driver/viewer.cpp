#include "driver/viewer.h"

#include <cstdio>
#include <utility>

#include "catalogue/catalogue_reader.h"
#include "catalogue/load_catalogue.h"
#include "catalogue/star_table.h"
#include "controls/controls.h"
#include "driver/command_line.h"
#include "state/view_state.h"
#include "view/star_field.h"
#include "view/status_panel.h"

namespace {

ViewState initialViewState(const Selections& selections) {
  ViewState view;
  view.selectionA = selections.selectionA;
  view.selectionB = selections.selectionB;
  return view;
}

void swapPages(Display& display, ViewState& view) {
  std::swap(view.activePage, view.visualPage);
  display.setVisualPage(view.visualPage);
  display.setActivePage(view.activePage);
}

void reportUnreadableCatalogue(const Failure& failure) {
  std::fprintf(stderr, "quendarilumen: cannot read %s\n", failure.text().c_str());
}

// One frame: draw on the active page, swap pages, move the view, take at most one key command.
void runFrame(Display& display, Keyboard& keyboard, const StarTable& table, ViewState& view) {
  display.clearActivePage();
  drawStarField(display, table, view);
  drawStatusPanel(display, table, view);
  swapPages(display, view);
  advanceAngles(view);
  handleKeyboard(keyboard, view);
}

// The load heeds the keyboard between reads and while the file has nothing yet to read: keys
// typed wait in the queue for the first frames, a break request ends the program, and a closed
// window ends the load.
class KeyboardDuringLoad final : public ReadWait {
 public:
  explicit KeyboardDuringLoad(Keyboard& keyboard) : keyboard_(keyboard) {}
  bool readable(int descriptor) override { return keyboard_.waitForReadable(descriptor); }

 private:
  Keyboard& keyboard_;
};

// Until Esc: page 1 on view while the first frame is drawn on page 0, then frame after frame.
void runFrames(Display& display, Keyboard& keyboard, const StarTable& table, ViewState view) {
  display.setVisualPage(view.visualPage);
  display.setActivePage(view.activePage);
  do {
    runFrame(display, keyboard, table, view);
  } while (!view.quitRequested);
}

int shutDown(Display& display, StarTable& table) {
  display.closeDisplay();
  releaseStarTable(table);
  display.restoreTextScreen();
  return 0;
}

}  // namespace

int runViewer(Display& display, Keyboard& keyboard, std::span<const std::string> arguments) {
  StarTable table;
  if (!display.openDisplay()) return 0;
  try {
    KeyboardDuringLoad heedKeys(keyboard);
    const Result<void> loaded = loadCatalogue(table, &heedKeys);
    if (keyboard.closeRequested()) return shutDown(display, table);  // closed during the load
    if (!loaded) {
      display.closeDisplay();
      display.restoreTextScreen();
      reportUnreadableCatalogue(loaded.failure());
      return 1;
    }
    runFrames(display, keyboard, table, initialViewState(readSelections(arguments)));
  } catch (const BreakRequest&) {
    display.abandon();
    std::fputs("^C\n", stdout);
    std::fflush(stdout);
    return 255;
  }
  return shutDown(display, table);
}
