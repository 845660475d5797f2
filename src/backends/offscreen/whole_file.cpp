#include "backends/offscreen/whole_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Plain files (and paths not there yet) are replaced whole; anything else is written in place.
bool replaceable(const fs::path& path) {
  std::error_code error;
  const fs::file_type type = fs::status(path, error).type();
  return type == fs::file_type::regular || type == fs::file_type::not_found;
}

// mkstemp makes the file for its owner alone; give it what a file made by fopen would have.
void useCreationMode(int descriptor) {
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(descriptor, 0666 & ~mask);
}

// The file a path names, through any links, even one whose file is not there yet, so that the file is
// replaced and the link stays.
fs::path followLinks(fs::path path) {
  std::error_code error;
  for (int hop = 0; hop < 40 && fs::is_symlink(fs::symlink_status(path, error)); ++hop) {
    const fs::path next = fs::read_symlink(path, error);
    if (error) break;
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return path;
}

}  // namespace

Result<WholeFile> WholeFile::create(const fs::path& path) {
  const fs::path target = followLinks(path);
  if (!replaceable(target)) {
    std::FILE* stream = std::fopen(target.c_str(), "wb");
    if (!stream) return systemFailure(path.string(), errno);
    return WholeFile(path, target, {}, stream);
  }
  std::string temporary = (target.parent_path() / std::string(1, '.').append(target.filename().string()).append(".XXXXXX")).string();
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) return systemFailure(path.string(), errno);
  useCreationMode(descriptor);
  std::FILE* stream = fdopen(descriptor, "wb");
  if (!stream) {
    const int error = errno;
    close(descriptor);
    unlink(temporary.c_str());
    return systemFailure(path.string(), error);
  }
  return WholeFile(path, target, temporary, stream);
}

WholeFile::WholeFile(WholeFile&& other) noexcept
    : path_(std::move(other.path_)),
      target_(std::move(other.target_)), temporary_(std::move(other.temporary_)), stream_(other.stream_) {
  other.stream_ = nullptr;
  other.temporary_.clear();
}

WholeFile::~WholeFile() {
  if (stream_) std::fclose(stream_);
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

Result<void> WholeFile::commit() {
  const bool written = std::fflush(stream_) == 0;
  int error = errno;
  const bool closed = std::fclose(stream_) == 0;
  if (written && !closed) error = errno;
  stream_ = nullptr;
  if (!written || !closed) return systemFailure(path_.string(), error);
  if (!temporary_.empty()) {
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) return systemFailure(path_.string(), errno);
    temporary_.clear();
  }
  return {};
}
