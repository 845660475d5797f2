// The recorder's own files: a key script or an output it cannot use ends the run with one line on
// standard error and a status that says so, never a crash, a partial file or a silent 0.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

constexpr const char* kCatalogue = "1,2,3,Tarsel B,m4v,0\r\n";

// Runs the recorder through a shell that first carries out setup (a limit, a closed descriptor).
ProcessResult recorderAfter(const ScratchFolder& folder, const std::string& setup, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"-c", setup + "; exec \"$0\" \"$@\"", QUENDARILUMEN_RECORDER});
  return runProgram("/bin/sh", arguments, folder.path());
}

struct OutputFailure {
  const char* name;
  std::vector<std::string> arguments;  // "FOLDER" stands for the scratch folder
  int exitStatus;
  const char* message;  // the one line on standard error, after "quendarilumen-record: "
};

void PrintTo(const OutputFailure& failure, std::ostream* out) { *out << failure.name; }

class RecorderFileFailure : public ::testing::TestWithParam<OutputFailure> {};

TEST_P(RecorderFileFailure, EndsWithOneLineAndItsOwnStatus) {
  const ScratchFolder folder;
  folder.write("vintelso.dat", kCatalogue);
  std::filesystem::create_directory(folder / "sub");
  std::vector<std::string> arguments;
  for (const std::string& argument : GetParam().arguments)
    arguments.push_back(argument == "FOLDER" ? folder.path().string() : argument);
  const ProcessResult run = runRecorder(folder.path(), arguments);
  EXPECT_EQ(run.exitStatus, GetParam().exitStatus);
  EXPECT_EQ(run.err, std::string("quendarilumen-record: ") + GetParam().message + "\n");
  EXPECT_EQ(folder.read("vintelso.dat"), kCatalogue);
}

INSTANTIATE_TEST_SUITE_P(Table, RecorderFileFailure, ::testing::Values(
    OutputFailure{"TraceInAMissingFolder", {"--frames", "1", "--trace", "none/t.txt"}, 2,
                  "cannot write trace none/t.txt: No such file or directory"},
    OutputFailure{"TraceIsAFolder", {"--frames", "1", "--trace", "sub"}, 2, "cannot write trace sub: Is a directory"},
    OutputFailure{"TraceOverTheCatalogue", {"--frames", "1", "--trace", "./vintelso.dat"}, 2,
                  "will not write over the catalogue ./vintelso.dat"},
    OutputFailure{"ScreenshotOverTheCatalogue", {"--frames", "1", "--screenshot", "sub/../vintelso.dat"}, 2,
                  "will not write over the catalogue sub/../vintelso.dat"},
    OutputFailure{"GifOverTheCatalogue", {"--frames", "1", "--gif", "vintelso.dat"}, 2,
                  "will not write over the catalogue vintelso.dat"},
    OutputFailure{"GifInAMissingFolder", {"--frames", "1", "--gif", "none/a.gif"}, 1,
                  "none/a.gif: No such file or directory"},
    OutputFailure{"GifOnAFullDevice", {"--frames", "1", "--gif", "/dev/full"}, 1, "/dev/full: No space left on device"},
    OutputFailure{"TraceOnAFullDevice", {"--frames", "3", "--trace", "/dev/full"}, 1,
                  "cannot write trace /dev/full: No space left on device"},
    OutputFailure{"ScreenshotOnAFullDevice", {"--frames", "1", "--screenshot", "/dev/full"}, 1,
                  "/dev/full: No space left on device"},
    OutputFailure{"KeyScriptMissing", {"--keys", "none"}, 2, "cannot read key script none: No such file or directory"},
    OutputFailure{"KeyScriptIsAFolder", {"--keys", "sub"}, 2, "cannot read key script sub: Is a directory"},
    OutputFailure{"KeyScriptUnreadable", {"--keys", "/proc/self/mem"}, 2,
                  "cannot read key script /proc/self/mem: Input/output error"},
    OutputFailure{"KeyScriptEndless", {"--keys", "/dev/zero"}, 2, "cannot read key script /dev/zero: larger than 4 MB"}),
    [](const auto& info) { return std::string(info.param.name); });

// One write refused in the middle of the trace (the disk full for a moment): later writes succeed,
// but the trace has a hole, so the run must not pass for a good one.
TEST(RecorderFiles, AWriteErrorInTheMiddleOfTheTraceEndsWith1) {
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  const ScratchFolder folder;
  // Frames of the bundled catalogue make a trace of many buffers, so the third write lies inside it.
  std::filesystem::copy_file(sourcePath("data/vintelso.dat"), folder / "vintelso.dat");
  // Only writes to the trace count (-P), and LeakSanitizer, which cannot run under ptrace, stays off.
  const ProcessResult run = runProgram(
      "/usr/bin/env", {"ASAN_OPTIONS=detect_leaks=0", "/usr/bin/strace", "-f", "-o", "/dev/null", "-P",
                       (folder / "t.txt").string(), "-e", "trace=write", "-e", "inject=write:error=ENOSPC:when=3",
                       QUENDARILUMEN_RECORDER, "--frames", "3", "--trace", "t.txt"},
      folder.path());
  if (run.exitStatus != 0 && run.err.find("ptrace") != std::string::npos) GTEST_SKIP() << "no ptrace here: " << run.err;
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "quendarilumen-record: cannot write trace t.txt: No space left on device\n");
}

// A picture cut short by the file size limit is removed, and libpng says nothing of its own.
TEST(RecorderFiles, APictureThatCannotBeWrittenWholeIsRemoved) {
  const ScratchFolder folder;
  folder.write("vintelso.dat", kCatalogue);
  const ProcessResult run =
      recorderAfter(folder, "trap '' XFSZ; ulimit -f 2", {"--frames", "1", "--screenshot", "shot.png"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "quendarilumen-record: shot.png: File too large\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "shot.png"));
}

// With standard output closed, the trace file must not take its descriptor and receive the "^C".
TEST(RecorderFiles, AClosedStandardOutputLeavesTheTraceItsOwn) {
  const ScratchFolder folder;
  folder.write("vintelso.dat", kCatalogue);
  folder.write("keys.txt", "@1 break");
  const ProcessResult run = recorderAfter(folder, "exec >&-", {"--keys", "keys.txt", "--trace", "t.txt"});
  EXPECT_EQ(run.exitStatus, 255);
  const std::vector<std::string> lines = splitLines(folder.read("t.txt"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "openDisplay ok");
  EXPECT_EQ(lines.back(), "setActivePage 1");
  EXPECT_EQ(folder.read("t.txt").find("^C"), std::string::npos);
}

}  // namespace
