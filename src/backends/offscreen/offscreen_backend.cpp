/*
 * Records the pages a program shows as image files and feeds it keys from a script. Both sides run
 * on one clock, the count of page swaps: show advances it, and the key methods compare it with
 * each batch's afterSwaps. A failed write does not stop the run; the first failure is kept for the
 * caller to read.
 */
#include "backends/offscreen/offscreen_backend.h"

#include <cstdio>

#include "backends/offscreen/png_file.h"

OffscreenBackend::OffscreenBackend(OffscreenOptions options) : options_(std::move(options)) {
  if (options_.gif) animation_.emplace(*options_.gif, options_.gifRate);
}

void OffscreenBackend::noteFailure(const Result<void>& written) {
  if (!written && !writeFailure_) writeFailure_ = written.failure();
}

void OffscreenBackend::show(const Page& page) {
  // Only the address is kept, so the page must still exist at close when a screenshot is wanted.
  onView_ = &page;
  ++shows_;
  // The first show leaves pageSwaps at 0 and writes nothing; the second makes frame-000001.png.
  if (pageSwaps() == 0 || (!options_.pngFolder && !animation_)) return;
  Picture picture = pictureOfPage(page, options_.pictureScale);
  if (options_.pngFolder) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06ld.png", pageSwaps());
    noteFailure(writePicturePng(picture, *options_.pngFolder / name));
  }
  // Comes after the PNG, since the picture is moved away here.
  if (animation_) {
    const Result<void> added = animation_->add(std::move(picture));
    noteFailure(added);
    if (!added) animation_.reset();
  }
}

void OffscreenBackend::finishAnimation() {
  if (!animation_) return;
  noteFailure(animation_->finish());
  animation_.reset();
}

void OffscreenBackend::close() {
  if (options_.screenshot && onView_)
    noteFailure(writePicturePng(pictureOfPage(*onView_, options_.pictureScale), *options_.screenshot));
  finishAnimation();
}

void OffscreenBackend::joinBatch(KeyQueue& queue) {
  const KeyBatch& batch = options_.keys.batches[nextBatch_++];
  for (const uint8_t code : batch.codes) queue.push(code);
  if (batch.breakRequest) queue.pushBreak();
}

void OffscreenBackend::collectReadyKeys(KeyQueue& queue) {
  const auto& batches = options_.keys.batches;
  while (nextBatch_ < batches.size() && batches[nextBatch_].afterSwaps <= pageSwaps()) joinBatch(queue);
  // Checked after the batches, so the Esc goes in front of keys that joined in this same call.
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
