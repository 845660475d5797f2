// The recorder's own command line: options, then the viewer's words.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

struct RecorderOptions {
  std::optional<std::string> keysFile;
  std::optional<long> frames;
  std::optional<std::string> traceFile;  // "-" is standard output
  std::optional<std::string> pngFolder;
  std::optional<std::string> screenshotFile;
  bool noDisplay = false;
  bool help = false;
  std::vector<std::string> words;  // the viewer's command line
};

// Options come first; "--" or the first argument not starting with "--" begins the words.
// An error message for an unknown option or a missing or bad value.
std::optional<std::string> readRecorderOptions(std::span<const std::string> arguments, RecorderOptions& options);

extern const char* const kRecorderUsage;
