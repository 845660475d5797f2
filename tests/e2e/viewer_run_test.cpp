// Whole runs of the program through the recorder: start-up, frames, page swaps and the ways out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

// The lines of a trace that belong to the frame loop itself, leaving out what the view draws.
std::vector<std::string> loopLines(const std::string& trace) {
  std::vector<std::string> kept;
  for (const std::string& line : splitLines(trace)) {
    const bool drawing = line.rfind("putPixel", 0) == 0 || line.rfind("setColour", 0) == 0 ||
                         line.rfind("drawRectangle", 0) == 0 || line.rfind("drawText", 0) == 0;
    if (!drawing) kept.push_back(line);
  }
  return kept;
}

long countLines(const std::string& trace, const std::string& line) {
  const std::vector<std::string> lines = splitLines(trace);
  return std::count(lines.begin(), lines.end(), line);
}

class ViewerRun : public ::testing::Test {
 protected:
  void SetUp() override { folder.write("vintelso.dat", "1,2,3,Tarsel B,m4v,0\r\n"); }
  ScratchFolder folder;
};

TEST_F(ViewerRun, EscRunsStartUpOneFrameAndShutDownInOrder) {
  const ProcessResult run = traceRun(folder, "esc");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> expected{
      "openDisplay ok", "setVisualPage 1", "setActivePage 0",                  // start-up
      "clearActivePage", "setVisualPage 0", "setActivePage 1",                 // frame 1 and its swap
      "closeDisplay", "restoreTextScreen"};                                    // shut-down
  EXPECT_EQ(loopLines(run.out), expected);
}

TEST_F(ViewerRun, PagesAlternateEveryFrame) {
  const ProcessResult run = traceRun(folder, "", {"--frames", "4"});
  EXPECT_EQ(run.exitStatus, 0);
  const std::vector<std::string> expected{
      "openDisplay ok",  "setVisualPage 1", "setActivePage 0",
      "clearActivePage", "setVisualPage 0", "setActivePage 1",  // frame 1 drawn on page 0
      "clearActivePage", "setVisualPage 1", "setActivePage 0",  // frame 2 on page 1
      "clearActivePage", "setVisualPage 0", "setActivePage 1",
      "clearActivePage", "setVisualPage 1", "setActivePage 0",
      "closeDisplay",    "restoreTextScreen"};
  EXPECT_EQ(loopLines(run.out), expected);
}

TEST_F(ViewerRun, EscEndsTheRunWithKeysStillQueued) {
  const ProcessResult run = traceRun(folder, "esc x y z space esc");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(countLines(run.out, "clearActivePage"), 1);
  EXPECT_EQ(countLines(run.out, "closeDisplay"), 1);
}

TEST_F(ViewerRun, NoFrameIsDrawnAfterTheOneOnViewWhenEscWasRead) {
  const ProcessResult run = traceRun(folder, "@3 esc");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(countLines(run.out, "clearActivePage"), 3);
}

// The Esc of --frames waits only behind the scan code of a prefix read in the same command, so the run
// has exactly N frames: also after a scan code of 0, or a prefix read with nothing behind it.
TEST_F(ViewerRun, FramesNDrawsNFramesWhateverTheScriptHolds) {
  for (const char* keys : {"0 0 x", "0 @2 y", "up x", "0"}) {
    const ProcessResult run = traceRun(folder, keys, {"--frames", "2"});
    EXPECT_EQ(run.exitStatus, 0) << keys;
    EXPECT_EQ(countLines(run.out, "clearActivePage"), 2) << keys;
  }
}

// The key script is not typing: a batch of any length reaches the program whole, one key a frame.
TEST_F(ViewerRun, ALongBatchOfTheScriptArrivesWhole) {
  std::string keys;
  for (int key = 0; key < 100; ++key) keys += "x ";
  const ProcessResult run = traceRun(folder, keys + "esc");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(countLines(run.out, "clearActivePage"), 101);
}

TEST_F(ViewerRun, BreakEndsWith255AndCaretCWithoutShutDown) {
  const ProcessResult run = traceRun(folder, "x y @2 break a b c");
  EXPECT_EQ(run.exitStatus, 255);
  EXPECT_EQ(countLines(run.out, "clearActivePage"), 2);
  EXPECT_EQ(countLines(run.out, "closeDisplay"), 0);
  EXPECT_EQ(countLines(run.out, "restoreTextScreen"), 0);
  ASSERT_GE(run.out.size(), 3u);
  EXPECT_EQ(run.out.substr(run.out.size() - 3), "^C\n");
}

