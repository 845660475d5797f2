/*
 * Reads the key script, writes the trace and recognises the catalogue under other names. A failed
 * trace write does not stop the run: traceLine notes the error, and finish reports it at the end.
 * After finish a named file is closed, so no traceLine may follow.
 */
#include "driver/recorder_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "catalogue/load_catalogue.h"

namespace {

// Closes the file on each way out of readKeyScriptFile. A copy would close the same descriptor
// twice, hence none can be made.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

Result<std::string> readKeyScriptFile(const std::string& path) {
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return systemFailure(path, errno);
  std::string text;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
    if (count == 0) return text;
    // A signal interrupted the read before it got any data, so it is simply tried again.
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return systemFailure(path, errno);
    // Tested before appending, so the text never exceeds the limit; a file of exactly the limit
    // passes.
    if (text.size() + static_cast<size_t>(count) > kMaxKeyScriptBytes) return Failure{path, "larger than 4 MB"};
    text.append(buffer, static_cast<size_t>(count));
  }
}

bool namesTheCatalogue(const std::filesystem::path& path) {
  std::error_code ignored;
  // Compares the files and not the spelling, so a link to the catalogue counts too. An error, as
  // when neither file exists, gives false.
  return std::filesystem::equivalent(path, catalogueFilePath(), ignored);
}

Result<std::unique_ptr<TraceFile>> TraceFile::open(const std::string& name) {
  if (name == "-") return std::unique_ptr<TraceFile>(new TraceFile(stdout, name));
  std::FILE* file = std::fopen(name.c_str(), "w");
  if (!file) return systemFailure(name, errno);
  return std::unique_ptr<TraceFile>(new TraceFile(file, name));
}

TraceFile::~TraceFile() {
  if (file_ && file_ != stdout) std::fclose(file_);
}

void TraceFile::noteError() {
  // Keeps the first error only. EIO stands in when errno is 0, because an error_ of 0 means that
  // nothing failed.
  if (error_ == 0) error_ = errno != 0 ? errno : EIO;
}

void TraceFile::traceLine(std::string_view line) {
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fputc('\n', file_) == EOF) noteError();
}

Result<void> TraceFile::finish() {
  // A write that failed on the way leaves the stream's error flag set, even when later ones succeed.
  errno = 0;
  if (std::fflush(file_) != 0 || std::ferror(file_)) noteError();
  if (file_ != stdout && std::fclose(file_) != 0) noteError();
  // Cleared even when fclose failed, since the stream is gone either way and the destructor would
  // close it again.
  if (file_ != stdout) file_ = nullptr;
  if (error_ != 0) return systemFailure(name_, error_);
  return {};
}
