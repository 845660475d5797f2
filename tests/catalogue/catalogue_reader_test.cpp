/*
 * Checks how the reader cuts bytes into lines: where a line ends, where the data ends and what
 * happens to an overlong line. Most tests go through readAllLines, which alternates
 * readCatalogueLine and atCatalogueEnd as the load does, over bytes in memory, a source that fails
 * partway or a real file. A read error does not interrupt that loop; it ends the data and stays in
 * readFailure, so a caller has to ask for it afterwards.
 */
#include "catalogue/catalogue_reader.h"
#include "support/memory_source.h"

#include <gtest/gtest.h>

#include <cstring>

#include <cerrno>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using Lines = std::vector<std::string>;

// Every line the way the load takes them: read one, then stop at the end of the data.
Lines readAllLines(CatalogueReader& reader) {
  // Reads before it asks for the end, so even empty data gives one line, an empty one.
  Lines lines;
  do lines.emplace_back(readCatalogueLine(reader));
  while (!atCatalogueEnd(reader));
  return lines;
}

Lines readAllLines(std::string_view bytes, size_t bufferSize) {
  MemorySource source(bytes);
  CatalogueReader reader(source, bufferSize);
  return readAllLines(reader);
}

struct LineCase {
  const char* what;
  std::string bytes;
  Lines lines;
};

std::string repeated(char c, size_t count) { return std::string(count, c); }

// Lines keep at most 255 characters, and a line feed counts as one unless it follows a carriage
// return. In the last case 200 x, one line feed and 54 y make up the 255, and the rest is skipped.
// Some literals are split after \x1a because a hex escape would otherwise take in a following
// letter such as c as another digit.
const std::vector<LineCase> kLineCases = {
    {"carriage return alone", "a\rb\r", {"a", "b"}},
    {"carriage return and line feed", "a\r\nb\r\n", {"a", "b"}},
    {"no line end after the last line", "a\r\nlast", {"a", "last"}},
    {"line feed alone is an ordinary character", "a\nb\nc\n", {"a\nb\nc\n"}},
    {"line feed after a line end starts the next line", "a\r\n\nb\r\n", {"a", "\nb"}},
    {"empty line between two line ends", "a\r\rb\r\n\r\nc", {"a", "", "b", "", "c"}},
    {"empty data is one empty line", "", {""}},
    {"one line end is one empty line", "\r\n", {""}},
    {"Ctrl-Z inside a line ends the data", "ab\x1a" "cd\r\nef\r\n", {"ab"}},
    {"Ctrl-Z after the last line end", "a\r\nb\r\n\x1a" "c\r\n", {"a", "b"}},
    {"Ctrl-Z first", "\x1a" "a\r\n", {""}},
    {"Ctrl-Z right after a carriage return", "a\r\x1a\n", {"a"}},
    {"every other byte is ordinary", std::string("\0\t\x7f\x80\xff,\r", 7), {std::string("\0\t\x7f\x80\xff,", 6)}},
    {"255 characters fit", repeated('x', 255) + "\r\nb", {repeated('x', 255), "b"}},
    {"the 256th character is cut with its line end", repeated('x', 256) + "\r\nb", {repeated('x', 255), "b"}},
    {"a long line is cut and its rest skipped", repeated('x', 254) + "yz" + repeated('w', 900) + "\rb\r",
     {repeated('x', 254) + "y", "b"}},
    {"the line feed after a cut line's end is skipped too", repeated('x', 300) + "\r\n\r\n", {repeated('x', 255), ""}},
    {"Ctrl-Z in the skipped rest ends the data", repeated('x', 300) + "\x1a\rb\r", {repeated('x', 255)}},
    {"line feeds alone make one long line", repeated('x', 200) + "\n" + repeated('y', 200) + "\n",
     {repeated('x', 200) + "\n" + repeated('y', 54)}},
};

// The parameter is the buffer size in bytes, and every line case runs at each size.
class ReaderLines : public ::testing::TestWithParam<size_t> {};

// Tiny buffers put every line end and Ctrl-Z on a refill boundary somewhere.
TEST_P(ReaderLines, SplitsTheDataIntoLines) {
  for (const LineCase& test : kLineCases) EXPECT_EQ(readAllLines(test.bytes, GetParam()), test.lines) << test.what;
}