TEST_F(ViewerRun, AFailedDisplayEndsSilentlyWithoutReadingTheCatalogue) {
  // A catalogue that cannot be read would end the run with status 1 if it were opened.
  ScratchFolder unreadable;
  std::filesystem::create_directory(unreadable / "vintelso.dat");
  const ProcessResult run = traceRun(unreadable, "esc", {"--no-display"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out, "openDisplay fail\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(ViewerRun, TheScriptRunningOutWhileIdleEndsWith3AndNothingShutDown) {
  const ProcessResult run = traceRun(folder, "space", {"--frames", "50"});
  EXPECT_EQ(run.exitStatus, 3);
  EXPECT_EQ(run.err, "key script ended\n");
  EXPECT_EQ(countLines(run.out, "clearActivePage"), 2);
  EXPECT_EQ(countLines(run.out, "closeDisplay"), 0);
}

TEST_F(ViewerRun, PngPerSwapAndScreenshotAtClose) {
  const ProcessResult run =
      runRecorder(folder.path(), {"--frames", "2", "--png", folder.path().string(), "--screenshot",
                                  (folder / "last.png").string()});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(readPagePng(folder / "frame-000001.png"));
  EXPECT_TRUE(readPagePng(folder / "frame-000002.png"));
  EXPECT_FALSE(std::filesystem::exists(folder / "frame-000003.png"));
  EXPECT_EQ(readPagePng(folder / "last.png"), readPagePng(folder / "frame-000002.png"));
}

TEST_F(ViewerRun, BadOptionsAndScriptsExitWith2) {
  EXPECT_EQ(runRecorder(folder.path(), {"--bogus"}).exitStatus, 2);
  EXPECT_EQ(traceRun(folder, "x nosuchkey").exitStatus, 2);
  EXPECT_EQ(traceRun(folder, "256").exitStatus, 2);
  EXPECT_EQ(runRecorder(folder.path(), {"--keys", (folder / "absent").string()}).exitStatus, 2);
}

TEST(Viewer, WithoutADisplayEndsSilentlyWithStatus0) {
  ScratchFolder folder;
  // No graphical session and no terminal: the viewer has nowhere to show itself.
  const ProcessResult run = runProgram("/usr/bin/env", {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                                                       "QUENDARILUMEN_DISPLAY=", QUENDARILUMEN_VIEWER}, folder.path());
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
}

// SDL2 and the libraries it brings are loaded only where a window may open: a start without a
// graphical session does without them, and a start that tries the window finds its module.
TEST(Viewer, LoadsTheWindowOnlyWhereAWindowMayOpen) {
  ScratchFolder folder;
  const auto run = [&folder](std::vector<std::string> arguments) {
    // The dynamic loader names every library it loads on standard error.
    arguments.insert(arguments.begin(), {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER", "LD_DEBUG=libs"});
    // What the desktop's libraries keep until the end is no leak of the viewer's.
    const std::string suppressions = sourcePath("tests/window/lsan-system-libraries.supp").string();
    arguments.push_back("LSAN_OPTIONS=suppressions=" + suppressions + ":print_suppressions=0");
    arguments.push_back(QUENDARILUMEN_VIEWER);
    return runProgram("/usr/bin/env", arguments, folder.path());
  };
  const ProcessResult noSession = run({"QUENDARILUMEN_DISPLAY="});
  EXPECT_EQ(noSession.exitStatus, 0);
  EXPECT_EQ(noSession.err.find("libSDL2"), std::string::npos);
  if (!QUENDARILUMEN_WINDOW_MODULE_BUILT) GTEST_SKIP() << "built without the window";
  // No X server answers there, so the window does not open, and nothing is said of it.
  const ProcessResult tried = run({"QUENDARILUMEN_DISPLAY=window", "DISPLAY=:99999"});
  EXPECT_EQ(tried.exitStatus, 0);
  EXPECT_NE(tried.err.find("libSDL2"), std::string::npos);
  EXPECT_EQ(tried.err.find("quendarilumen:"), std::string::npos) << tried.err;
}

}  // namespace
