// Off-screen backend of the recorder.
//
// Implements: a display that is always there (or never, to exercise a failed open), writing each page
// put on view at a page swap as a PNG and into an animated GIF, and the page on view at close as a
// screenshot, all raw or at the screen's 4:3 shape; and a scripted keyboard whose batches join the
// queue after given page swaps, with an optional frame limit that sends an Esc ahead of the queue.
// Nothing here paces: pages follow one another as fast as drawn.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "backends/offscreen/gif_file.h"
#include "backends/offscreen/key_script.h"
#include "platform/display.h"
#include "platform/keyboard.h"

// Thrown when the program waits for a key and the script has none left.
struct KeyScriptEnded {};

struct OffscreenOptions {
  bool failOpen = false;
  std::optional<long> frameLimit;                  // Esc jumps the queue after this page swap
  std::optional<std::filesystem::path> pngFolder;  // one PNG a page swap
  std::optional<std::filesystem::path> screenshot;  // the page on view at close
  std::optional<std::filesystem::path> gif;         // every page a page swap puts on view
  int gifRate = kDisplayRate;                       // its pages a second
  int pictureScale = 0;                             // 0: the raw page; else see pictureOfPage
  KeyScript keys;
};

class OffscreenBackend : public DisplayBackend, public KeySource {
 public:
  explicit OffscreenBackend(OffscreenOptions options);

  bool open() override { return !options_.failOpen; }
  void show(const Page& page) override;
  void close() override;
  void restoreTextScreen() override {}
  void abandon() override { finishAnimation(); }
  void collectReadyKeys(KeyQueue& queue) override;
  void waitForKeys(KeyQueue& queue) override;

  long pageSwaps() const { return shows_ > 0 ? shows_ - 1 : 0; }
  // Writes out the animation with the pages shown so far. Close and abandon do it; a run that stops
  // without either (the key script ran out) calls it.
  void finishAnimation();
  // The first file that could not be written, if any.
  const std::optional<Failure>& writeFailure() const { return writeFailure_; }

 private:
  void joinBatch(KeyQueue& queue);
  void noteFailure(const Result<void>& written);

  OffscreenOptions options_;
  const Page* onView_ = nullptr;
  long shows_ = 0;  // the first show is start-up's, not a page swap
  size_t nextBatch_ = 0;
  bool escapeSent_ = false;
  std::optional<Failure> writeFailure_;
  std::optional<GifAnimation> animation_;  // dropped when a write fails
};
