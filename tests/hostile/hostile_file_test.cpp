// Hostile catalogues and command lines, end to end through the recorder: each run either draws a sane
// frame and shuts down in order, or fails with the one "cannot read" line. Big files are made here.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using Lines = std::vector<std::string>;

// A literal with its NUL bytes, all but the terminating one.
template <size_t N>
std::string withNuls(const char (&text)[N]) {
  return std::string(text, N - 1);
}

std::string bytesFrom(int first, int last, std::string_view leaveOut = "") {
  std::string bytes;
  for (int code = first; code <= last; ++code)
    if (leaveOut.find(static_cast<char>(code)) == std::string_view::npos) bytes += static_cast<char>(code);
  return bytes;
}

struct MeasuredRun {
  int exitStatus = -1;
  long peakKilobytes = 0;  // the recorder's own peak resident set
  std::string trace;
  std::string err;
};

// The recorder with "--keys keys.txt --trace trace.txt" and the words.
MeasuredRun runMeasured(const ScratchFolder& folder, std::string_view keys, std::vector<std::string> words = {}) {
  folder.write("keys.txt", keys);
  std::vector<std::string> arguments{"--keys", "keys.txt", "--trace", "trace.txt"};
  arguments.insert(arguments.end(), words.begin(), words.end());
  const ProcessResult result = runRecorder(folder.path(), arguments);
  return {result.exitStatus, result.peakKilobytes, folder.read("trace.txt"), result.err};
}

// Opened, drew, swapped pages and shut down in order, with no word on stderr.
void expectSaneRun(const MeasuredRun& run) {
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  const Lines lines = splitLines(run.trace);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "openDisplay ok");
  EXPECT_EQ(Lines(lines.end() - 2, lines.end()), (Lines{"closeDisplay", "restoreTextScreen"}));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "setVisualPage 0"), lines.end()) << "no page swap";
}

bool traceHas(const MeasuredRun& run, const std::string& line) {
  const Lines lines = splitLines(run.trace);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

long countStartingWith(const std::string& trace, std::string_view prefix) {
  const Lines lines = splitLines(trace);
  return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with(prefix); });
}

// A gigabyte line costs no disk: the file is a short head, a hole of NUL bytes (ordinary characters) and
// a second line after it. The cut to 255 characters happens while reading, so memory stays small.
TEST(HostileFile, AGigabyteLineIsCutWhileReadingAndTheLineAfterItLoads) {
  const ScratchFolder folder;
  const std::string path = (folder / "vintelso.dat").string();
  constexpr off_t kGigabyte = off_t{1} << 30;
  const std::string head = "1.5,-2,0.25,Long Line Star,g2v,";
  const std::string tail = "\r\n3,0,0,After,k,0\r\n";
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  ASSERT_EQ(::write(file, head.data(), head.size()), static_cast<ssize_t>(head.size()));
  ASSERT_EQ(::ftruncate(file, kGigabyte), 0);
  ASSERT_EQ(::pwrite(file, tail.data(), tail.size(), kGigabyte), static_cast<ssize_t>(tail.size()));
  ASSERT_EQ(::close(file), 0);

  const MeasuredRun run = runMeasured(folder, "esc", {"1", "2"});
  expectSaneRun(run);
  EXPECT_TRUE(traceHas(run, "drawText 400 80 \"Long Line Star\""));
  EXPECT_TRUE(traceHas(run, "drawText 420 90 \"G2 V\""));
  EXPECT_TRUE(traceHas(run, "drawText 400 260 \"After\""));
  EXPECT_TRUE(traceHas(run, "drawText 480 185 \"  2.5\""));  // from (1.5, -2, 0.25) to (3, 0, 0)
  RecordProperty("peakKilobytes", static_cast<int>(run.peakKilobytes));
  EXPECT_LT(run.peakKilobytes, 64 * 1024) << "a memory bound: the line must not be held whole";
}

