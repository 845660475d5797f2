// Reading the catalogue line by line: CR or CR LF ends a line, Ctrl-Z or the end of the file ends the data.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "state/result.h"

inline constexpr size_t kMaxLineLength = 255;
inline constexpr char kCarriageReturn = 13;
inline constexpr char kLineFeed = 10;
inline constexpr char kEndOfData = 26;  // Ctrl-Z

// Where the reader's bytes come from: a file, or memory in the tests.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills the front of buffer with the next bytes and says how many; 0 at the end of the bytes.
  virtual Result<size_t> readSome(std::span<char> buffer) = 0;
};

// How a file source waits for its file, which may be slow or endless (a pipe, a device): the
// program may have more to heed meanwhile than the file.
class ReadWait {
 public:
  virtual ~ReadWait() = default;
  // Returns true once descriptor has bytes to read, is at its end or has failed; false when the
  // read is to stop instead.
  virtual bool readable(int descriptor) = 0;
};

// A file opened read-only, closed with the source. It is opened without waiting (a pipe with no
// writer yet would hold the open), and every read of anything but a regular file waits first: for
// the file alone, or through wait.
class FileSource final : public ByteSource {
 public:
  explicit FileSource(const std::filesystem::path& path, ReadWait* wait = nullptr);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  // Whether the file opened; a source that did not open reads as a failed read.
  Result<void> opened() const;
  // The size of a regular file in bytes, else 0: only a hint, as the file may still change.
  size_t sizeHint() const;
  Result<size_t> readSome(std::span<char> buffer) override;

 private:
  int descriptor_ = -1;
  int openError_ = 0;
  bool regular_ = false;
  ReadWait* wait_;
};

// The failure of a read that its ReadWait stopped.
inline constexpr const char* kReadStopped = "the read was stopped";

inline constexpr size_t kReaderBufferSize = 64 * 1024;

// Buffered reading of one source: the only state between lines is the unread part of the buffer.
class CatalogueReader {
 public:
  explicit CatalogueReader(ByteSource& source, size_t bufferSize = kReaderBufferSize);

  // The next line without its line end, valid until the next readLine or atEnd; empty at the end of the data.
  std::string_view readLine();
  // True when no character is left before the end of the file or a Ctrl-Z; consumes nothing.
  bool atEnd();
  // The read that failed, if one did; a failed read ends the data.
  const std::optional<Failure>& readFailure() const { return readFailure_; }

 private:
  // Inline, as every line asks twice and a read is needed only once in thousands of lines.
  std::span<const char> unread() {
    if (position_ == filled_ && !sourceEnded_) refill();
    return {buffer_.data() + position_, filled_ - position_};
  }
  void refill();
  // The offset in bytes, a part of the unread bytes, of their first carriage return or Ctrl-Z, or bytes.size().
  size_t findLineStop(std::span<const char> bytes);
  void consume(size_t count) { position_ += count; }
  void skipRestOfLine();

  ByteSource& source_;
  std::vector<char> buffer_;
  size_t position_ = 0;
  size_t filled_ = 0;
  size_t endOfDataAt_ = 0;  // the offset of the first Ctrl-Z at or after position_, or filled_
  bool sourceEnded_ = false;
  std::optional<Failure> readFailure_;
  std::array<char, kMaxLineLength> line_{};
};

inline std::string_view readCatalogueLine(CatalogueReader& reader) { return reader.readLine(); }
inline bool atCatalogueEnd(CatalogueReader& reader) { return reader.atEnd(); }