INSTANTIATE_TEST_SUITE_P(BufferSizes, ReaderLines, ::testing::Values(1, 2, 3, 7, 256, kReaderBufferSize),
                         ::testing::PrintToStringParamName());

TEST(CatalogueReader, AtTheEndReadsEmptyLinesAndConsumesNothing) {
  MemorySource source("a\r\n\x1a" "b\r\n");
  CatalogueReader reader(source, 2);
  EXPECT_FALSE(atCatalogueEnd(reader));
  // Asks twice on purpose: looking for the end must not use up any of the line that is read next.
  EXPECT_FALSE(atCatalogueEnd(reader));
  EXPECT_EQ(readCatalogueLine(reader), "a");
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(atCatalogueEnd(reader));
    // The b behind the Ctrl-Z must not appear, however often the reader is asked. The end holds
    // once it has been reached.
    EXPECT_EQ(readCatalogueLine(reader), "");
  }
  EXPECT_FALSE(reader.readFailure());
}

// Hands out its bytes a few at a time and then fails the way a disk does.
class FailingSource final : public ByteSource {
 public:
  explicit FailingSource(std::string_view bytes) : rest_(bytes) {}
  Result<size_t> readSome(std::span<char> buffer) override {
    if (rest_.empty()) return systemFailure("", EIO);
    // At most three bytes a call, so the text below arrives as a CR LF, then bcd, then ef, and the
    // call after that fails. The 3 is a size_t because std::min over a list needs all its values
    // to have one type.
    const size_t count = std::min({buffer.size(), rest_.size(), size_t{3}});
    std::copy_n(rest_.data(), count, buffer.data());
    rest_.remove_prefix(count);
    return count;
  }

 private:
  // Only a view: the bytes passed in must outlive the source, as a string literal does.
  std::string_view rest_;
};

TEST(CatalogueReader, AReadErrorEndsTheDataAndIsKept) {
  FailingSource source("a\r\nbcdef");
  CatalogueReader reader(source);
  // What was read before the error still counts, so the unfinished bcdef is given as a line.
  EXPECT_EQ(readAllLines(reader), (Lines{"a", "bcdef"}));
  ASSERT_TRUE(reader.readFailure());
  EXPECT_EQ(reader.readFailure()->reason, std::strerror(EIO));
}

TEST(CatalogueReader, ReadsFilesLikeMemory) {
  const ScratchFolder folder;
  std::string bytes;
  Lines expected;
  for (int i = 0; i < 20000; ++i) {
    expected.push_back(std::to_string(i) + ",1,2,Star " + std::to_string(i) + ",k0v,0.5");
    // Every third line ends in a carriage return alone, so both kinds of line end are mixed within
    // one file and fall at many places in the buffer.
    bytes += expected.back() + (i % 3 == 0 ? "\r" : "\r\n");
  }
  bytes += repeated('q', 100000);  // a last line without a line end, longer than a buffer
  expected.push_back(repeated('q', 255));
  folder.write("lines.dat", bytes);
  FileSource source(folder / "lines.dat");
  ASSERT_TRUE(source.opened());
  CatalogueReader reader(source);
  EXPECT_EQ(readAllLines(reader), expected);
  // An ordinary end of file must not be taken for a read error.
  EXPECT_FALSE(reader.readFailure());
}

TEST(CatalogueReader, FileSourceReportsWhyItCannotRead) {
  const ScratchFolder folder;
  const Result<void> absent = FileSource(folder / "absent.dat").opened();
  ASSERT_FALSE(absent);
  EXPECT_EQ(absent.failure().reason, std::strerror(ENOENT));
  FileSource directory(folder.path());
  // Opening a directory for reading succeeds on POSIX systems and only the read fails, with
  // EISDIR. The error therefore shows up in the reader and not here, after the single empty line
  // that data without bytes gives.
  ASSERT_TRUE(directory.opened());
  CatalogueReader reader(directory);
  EXPECT_EQ(readAllLines(reader), Lines{""});
  ASSERT_TRUE(reader.readFailure());
  EXPECT_EQ(reader.readFailure()->reason, std::strerror(EISDIR));
}

}  // namespace
