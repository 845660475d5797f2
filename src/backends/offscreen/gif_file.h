// Pictures as one looping animated GIF in the 16-colour palette, shown at a steady rate.
#pragma once

#include <filesystem>
#include <optional>

#include "backends/offscreen/picture.h"
#include "backends/offscreen/whole_file.h"
#include "state/result.h"

struct GifFileType;  // the library's, kept out of this header

inline constexpr int kDisplayRate = 60;  // pages a second on the display
inline constexpr int kMaxGifRate = 100;  // a GIF's delays are whole 1/100 s

// GIF delays are whole 1/100 s, so each frame lasts from the nearest 1/100 s of its first picture's
// start to that of its last picture's end: at 60 a second 2, 1, 2, 2, 1, 2 ... for pictures that all
// differ, never more than 1/200 s off the clock. Identical consecutive pictures make one longer
// frame. Each frame after the first holds only the rectangle that changed.
class GifAnimation {
 public:
  GifAnimation(std::filesystem::path path, int picturesPerSecond)
      : path_(std::move(path)), rate_(picturesPerSecond) {}
  GifAnimation(const GifAnimation&) = delete;
  GifAnimation& operator=(const GifAnimation&) = delete;
  // An animation that was not finished leaves no file.
  ~GifAnimation();

  // The first picture sets the size; all that follow have it too. After a failure, only drop it.
  Result<void> add(Picture picture);
  // Writes the last frame and the end, and puts the file at its path; no pictures, no file.
  Result<void> finish();

 private:
  struct Sink {
    std::FILE* stream = nullptr;
    int error = 0;  // errno of the first write that failed
  };
  static int writeBytes(GifFileType* gif, const unsigned char* bytes, int count);

  Result<void> start(int width, int height);
  Result<void> writePending();
  Failure failure(int gifError) const;
  long centisecondsAfter(long pictures) const;

  std::filesystem::path path_;
  int rate_;
  std::optional<WholeFile> file_;
  Sink sink_;
  GifFileType* gif_ = nullptr;
  Picture shown_;    // what the frames written so far leave on view
  Picture pending_;  // the next frame, held until its length is known
  long pendingPictures_ = 0;
  long picturesWritten_ = 0;
};
