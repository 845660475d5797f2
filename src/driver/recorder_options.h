// The recorder's own command line: options, then the viewer's words.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "state/result.h"

struct RecorderOptions {
  std::optional<std::string> keysFile;
  std::optional<long> frames;
  std::optional<std::string> traceFile;  // "-" is standard output
  std::optional<std::string> pngFolder;
  std::optional<std::string> screenshotFile;
  std::optional<std::string> gifFile;
  std::optional<int> gifRate;  // its pages a second
  std::optional<int> scale;  // pictures at the screen's 4:3 shape, 640N x 480N
  bool noDisplay = false;
  bool help = false;
  std::vector<std::string> words;  // the viewer's command line
};

// Options come first; "--" or the first argument not starting with "--" begins the words.
// Fails on an unknown option or a missing or bad value.
Result<RecorderOptions> readRecorderOptions(std::span<const std::string> arguments);

extern const char* const kRecorderUsage;
