// A file that takes its place only once written whole, so that a failed write leaves no part of it.
#pragma once

#include <cstdio>
#include <filesystem>

#include "state/result.h"

// The bytes go to a temporary file beside the target, which replaces the target at commit and is
// removed when the file is dropped uncommitted; an old file at the path stays until then. Links are
// followed; a path that is there and is no plain file (a device, a pipe) is written in place, and is
// never removed.
class WholeFile {
 public:
  static Result<WholeFile> create(const std::filesystem::path& path);
  WholeFile(WholeFile&& other) noexcept;
  WholeFile& operator=(WholeFile&&) = delete;
  ~WholeFile();

  std::FILE* stream() const { return stream_; }
  // Writes out what is buffered and puts the file at its path.
  Result<void> commit();

 private:
  WholeFile(std::filesystem::path path, std::filesystem::path target, std::filesystem::path temporary,
            std::FILE* stream)
      : path_(std::move(path)), target_(std::move(target)), temporary_(std::move(temporary)), stream_(stream) {}

  std::filesystem::path path_;    // as given, for messages
  std::filesystem::path target_;  // the file it names, links followed
  std::filesystem::path temporary_;  // empty when written in place
  std::FILE* stream_ = nullptr;
};