// 65,535 entries load; line 65,536 and later are not read, and nothing wraps the 16-bit count.
TEST(HostileFile, AHundredThousandLinesLoadTheFirst65535) {
  const ScratchFolder folder;
  std::string text;
  for (int line = 1; line <= 100000; ++line) {
    if (line == 65535)
      text += "10,0,0,Last loaded,k,0\r\n";  // drawn at column 260
    else if (line == 65536)
      text += "-10,0,0,First left out,k,0\r\n";  // would be drawn at column 180
    else
      text += "0,0,0,Star " + std::to_string(line) + ",g2v,0\r\n";
  }
  folder.write("vintelso.dat", text);

  const MeasuredRun run = runMeasured(folder, "esc");
  expectSaneRun(run);
  // One pixel an entry, and one more in each of the two selection markers.
  EXPECT_EQ(countStartingWith(run.trace, "putPixel "), 65535 + 2);
  EXPECT_TRUE(traceHas(run, "putPixel 260 175 15"));
  EXPECT_EQ(countStartingWith(run.trace, "putPixel 180 175"), 0);
  EXPECT_TRUE(traceHas(run, "drawText 400 260 \"Star 76\""));
}

struct ByteCase {
  const char* label;
  std::string catalogue;
  std::vector<std::string> words;
  Lines expectedTrace;  // lines the trace must hold
};

void PrintTo(const ByteCase& c, std::ostream* out) { *out << c.label; }

class HostileBytes : public testing::TestWithParam<ByteCase> {};

TEST_P(HostileBytes, DrawASaneFrame) {
  const ScratchFolder folder;
  folder.write("vintelso.dat", GetParam().catalogue);
  const MeasuredRun run = runMeasured(folder, "esc", GetParam().words);
  expectSaneRun(run);
  for (const std::string& line : GetParam().expectedTrace) EXPECT_TRUE(traceHas(run, line)) << line;
}

// Every byte but CR and Ctrl-Z, with the comma, as one line: field 1 runs to the comma, field 2 is all
// the rest, so the name is empty and the label a single blank.
const std::string kEveryByte = bytesFrom(0, 255, std::string_view("\r\x1a", 2));

INSTANTIATE_TEST_SUITE_P(
    Catalogues, HostileBytes,
    testing::Values(
        ByteCase{"NulAndHighBytesInEveryField",
                 withNuls("\0" "1,2\x80,\xff,\0\x80\xfe\xff" "abc,\0z\xe9,\0") + "\r\n" + kEveryByte + "\r\n",
                 {"1", "2"},
                 {"putPixel 220 175 15", "drawText 400 80 \"\\x00\\x80\\xfe\\xffabc\"",
                  "drawText 420 90 \"\\x00Z \\xe9\"", "drawText 400 260 \"\"", "drawText 420 270 \" \"",
                  "drawText 480 185 \"  0.0\""}},
        ByteCase{"NamesAndLabelsOfControlBytes",
                 catalogueText({"0,0,0," + bytesFrom(1, 31, std::string_view("\r\x1a,", 3)) + "\x7f,\x1b\x07\x08,0",
                            "\n\n1,0,0,\t\n\f,\x01,0"}),
                 {"1", "2"},
                 {"drawText 400 80 \"\\x01\\x02\\x03\\x04\\x05\\x06\\x07\\x08\\x09\\x0a\\x0b\\x0c\\x0e\\x0f\\x10"
                  "\\x11\\x12\\x13\\x14\\x15\\x16\\x17\\x18\\x19\\x1b\\x1c\\x1d\\x1e\\x1f\\x7f\"",
                  "drawText 420 90 \"\\x1b\\x07 \\x08\"", "drawText 400 260 \"\\x09\\x0a\\x0c\"",
                  "drawText 420 270 \"\\x01 \"", "drawText 480 185 \"  0.0\""}},
        // Too small gives the nearest double (a zero, or the least subnormal); too large is malformed
        // and gives 0 without touching the other fields of its line.
        ByteCase{"NumbersAtTheEdgesOfDoublePrecision",
                 catalogueText({"1e-400,-1e-400,4.9e-324,Tiny,k,1e309", "3,1e309,-1e309,Too large,k,1e-400",
                            "0,-1e308,1e308,Huge,k,-1e308", "4.9e-324,0,0,Least,k,4.9e-324"}),
                 {"1", "2"},
                 {"drawText 400 80 \"Tiny\"", "drawText 400 260 \"Too large\"", "drawText 480 185 \"  3.0\"",
                  "putPixel 232 175 13"}},
        ByteCase{"SubnormalDistancesShowAsZero", catalogueText({"1e-400,0,0,A,k,0", "4.9e-324,-4.9e-324,0,B,k,0"}),
                 {"1", "2"}, {"drawText 480 185 \"  0.0\""}}),
    [](const testing::TestParamInfo<ByteCase>& info) { return info.param.label; });

