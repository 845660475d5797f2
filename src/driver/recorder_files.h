// The recorder's own files: the key script it reads and the trace it writes, each checked.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display.h"
#include "state/result.h"

// A key script is typed by hand or made by a test: 4 MB is far more than any needs.
inline constexpr std::size_t kMaxKeyScriptBytes = 4 * 1024 * 1024;

// The whole file; a failure names the file and says why (a folder, a read error, too large).
Result<std::string> readKeyScriptFile(const std::string& path);

// True when path names the catalogue the run would read, which no output may overwrite.
bool namesTheCatalogue(const std::filesystem::path& path);

// The trace: standard output for "-", else the named file, created or emptied.
class TraceFile final : public TraceSink {
 public:
  static Result<std::unique_ptr<TraceFile>> open(const std::string& name);
  ~TraceFile() override;
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  void traceLine(std::string_view line) override;
  // Writes out what is buffered and closes the file; the first write that failed, if any did.
  Result<void> finish();

 private:
  TraceFile(std::FILE* file, std::string name) : file_(file), name_(std::move(name)) {}
  void noteError();

  std::FILE* file_;
  std::string name_;
  int error_ = 0;  // the errno of the first failed write
};
