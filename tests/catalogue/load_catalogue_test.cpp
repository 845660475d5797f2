/*
 * Checks how catalogue bytes become numbered star entries, and how a load fails. Most tests send
 * bytes through loadFromMemory, which runs a CatalogueReader over a MemorySource into a fresh
 * table, and many build those bytes with numberedCatalogue, so that an entry in the wrong place
 * shows by its values. Two byte sources defined here cover what plain bytes cannot: a stream
 * without end and an error after good data. The file tests write into a ScratchFolder first and
 * then load or search by path.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/catalogue_reader.h"
#include "catalogue/load_catalogue.h"
#include "support/memory_source.h"
#include "support/test_support.h"

namespace {

// The load is checked with EXPECT_TRUE because ASSERT_TRUE returns without a value and cannot
// stand in a function that returns a table. After a failed load the caller still gets the table as
// it is.
StarTable loadFromMemory(std::string_view bytes) {
  StarTable table;
  MemorySource source(bytes);
  CatalogueReader reader(source);
  EXPECT_TRUE(fillStarTable(table, reader));
  return table;
}

// Number, sign and name all follow from n. For n = 3 the line is "3,-3,0.5,Star 3,g2v,1", which
// must load as x 12, y -12, z 2, type label "G2 V" and extra 1.
std::string numberedLine(int n) { return std::to_string(n) + ",-" + std::to_string(n) + ",0.5,Star " + std::to_string(n) + ",g2v,1"; }

std::string numberedCatalogue(int lines, std::string_view lineEnd) {
  std::string bytes;
  for (int n = 1; n <= lines; ++n) bytes += numberedLine(n) + std::string(lineEnd);
  return bytes;
}

// A wrong count leaves only this helper, not the calling test, and so keeps entry(n) from being
// asked for numbers that were not loaded.
void expectNumberedEntries(const StarTable& table, int lines) {
  ASSERT_EQ(table.entryCount(), lines);
  for (int n = 1; n <= lines; ++n) {
    const StarEntry& entry = table.entry(n);
    EXPECT_EQ(entry.x, 4.0 * n);
    EXPECT_EQ(entry.y, -4.0 * n);
    EXPECT_EQ(entry.z, 2.0);
    EXPECT_EQ(entry.name.view(), "Star " + std::to_string(n));
    EXPECT_EQ(entry.typeLabel.view(), "G2 V");
    EXPECT_EQ(entry.extra, 1.0);
  }
}

TEST(LoadCatalogue, EntryNFollowsLineNWithOrWithoutALastLineEnd) {
  for (const char* lineEnd : {"\r\n", "\r"}) {
    std::string bytes = numberedCatalogue(5, lineEnd);
    expectNumberedEntries(loadFromMemory(bytes), 5);
    // Without its line end the fifth line must still count, and with it no empty sixth entry may
    // appear.
    bytes.resize(bytes.size() - std::strlen(lineEnd));
    expectNumberedEntries(loadFromMemory(bytes), 5);
    expectNumberedEntries(loadFromMemory(numberedCatalogue(5, lineEnd) + "\x1a" + numberedLine(6)), 5);
  }
  expectNumberedEntries(loadFromMemory(numberedLine(1)), 1);
  expectNumberedEntries(loadFromMemory(numberedCatalogue(2, "\r\n") + numberedLine(3) + "\x1a" ",4"), 3);
}

TEST(LoadCatalogue, ScalesCoordinatesButNotTheExtra) {
  const StarTable table = loadFromMemory("1.5,0,-2,Tarsel B,m4v,-7.25\r\n1e308,-1e308,0.25,Big,k,1e308\r\n");
  ASSERT_EQ(table.entryCount(), 2);
  const StarEntry& tarsel = table.entry(1);
  // The coordinates are multiplied by four: 1.5 gives 6 and -2 gives -8. These values are exact in
  // binary, so no tolerance is needed.
  EXPECT_EQ(tarsel.x, 6.0);
  EXPECT_EQ(tarsel.y, 0.0);
  EXPECT_EQ(tarsel.z, -8.0);
  EXPECT_EQ(tarsel.name.view(), "Tarsel B");
  EXPECT_EQ(tarsel.typeLabel.view(), "M4 V");
  EXPECT_EQ(tarsel.extra, -7.25);
  const StarEntry& big = table.entry(2);  // four times 1e308 is beyond a double
  EXPECT_EQ(big.x, INFINITY);
  EXPECT_EQ(big.y, -INFINITY);
  EXPECT_EQ(big.z, 1.0);
  EXPECT_EQ(big.extra, 1e308);
}

TEST(LoadCatalogue, CutsNamesToThirtyAndTypeLabelsToTen) {
  // 26 letters, a blank and four digits make 31 characters, one more than a name keeps. The first
  // 30 end in "123".
  const std::string name31 = "Abcdefghijklmnopqrstuvwxyz 1234";
  const StarTable table = loadFromMemory("0,0,0," + name31 + ",abcdefghijkl,0\r\n0,0,0," + name31.substr(0, 30) +
                                         ",abcdefgh,0\r\n0,0,0,  ,  ,0\r\n");
  ASSERT_EQ(table.entryCount(), 3);
  EXPECT_EQ(table.entry(1).name.view(), name31.substr(0, 30));
  // The blank put in after the second character counts towards the ten, so only nine of the twelve
  // letters remain.
  EXPECT_EQ(table.entry(1).typeLabel.view(), "AB CDEFGHI");
  EXPECT_EQ(table.entry(2).name.view(), name31.substr(0, 30));
  EXPECT_EQ(table.entry(2).typeLabel.view(), "AB CDEFGH");
  EXPECT_EQ(table.entry(3).name.view(), "  ");
  EXPECT_EQ(table.entry(3).typeLabel.view(), "   ");
}

// Empty and short lines keep their places, so entry numbers still follow the lines of the file.
TEST(LoadCatalogue, EveryLineReadIsAnEntry) {
  // Input without a single byte still counts as one empty line and gives one entry, not an empty
  // table.
  const StarTable empty = loadFromMemory("");
  ASSERT_EQ(empty.entryCount(), 1);
  EXPECT_EQ(empty.entry(1).name.view(), "");
  // The label's blank is added even when there is no type text to split.
  EXPECT_EQ(empty.entry(1).typeLabel.view(), " ");
  EXPECT_EQ(empty.entry(1).x, 0.0);

  // The four lines are a full one, an empty one, one that stops after its third number, and one
  // that begins with a line feed. Only one line feed belongs to the carriage return before it; the
  // second becomes part of the next line.
  const StarTable table = loadFromMemory("1,1,1,A,k,1\r\n\r\n2,2,2\r\n\n3,3,3,C,k,3\r\n");
  ASSERT_EQ(table.entryCount(), 4);
  EXPECT_EQ(table.entry(1).name.view(), "A");
  EXPECT_EQ(table.entry(2).name.view(), "");
  EXPECT_EQ(table.entry(3).x, 8.0);
  EXPECT_EQ(table.entry(3).name.view(), "");
  EXPECT_EQ(table.entry(4).x, 0.0);  // its first number starts with the stray line feed
  EXPECT_EQ(table.entry(4).name.view(), "C");
}

// An endless stream of lines: the load stops once the count is full instead of wrapping it.
class EndlessLines final : public ByteSource {
 public:
  Result<size_t> readSome(std::span<char> buffer) override {
    // The position runs on from call to call, so the lines join up whatever the size of the
    // buffer. A count of 0 would mean the end, and a buffer with room never gets it.
    for (char& byte : buffer) byte = kLine[position_++ % kLine.size()];
    return buffer.size();
  }

 private:
  static constexpr std::string_view kLine = "1,2,3,Far,k1v,0\r\n";
  size_t position_ = 0;
};

TEST(LoadCatalogue, StopsAtTheLargestCount) {
  StarTable table;
  EndlessLines source;
  CatalogueReader reader(source);
  EXPECT_TRUE(fillStarTable(table, reader));
  EXPECT_EQ(table.entryCount(), kMaxEntries);
  EXPECT_EQ(table.entry(kMaxEntries).name.view(), "Far");

  expectNumberedEntries(loadFromMemory(numberedCatalogue(65535, "\r\n") + numberedLine(65536)), 65535);
}

TEST(StarTable, HandsOutOnlyLoadedEntries) {
  StarTable table = loadFromMemory(numberedCatalogue(3, "\r\n"));
  // 0 and 4 lie just outside the loaded range of 1 to 3.
  for (const long number : {-1L, 0L, 4L, 749L, 65536L, 100000L}) {
    EXPECT_FALSE(table.holds(number)) << number;
    EXPECT_EQ(table.find(number), nullptr) << number;
  }
  for (const long number : {1L, 3L}) {
    ASSERT_TRUE(table.holds(number));
    EXPECT_EQ(table.find(number), &table.entry(number));
  }
  EXPECT_EQ(table.entries().size(), 3u);
  releaseStarTable(table);
  EXPECT_EQ(table.entryCount(), 0);
  EXPECT_FALSE(table.holds(1));
}

// Hands on its bytes as they are, then reports EIO where the MemorySource would report the end
// with a count of 0.
class FailingAfter final : public ByteSource {
 public:
  explicit FailingAfter(std::string_view bytes) : bytes_(bytes) {}
  Result<size_t> readSome(std::span<char> buffer) override {
    const Result<size_t> outcome = bytes_.readSome(buffer);
    if (*outcome == 0) return systemFailure("", EIO);
    return outcome;
  }

 private:
  MemorySource bytes_;
};

TEST(LoadCatalogue, AReadErrorLeavesNoPartialTable) {
  // The thousand lines make 28679 bytes, so many good lines come before the error. The count of 0
  // at the end shows that none of them stays in the table.
  const std::string bytes = numberedCatalogue(1000, "\r\n");
  FailingAfter source(bytes);
  StarTable table;
  CatalogueReader reader(source, 4096);
  const Result<void> filled = fillStarTable(table, reader);
  ASSERT_FALSE(filled);
  EXPECT_EQ(filled.failure().reason, std::strerror(EIO));
  EXPECT_EQ(table.entryCount(), 0);
}

TEST(LoadCatalogueFile, ReadsTheFileAtThePath) {
  const ScratchFolder folder;
  folder.write("stars.dat", numberedCatalogue(700, "\r\n") + "\x1a");
  StarTable table;
  const Result<void> loaded = loadCatalogueFile(table, folder / "stars.dat");
  ASSERT_TRUE(loaded) << loaded.failure().text();
  expectNumberedEntries(table, 700);
}

TEST(LoadCatalogueFile, NamesTheFileAndTheReasonWhenItCannotBeRead) {
  const ScratchFolder folder;
  StarTable table;
  const Result<void> missing = loadCatalogueFile(table, folder / "vintelso.dat");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.failure().subject, (folder / "vintelso.dat").string());
  EXPECT_EQ(missing.failure().reason, "No such file or directory");

  // Linux lets a directory be opened for reading and refuses only the read itself, so this reason
  // differs from that of a path that is absent.
  const Result<void> directory = loadCatalogueFile(table, folder.path());
  ASSERT_FALSE(directory);
  EXPECT_EQ(directory.failure().reason, "Is a directory");
  EXPECT_EQ(table.entryCount(), 0);
}

TEST(LoadCatalogueFile, FailsOnAFileWithoutReadPermission) {
  const ScratchFolder folder;
  folder.write("vintelso.dat", "1,2,3,Sol,g2v,0\r\n");
  ASSERT_EQ(chmod((folder / "vintelso.dat").c_str(), 0), 0);
  // Root reads files whatever their permission bits say. The object therefore has to exist before
  // the load and outlive it.
  const WithoutRootFileAccess unprivileged;
  if (!unprivileged.inForce()) GTEST_SKIP() << "running as root, which may not give up reading every file here";
  StarTable table;
  const Result<void> loaded = loadCatalogueFile(table, folder / "vintelso.dat");
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.failure().reason, "Permission denied");
}

TEST(FindCatalogue, MatchesTheNameIgnoringCaseOnly) {
  const ScratchFolder folder;
  EXPECT_EQ(findCatalogueIgnoringCase(folder.path()), std::nullopt);
  for (const char* near : {"vintelso.dat.bak", "vintelso.da", "VINTELSO_DAT", "xvintelso.dat"}) folder.write(near, "");
  EXPECT_EQ(findCatalogueIgnoringCase(folder.path()), std::nullopt);
  folder.write("Vintelso.Dat", "");
  EXPECT_EQ(findCatalogueIgnoringCase(folder.path()), "Vintelso.Dat");
  // Two names now match, which takes a file system that tells case apart. The one in capitals is
  // wanted.
  folder.write("VINTELSO.DAT", "");
  EXPECT_EQ(findCatalogueIgnoringCase(folder.path()), "VINTELSO.DAT");
  EXPECT_EQ(findCatalogueIgnoringCase(folder / "absent"), std::nullopt);
}

TEST(BundledCatalogue, Holds749StarsTheSunFirst) {
  const std::filesystem::path path = sourcePath("data/vintelso.dat");
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no data/vintelso.dat yet";
  StarTable table;
  const Result<void> loaded = loadCatalogueFile(table, path);
  ASSERT_TRUE(loaded) << loaded.failure().text();
  EXPECT_EQ(table.entryCount(), 749);
  EXPECT_EQ(table.entry(1).name.view(), "Sun");
  EXPECT_EQ(table.entry(1).x, 0.0);
  EXPECT_EQ(table.entry(1).y, 0.0);
  EXPECT_EQ(table.entry(1).z, 0.0);
}

}  // namespace
