/*
 * Builds an animation one picture behind its input, because a frame's delay is written ahead of
 * its pixels and is known only once a different picture, or the end, arrives. Adding a picture
 * either lengthens the pending run or writes that run out and starts another; the first picture
 * also creates the file and its header. Each written frame covers just the box that differs from
 * what is already on view. Finishing writes the last run, closes the encoder and then commits the
 * file, in that order.
 */
#include "backends/offscreen/gif_file.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "state/precondition.h"

namespace {

// A frame's delay is a 16-bit count of 1/100 s; a longer run of one picture is split.
constexpr long kMaxFrameCentiseconds = 60000;

struct Box {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// The smallest rectangle that holds every pixel that differs; one pixel when none does, as a frame
// must hold at least one. Both pictures have the same size, or before is empty.
Box changedBox(const Picture& before, const Picture& after) {
  if (before.pixels.empty()) return {0, 0, after.width, after.height};
  int left = after.width, right = -1, top = after.height, bottom = -1;
  for (int y = 0; y < after.height; ++y) {
    const size_t row = static_cast<size_t>(y) * after.width;
    for (int x = 0; x < after.width; ++x) {
      // Pixels that differ at (10, 5) and (12, 7) give left 10, right 12, top 5 and bottom 7, so a
      // box of 3 by 3. Rows are visited downwards, so the latest one is the bottom without a
      // comparison.
      if (before.pixels[row + x] == after.pixels[row + x]) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = y;
    }
  }
  if (right < 0) return {0, 0, 1, 1};
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

// The nearest 1/100 s to the end of that many pictures, halves rounded up.
long GifAnimation::centisecondsAfter(long pictures) const { return (pictures * 200 + rate_) / (2 * rate_); }

// The body runs before the members are destroyed, so the stream is still there for whatever the
// library writes while closing.
GifAnimation::~GifAnimation() {
  int ignored = 0;
  if (gif_) EGifCloseFile(gif_, &ignored);
}

int GifAnimation::writeBytes(GifFileType* gif, const unsigned char* bytes, int count) {
  Sink& sink = *static_cast<Sink*>(gif->UserData);
  const size_t written = std::fwrite(bytes, 1, static_cast<size_t>(count), sink.stream);
  // The first error is kept, since later writes may fail for other reasons. The short count
  // returned is how the library learns of the failure.
  if (written != static_cast<size_t>(count) && sink.error == 0) sink.error = errno;
  return static_cast<int>(written);
}

Failure GifAnimation::failure(int gifError) const {
  // A system error says more than the library's general write error, so it wins when both exist.
  if (sink_.error != 0) return systemFailure(path_.string(), sink_.error);
  const char* reason = GifErrorString(gifError);
  return Failure{path_.string(), reason ? reason : "cannot write GIF"};
}

Result<void> GifAnimation::start(int width, int height) {
  Result<WholeFile> file = WholeFile::create(path_);
  if (!file) return file.failure();
  file_.emplace(std::move(*file));
  sink_.stream = file_->stream();
  int error = 0;
  // The library keeps the address of sink_, so this object must stay where it is while gif_ is
  // open; the deleted copy operations also rule out moves.
  gif_ = EGifOpen(&sink_, writeBytes, &error);
  if (!gif_) return failure(error);
  // The version goes out with the screen description, so it must be set before that call.
  EGifSetGifVersion(gif_, true);
  GifColorType colours[kPaletteSize];
  for (int index = 0; index < kPaletteSize; ++index)
    colours[index] = {kPalette[index].red, kPalette[index].green, kPalette[index].blue};
  ColorMapObject* palette = GifMakeMapObject(kPaletteSize, colours);
  if (!palette) return Failure{path_.string(), "out of memory"};
  const int described = EGifPutScreenDesc(gif_, width, height, 8, 0, palette);
  // The library has made its own copy of the palette, and freeing ours before the check covers
  // success and failure alike.
  GifFreeMapObject(palette);
  if (described == GIF_ERROR) return failure(gif_->Error);
  // The application block that makes players loop for ever (a count of 0).
  const unsigned char loopForEver[3] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, sizeof loopForEver, loopForEver) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif_) == GIF_ERROR)
    return failure(gif_->Error);
  return {};
}

Result<void> GifAnimation::writePending() {
  // Subtracting two rounded times from the start keeps rounding from adding up. At 60 a second,
  // with 1 picture written and 2 pending, this is 5 - 2 = 3 hundredths.
  const long delay = centisecondsAfter(picturesWritten_ + pendingPictures_) - centisecondsAfter(picturesWritten_);
  // The frame stays on view under the next one, which is what lets the next one hold only its
  // changed box.
  GraphicsControlBlock control{DISPOSE_DO_NOT, false, static_cast<int>(delay), NO_TRANSPARENT_COLOR};
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  const Box box = changedBox(shown_, pending_);
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) == GIF_ERROR ||
      EGifPutImageDesc(gif_, box.left, box.top, box.width, box.height, false, nullptr) == GIF_ERROR)
    return failure(gif_->Error);
  for (int y = box.top; y < box.top + box.height; ++y) {
    GifPixelType* row = pending_.pixels.data() + static_cast<size_t>(y) * pending_.width + box.left;
    if (EGifPutLine(gif_, row, box.width) == GIF_ERROR) return failure(gif_->Error);
  }
  picturesWritten_ += pendingPictures_;
  // A count of 0 marks pending_ as spent, since its pixels move to shown_ on the next line.
  pendingPictures_ = 0;
  shown_ = std::move(pending_);
  return {};
}

Result<void> GifAnimation::add(Picture picture) {
  if (!gif_) {
    if (Result<void> started = start(picture.width, picture.height); !started) return started;
  }
  QUENDARILUMEN_EXPECTS(pendingPictures_ == 0 ||
                        (picture.width == pending_.width && picture.height == pending_.height));
  // At 60 a second a run may reach 36000 pictures, exactly 60000 hundredths; one more would make
  // 60002. The split-off frame then repeats the same picture, so its box is a single pixel.
  const bool fits = centisecondsAfter(picturesWritten_ + pendingPictures_ + 1) - centisecondsAfter(picturesWritten_) <=
                    kMaxFrameCentiseconds;
  if (pendingPictures_ > 0 && fits && picture == pending_) {
    ++pendingPictures_;
    return {};
  }
  if (pendingPictures_ > 0) {
    if (Result<void> written = writePending(); !written) return written;
  }
  pending_ = std::move(picture);
  pendingPictures_ = 1;
  return {};
}

Result<void> GifAnimation::finish() {
  if (!gif_) return {};
  if (pendingPictures_ > 0) {
    if (Result<void> written = writePending(); !written) return written;
  }
  int error = 0;
  const int closed = EGifCloseFile(gif_, &error);
  // Cleared before the result is checked, so that the destructor does not close the encoder a
  // second time.
  gif_ = nullptr;
  if (closed == GIF_ERROR) return failure(error);
  return file_->commit();
}
