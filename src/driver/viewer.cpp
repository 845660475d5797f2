#include "driver/viewer.h"

#include <cstdio>
#include <utility>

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

}  // namespace

int runViewer(Display& display, Keyboard& keyboard, std::span<const std::string> arguments) {
  StarTable table;
  if (!display.openDisplay()) return 0;
  if (const Result<void> loaded = loadCatalogue(table); !loaded) {
    display.closeDisplay();
    display.restoreTextScreen();
    reportUnreadableCatalogue(loaded.failure());
    return 1;
  }
  ViewState view = initialViewState(readSelections(arguments));
  display.setVisualPage(view.visualPage);
  display.setActivePage(view.activePage);
  try {
    do {
      runFrame(display, keyboard, table, view);
    } while (!view.quitRequested);
  } catch (const BreakRequest&) {
    display.abandon();
    std::fputs("^C\n", stdout);
    std::fflush(stdout);
    return 255;
  }
  display.closeDisplay();
  releaseStarTable(table);
  display.restoreTextScreen();
  return 0;
}
