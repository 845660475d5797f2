/*
 * Converts drawn pages to canvas pixels and the web page's numeric key events to queue entries,
 * calling JavaScript through Emscripten. Showing a page looks up each pixel in a ready-made colour
 * table, then suspends until the canvas has taken it; waiting for a key suspends too. Both restart
 * one work clock on resuming, so the frame time reported leaves out the suspension. Opening comes
 * first, as it starts that clock and checks for the canvas that the drawing functions use without
 * a test.
 */
#include "backends/browser/browser_backend.h"

#include <emscripten.h>

#include <array>
#include <cstdint>
#include <vector>

#include "backends/common/code_page.h"

namespace {

// clang-format off
EM_JS(int, hasCanvas, (), {
  return Module.canvas && Module.canvas.getContext("2d") ? 1 : 0;
});

EM_JS(double, now, (), {
  return performance.now();
});

// Suspends until the next animation frame, then puts the RGBA page on the canvas.
EM_ASYNC_JS(void, presentAtNextFrame, (const uint8_t* rgba, int width, int height, double frameMs, double convertMs), {
  await new Promise(resolve => requestAnimationFrame(resolve));
  if (Module.halted) await new Promise(() => {});
  const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  Module.canvas.getContext("2d").putImageData(new ImageData(pixels, width, height), 0, 0);
  if (Module.onPage) Module.onPage(frameMs, convertMs);
});

EM_JS(void, blankCanvas, (), {
  const context = Module.canvas.getContext("2d");
  context.fillStyle = "#000";
  context.fillRect(0, 0, Module.canvas.width, Module.canvas.height);
});

// The oldest key event, or nothing (a value no event takes).
EM_JS(int, takeKeyEvent, (), {
  const events = Module.keyEvents;
  return events && events.length ? events.shift() : 0x7fffffff;
});

// Suspends until the page has a key event; no timer and no polling.
EM_ASYNC_JS(void, waitForKeyEvent, (), {
  if (!Module.keyEvents) Module.keyEvents = [];
  if (Module.onWaitForKey) Module.onWaitForKey(true);
  while (!Module.keyEvents.length || Module.halted) await new Promise(resolve => { Module.wakeOnKey = resolve; });
  Module.wakeOnKey = null;
  if (Module.onWaitForKey) Module.onWaitForKey(false);
});
// clang-format on

constexpr int kNoKeyEvent = 0x7fffffff;
constexpr int kFirstCharacter = 32;

using RgbaTable = std::array<uint32_t, kPaletteSize>;

// Canvas pixels are R, G, B, A bytes in memory order: little-endian words with red lowest.
RgbaTable rgbaPalette() {
  RgbaTable table{};
  for (int index = 0; index < kPaletteSize; ++index) {
    const Rgb colour = kPalette[index];
    // Red 0x12, green 0x34 and blue 0x56 give the word 0xff563412, which lies in memory as 12 34
    // 56 ff; the top byte makes the pixel opaque.
    table[index] = 0xff000000u | uint32_t{colour.blue} << 16 | uint32_t{colour.green} << 8 | colour.red;
  }
  return table;
}

void deliver(int event, KeyQueue& queue) {
  // The break value is negative too, so it is tested before the extended keys. After it, -72
  // becomes extended code 72, and anything below -256 is dropped because it would not fit a byte.
  if (event == kBreakEvent) {
    queue.pushBreak();
  } else if (event < 0) {
    if (event >= -255) queue.pushExtended(static_cast<uint8_t>(-event));
  } else if (event < kFirstCharacter) {
    queue.push(static_cast<uint8_t>(event));
  } else if (const auto code = codePageCodeOf(static_cast<char32_t>(event))) {
    queue.push(*code);
  }
}

class BrowserBackend : public PlatformBackend {
 public:
  bool open() override {
    workStart_ = now();
    return hasCanvas() != 0;
  }

  void show(const Page& page) override {
    // Splits the time in two before the suspension: with workStart_ at 100, drawing done at 104
    // and conversion done at 105, the page is told 4 ms and 1 ms.
    const double drawn = now();
    for (size_t index = 0; index < page.pixels.size(); ++index) rgba_[index] = palette_[page.pixels[index] & 0x0f];
    presentAtNextFrame(reinterpret_cast<const uint8_t*>(rgba_.data()), kScreenWidth, kScreenHeight, drawn - workStart_,
                       now() - drawn);
    workStart_ = now();
  }

  void close() override {}
  void restoreTextScreen() override { blankCanvas(); }
  void abandon() override {}

  void collectReadyKeys(KeyQueue& queue) override {
    // kNoKeyEvent must equal the literal takeKeyEvent returns for an empty list, or this loop
    // would not end.
    for (int event = takeKeyEvent(); event != kNoKeyEvent; event = takeKeyEvent()) deliver(event, queue);
  }

  void waitForKeys(KeyQueue& queue) override {
    collectReadyKeys(queue);
    // An event can leave the queue empty, such as a character the code page lacks, so one wake-up
    // is not enough to return.
    while (!queue.hasKey()) {
      waitForKeyEvent();
      workStart_ = now();  // the time spent waiting is not the program's work
      collectReadyKeys(queue);
    }
  }

 private:

  RgbaTable palette_ = rgbaPalette();
  std::vector<uint32_t> rgba_ = std::vector<uint32_t>(static_cast<size_t>(kScreenWidth) * kScreenHeight);
  double workStart_ = 0.0;
};

}  // namespace

std::unique_ptr<PlatformBackend> makeBrowserBackend() { return std::make_unique<BrowserBackend>(); }

void endBrowserRun(int status) {
  emscripten_force_exit(status);
  __builtin_unreachable();
}
