// A Display on a backend that shows nothing, keeping its trace lines for the test to read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"
#include "support/blank_backend.h"

class TracedDisplay : public BlankBackend, public TraceSink {
 public:
  TracedDisplay() {
    display.openDisplay();
    lines.clear();
  }

  void traceLine(std::string_view line) override { lines.emplace_back(line); }

  Display display{*this, this};
  std::vector<std::string> lines;
};