// Huge and infinite positions through several frames of every turn: the truncations of the view must
// take them without a fault.
TEST(HostileFile, HugePositionsTurnThroughManyFrames) {
  const ScratchFolder folder;
  folder.write("vintelso.dat", catalogueText({"0,-1e308,1e308,Huge,k,-1e308", "2.5e307,-2.5e307,1e300,Vast,k,0",
                                          "-1e300,1e-300,-4.9e-324,Odd,k,0"}));
  const MeasuredRun run = runMeasured(folder, "x x x z z y y y @1 X @2 Z @3 X Y @6 esc");
  expectSaneRun(run);
  EXPECT_GE(countStartingWith(run.trace, "clearActivePage"), 7);
}

struct FailureCase {
  const char* label;
  void (*make)(const ScratchFolder& folder);
  std::string reason;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.label; }

class UnreadableCatalogue : public testing::TestWithParam<FailureCase> {};

// A directory and a file without read permission are in the catalogue tests; these reach the same
// error through links.
TEST_P(UnreadableCatalogue, FailsWithTheOneError) {
  const ScratchFolder folder;
  GetParam().make(folder);
  const MeasuredRun run = runMeasured(folder, "esc");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(splitLines(run.trace), (Lines{"openDisplay ok", "closeDisplay", "restoreTextScreen"}));
  EXPECT_EQ(run.err, "quendarilumen: cannot read vintelso.dat: " + GetParam().reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Links, UnreadableCatalogue,
    testing::Values(FailureCase{"LinkToADirectory",
                                [](const ScratchFolder& folder) {
                                  std::filesystem::create_directory(folder / "stars");
                                  std::filesystem::create_directory_symlink("stars", folder / "vintelso.dat");
                                },
                                "Is a directory"},
                    FailureCase{"DanglingLink",
                                [](const ScratchFolder& folder) {
                                  std::filesystem::create_symlink("nowhere.dat", folder / "vintelso.dat");
                                },
                                "No such file or directory"},
                    FailureCase{"LinkLoop",
                                [](const ScratchFolder& folder) {
                                  std::filesystem::create_symlink("vintelso.dat", folder / "vintelso.dat");
                                },
                                "Too many levels of symbolic links"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.label; });

// Numbers that overflow 32 bits on the way must not wrap back into 1..749 (2^32 + 300, 2^32 + 10).
TEST(HostileWords, NumbersPast32BitsLeaveTheDefaults) {
  const ScratchFolder folder;
  folder.write("vintelso.dat", catalogueText({"0,0,0,Sol,g2v,0"}));
  const MeasuredRun run = runMeasured(folder, "esc", {"4294967596", "4294967306"});
  expectSaneRun(run);
  EXPECT_TRUE(traceHas(run, "drawText 448 100 \"1\""));
  EXPECT_TRUE(traceHas(run, "drawText 448 280 \"76\""));
}

}  // namespace
