// The Display service: the screen model's operations, a backend that shows finished pages, and an
// optional trace of every call with its arguments as the caller passed them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/screen.h"

// What a platform provides to put pages in front of a person (or into files).
class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;
  // Takes over the screen; false when that cannot be done here.
  virtual bool open() = 0;
  // Puts a finished page on view. The page stays valid, unchanged, until the next show or close,
  // so a backend may keep it to repaint after an expose or a resize.
  virtual void show(const Page& page) = 0;
  // Gives the screen back as it was before open.
  virtual void close() = 0;
  // Leaves a cleared text screen with the cursor at the top left, where there is one.
  virtual void restoreTextScreen() = 0;
  // Gives the screen back on a path that skips the orderly shut-down (the break request).
  virtual void abandon() { close(); }
};

// Receives one line per Display call.
class TraceSink {
 public:
  virtual ~TraceSink() = default;
  virtual void traceLine(std::string_view line) = 0;
};

class Display {
 public:
  explicit Display(DisplayBackend& backend, TraceSink* trace = nullptr) : backend_(backend), trace_(trace) {}

  bool openDisplay();
  void setActivePage(int16_t page);
  void setVisualPage(int16_t page);
  void clearActivePage();
  // Inline: the star field calls it for every entry of every frame.
  void putPixel(int16_t x, int16_t y, int colour) {
    if (trace_) tracePutPixel(x, y, colour);
    screen_.putPixel(x, y, colour);
  }
  // putPixel for each, in order; the trace has a line for each.
  void putPixels(const PixelRun& run) {
    if (!trace_) return screen_.putPixels(run);
    for (size_t i = 0; i < run.x.size(); ++i) putPixel(run.x[i], run.y[i], run.colour[i]);
  }
  void setColour(int colour);
  void drawRectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
  void drawText(int16_t x, int16_t y, std::string_view text);
  void closeDisplay();
  void restoreTextScreen();
  void abandon();

  const Screen& screen() const { return screen_; }

 private:
  // Out of line, so that the untraced path keeps no string code around it.
  void tracePutPixel(int16_t x, int16_t y, int colour);
  // The line is built only when a trace is kept: untraced frames build no strings.
  template <typename MakeLine>
  void trace(MakeLine makeLine) {
    if (trace_) trace_->traceLine(makeLine());
  }

  Screen screen_;
  DisplayBackend& backend_;
  TraceSink* trace_;
  bool open_ = false;
};

// The text of a drawText call as the trace writes it: printable ASCII stands, the rest is \xHH.
std::string quoteTraceText(std::string_view text);
