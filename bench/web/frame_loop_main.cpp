// quendarilumen_web_frame: the frame_749 benchmark's frame (clear, star field, panel on the bundled
// catalogue, the view turned about all three axes) built to WebAssembly, for make web-bench to set
// beside the native one. Prints the median time of a frame over several rounds, in microseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "catalogue/load_catalogue.h"
#include "platform/display.h"
#include "state/view_state.h"
#include "support/blank_backend.h"
#include "view/star_field.h"
#include "view/status_panel.h"

int main() {
  StarTable table;
  if (!loadCatalogueFile(table, "/bundled/vintelso.dat")) {
    std::fputs("quendarilumen_web_frame: cannot read the bundled catalogue\n", stderr);
    return 1;
  }
  BlankBackend backend;
  Display display(backend);
  display.openDisplay();
  ViewState view;
  view.yawAngle = 0.5;
  view.pitchAngle = 0.3;
  view.rollAngle = 0.2;
  constexpr int kRounds = 15;
  constexpr int kFramesPerRound = 1000;
  std::vector<double> perFrame;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kFramesPerRound; ++frame) {
      display.clearActivePage();
      drawStarField(display, table, view);
      drawStatusPanel(display, table, view);
    }
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    perFrame.push_back(took.count() / kFramesPerRound);
  }
  std::sort(perFrame.begin(), perFrame.end());
  std::printf("%.2f\n", perFrame[kRounds / 2]);
  return 0;
}
