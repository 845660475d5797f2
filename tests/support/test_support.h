// What the tests share: scratch folders, catalogue files, and runs of the recorder as a separate process.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/offscreen/picture.h"
#include "platform/screen.h"

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
  // Writes the bytes as they are.
  void write(std::string_view name, std::string_view bytes) const;
  std::string read(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

// Root reads every file whatever its permissions, through two capabilities. While this lives, the
// calling thread has neither and the programs it starts as root have no capabilities at all, so that
// a file without read permission cannot be read by them either. Outside root it changes nothing.
class WithoutRootFileAccess {
 public:
  WithoutRootFileAccess();
  ~WithoutRootFileAccess();
  WithoutRootFileAccess(const WithoutRootFileAccess&) = delete;
  WithoutRootFileAccess& operator=(const WithoutRootFileAccess&) = delete;

  // False when running as root without the right to give them up (CAP_SETPCAP).
  bool inForce() const { return inForce_; }

 private:
  bool asRoot_ = false;
  bool inForce_ = false;
  int secureBits_ = 0;
  uint32_t savedEffective_[2] = {0, 0};
};

struct ProcessResult {
  int exitStatus = -1;  // the exit status, or 128 + signal number
  long peakKilobytes = 0;  // the program's own peak resident set
  std::string out;
  std::string err;
};

// Runs a program in folder with the arguments; standard input is /dev/null.
ProcessResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& folder);

// The recorder with its options and words, in folder.
ProcessResult runRecorder(const std::filesystem::path& folder, const std::vector<std::string>& arguments);

// Runs the recorder in folder with the key script and returns its trace (stdout); "--trace -" is added.
ProcessResult traceRun(const ScratchFolder& folder, std::string_view keys, std::vector<std::string> extra = {});

// A catalogue file's bytes: each line ended by CR LF.
std::string catalogueText(const std::vector<std::string>& lines);

// The lines of text, without their line ends.
std::vector<std::string> splitLines(std::string_view text);

// The palette index of a colour of the standard palette, else -1.
int paletteIndexOf(const Rgb& colour);

// A PNG the recorder wrote, as palette indices; nothing if a colour is not the palette's.
std::optional<Picture> readPicturePng(const std::filesystem::path& path);

// The palette indices of a PNG the recorder wrote; nothing if it is not a 640 x 350 page.
std::optional<std::vector<uint8_t>> readPagePng(const std::filesystem::path& path);

// The root of the source tree, for committed fixtures and the bundled catalogue.
std::filesystem::path sourcePath(std::string_view relative);
