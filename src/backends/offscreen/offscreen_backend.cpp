#include "backends/offscreen/offscreen_backend.h"

#include <cstdio>

#include "backends/offscreen/png_file.h"

void OffscreenBackend::noteFailure(const Result<void>& written) {
  if (!written && !writeFailure_) writeFailure_ = written.failure();
}

void OffscreenBackend::writePng(const Page& page, const std::filesystem::path& path) {
  noteFailure(writePicturePng(pictureOfPage(page, options_.pictureScale), path));
}

void OffscreenBackend::show(const Page& page) {
  onView_ = &page;
  ++shows_;
  if (options_.pngFolder && pageSwaps() > 0) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06ld.png", pageSwaps());
    writePng(page, *options_.pngFolder / name);
  }
}

void OffscreenBackend::close() {
  if (options_.screenshot && onView_) writePng(*onView_, *options_.screenshot);
}

void OffscreenBackend::joinBatch(KeyQueue& queue) {
  const KeyBatch& batch = options_.keys.batches[nextBatch_++];
  for (const uint8_t code : batch.codes) queue.push(code);
  if (batch.breakRequest) queue.pushBreak();
}

void OffscreenBackend::collectReadyKeys(KeyQueue& queue) {
  const auto& batches = options_.keys.batches;
  while (nextBatch_ < batches.size() && batches[nextBatch_].afterSwaps <= pageSwaps()) joinBatch(queue);
  if (options_.frameLimit && !escapeSent_ && pageSwaps() >= *options_.frameLimit) {
    queue.pushFront(kEscape);
    escapeSent_ = true;
  }
}

void OffscreenBackend::waitForKeys(KeyQueue& queue) {
  collectReadyKeys(queue);
  // Time passes while the program waits, so the next batch is due at once.
  while (nextBatch_ < options_.keys.batches.size() && !queue.hasKey()) joinBatch(queue);
  if (!queue.hasKey()) throw KeyScriptEnded{};
}
