#include "catalogue/catalogue_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// The offset of the first byte in bytes, or bytes.size().
size_t offsetOf(std::span<const char> bytes, char byte) {
  const void* found = std::memchr(bytes.data(), byte, bytes.size());
  return found ? static_cast<size_t>(static_cast<const char*>(found) - bytes.data()) : bytes.size();
}

// Without a ReadWait the file alone is waited for, as a blocking read would.
bool waitForFileAlone(int descriptor) {
  pollfd file{descriptor, POLLIN, 0};
  poll(&file, 1, -1);
  return true;
}

}  // namespace

FileSource::FileSource(const std::filesystem::path& path, ReadWait* wait) : wait_(wait) {
  do {
    descriptor_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (descriptor_ < 0 && errno == EINTR);
  if (descriptor_ < 0) openError_ = errno;
  struct stat status {};
  regular_ = descriptor_ >= 0 && ::fstat(descriptor_, &status) == 0 && S_ISREG(status.st_mode);
}

FileSource::~FileSource() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

size_t FileSource::sizeHint() const {
  struct stat status {};
  if (descriptor_ < 0 || ::fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode)) return 0;
  return static_cast<size_t>(status.st_size);
}

Result<void> FileSource::opened() const {
  if (descriptor_ < 0) return systemFailure("", openError_);
  return {};
}

Result<size_t> FileSource::readSome(std::span<char> buffer) {
  if (descriptor_ < 0) return systemFailure("", openError_);
  for (;;) {
    // A regular file is always ready: a wait would only cost a call a read.
    if (!regular_ && !(wait_ ? wait_->readable(descriptor_) : waitForFileAlone(descriptor_)))
      return Failure{"", kReadStopped};
    const ssize_t count = ::read(descriptor_, buffer.data(), buffer.size());
    if (count >= 0) return static_cast<size_t>(count);
    if (errno != EINTR && errno != EAGAIN) return systemFailure("", errno);
  }
}

CatalogueReader::CatalogueReader(ByteSource& source, size_t bufferSize)
    : source_(source), buffer_(std::max<size_t>(bufferSize, 1)) {}

void CatalogueReader::refill() {
  const Result<size_t> outcome = source_.readSome(buffer_);
  position_ = 0;
  filled_ = outcome ? *outcome : 0;
  if (!outcome) readFailure_ = outcome.failure();
  sourceEnded_ = filled_ == 0;
  endOfDataAt_ = offsetOf(std::span<const char>(buffer_).first(filled_), kEndOfData);
}

// The buffer's first Ctrl-Z is found once for each read, not again in every line.
size_t CatalogueReader::findLineStop(std::span<const char> bytes) {
  const auto at = static_cast<size_t>(bytes.data() - buffer_.data());
  if (at > endOfDataAt_) endOfDataAt_ = at + offsetOf(std::span<const char>(buffer_).subspan(at, filled_ - at), kEndOfData);
  return std::min(offsetOf(bytes, kCarriageReturn), endOfDataAt_ - at);
}

bool CatalogueReader::atEnd() {
  const std::span<const char> bytes = unread();
  return bytes.empty() || bytes.front() == kEndOfData;
}

std::string_view CatalogueReader::readLine() {
  // A line whose end and the byte after it are already in the buffer is returned where it lies: moving
  // past that end reads nothing more from the source, so the buffer stays as it is.
  const std::span<const char> bytes = unread();
  const size_t searched = std::min(bytes.size(), kMaxLineLength);
  const size_t stop = findLineStop(bytes.first(searched));
  if (stop < searched && stop + 1 < bytes.size()) {
    // Past the carriage return and a line feed after it; a Ctrl-Z stays, so that the data ends there.
    const bool lineEnd = bytes[stop] == kCarriageReturn;
    consume(stop + (lineEnd ? 1 + (bytes[stop + 1] == kLineFeed) : 0));
    return {bytes.data(), stop};
  }
  // Otherwise the line is gathered in line_, across as many reads as it spans.
  size_t length = 0;
  while (length < kMaxLineLength) {
    const std::span<const char> bytes = unread();
    const std::span<const char> wanted = bytes.first(std::min(bytes.size(), kMaxLineLength - length));
    const size_t taken = findLineStop(wanted);
    std::copy_n(wanted.data(), taken, line_.data() + length);
    length += taken;
    consume(taken);
    if (taken < wanted.size() || wanted.empty()) break;
  }
  skipRestOfLine();
  return {line_.data(), length};
}

// Up to and including the next line end; a Ctrl-Z stays unread so that the data ends there.
void CatalogueReader::skipRestOfLine() {
  for (;;) {
    const std::span<const char> bytes = unread();
    if (bytes.empty()) return;
    const size_t stop = findLineStop(bytes);
    consume(stop);
    if (stop == bytes.size()) continue;
    if (bytes[stop] == kEndOfData) return;
    consume(1);
    const std::span<const char> next = unread();
    if (!next.empty() && next.front() == kLineFeed) consume(1);
    return;
  }
}
