// A display backend that shows nothing, for tests, fuzz targets and benchmarks that only draw.
#pragma once

#include "platform/display.h"

class BlankBackend : public DisplayBackend {
 public:
  bool open() override { return true; }
  void show(const Page&) override {}
  void close() override {}
  void restoreTextScreen() override {}
};
