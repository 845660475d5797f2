// A Display on a backend that shows nothing, keeping its trace lines for the test to read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"

class TracedDisplay : public DisplayBackend, public TraceSink {
 public:
  TracedDisplay() { display.openDisplay(); lines.clear(); }

  bool open() override { return true; }
  void show(const Page&) override {}
  void close() override {}
  void restoreTextScreen() override {}
  void traceLine(std::string_view line) override { lines.emplace_back(line); }

  Display display{*this, this};
  std::vector<std::string> lines;
};
