// The viewer in a real window, in its own Xvfb server: keys typed through xdotool, the window read
// back with ImageMagick's import and compared, page pixel by page pixel, with the recorder's pages.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "backends/common/page_scaling.h"
#include "support/test_support.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kPatience = 15s;

// Every star lies within 300 map units of the origin, so each is in a depth band at any angles and
// no colour carries over from the frames before: a frame depends only on the angles, speeds and
// selections, however many frames the window drew before it.
constexpr const char* kCatalogue =
    "0,0,0,Sol,g2v,0\r\n"
    "30,10,-20,Aldra,k1iii,1\r\n"
    "-25,15,30,Bexil,m3v,2\r\n"
    "12,-35,8,Corvane,a0v,3\r\n"
    "-38,-12,-25,Dunmar,f5iv,4\r\n"
    "5,28,-36,Essik,b9v,5\r\n"
    "-10,-30,-30,Fenlow,g8iii,6\r\n"
    "36,-20,25,Garrow,k5v,7\r\n"
    "-30,35,-5,Hesta,m0iii,8\r\n"
    "20,20,35,Ilvane,a7v,9\r\n";

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0) return true;
  return false;
}

std::vector<char*> argumentVector(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return argv;
}

// A child process that is ended (by its own id) and reaped if the test leaves it running: asked
// first, so that an X server takes its lock file and socket with it, and killed if it stays.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (pid_ <= 0 || exitStatus()) return;
    kill(pid_, SIGTERM);
    if (waitForExit(5s)) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }

  void start(std::vector<std::string> words, const posix_spawn_file_actions_t* actions) {
    const std::vector<char*> argv = argumentVector(words);
    if (posix_spawnp(&pid_, argv[0], actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  }
  bool started() const { return pid_ > 0; }

  // The exit status (128 + signal for a signal), once the child has ended.
  std::optional<int> exitStatus() {
    int status = 0;
    if (!status_ && pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_)
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_;
  }
  // Stopped, once this returns (or ended); a stopped X client's events wait in its connection.
  void hold() {
    int status = 0;
    if (pid_ > 0 && !status_ && kill(pid_, SIGSTOP) == 0 && waitpid(pid_, &status, WUNTRACED) == pid_ &&
        !WIFSTOPPED(status))
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  void resume() {
    if (pid_ > 0 && !status_) kill(pid_, SIGCONT);
  }
  void send(int signal) {
    if (pid_ > 0 && !status_) kill(pid_, signal);
  }

  std::optional<int> waitForExit(Clock::duration patience) {
    for (const auto end = Clock::now() + patience; Clock::now() < end; std::this_thread::sleep_for(20ms))
      if (exitStatus()) break;
    return exitStatus();
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// An Xvfb server on a display number of its own choosing, which it reports on a pipe when ready.
class XServer {
 public:
  explicit XServer(const ScratchFolder& folder) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (folder / "xvfb.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    server_.start({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"},
                  &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    display_ = readDisplayNumber(ends[0]);
    close(ends[0]);
  }

  // ":N", or nothing when the server did not come up.
  const std::optional<std::string>& display() const { return display_; }
  // The server goes away, as when it crashes or its session ends.
  void stop() {
    server_.send(SIGTERM);
    server_.waitForExit(kPatience);
  }

 private:
  static std::optional<std::string> readDisplayNumber(int fd) {
    std::string number;
    pollfd ready{fd, POLLIN, 0};
    char character = 0;
    while (poll(&ready, 1, 10000) == 1 && read(fd, &character, 1) == 1 && character != '\n') number += character;
    if (number.empty()) return std::nullopt;
    return ":" + number;
  }

  Child server_;
  std::optional<std::string> display_;
};

struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
};

// A binary PPM with 8-bit samples, as import writes it when asked for depth 8.
std::optional<Screenshot> readPpm(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maximum = 0;
  Screenshot shot;
  if (!(in >> magic >> shot.width >> shot.height >> maximum) || magic != "P6" || maximum != 255) return std::nullopt;
  in.get();
  std::vector<char> bytes(static_cast<size_t>(shot.width) * shot.height * 3);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
  for (size_t at = 0; at < bytes.size(); at += 3)
    shot.pixels.push_back({static_cast<uint8_t>(bytes[at]), static_cast<uint8_t>(bytes[at + 1]),
                           static_cast<uint8_t>(bytes[at + 2])});
  return shot;
}

// Empty when the page rectangle, sampled at the centre of every page pixel, shows the page and
// everything around it is black; else what differs.
std::string differences(const Screenshot& shot, const std::vector<uint8_t>& page) {
  const SurfaceRect frame = pagePlaceIn(shot.width, shot.height);  // as the renderer's logical size lays it out too
  long wrong = 0;
  std::string first;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const int column = frame.x + (2 * x + 1) * frame.width / (2 * kScreenWidth);
      const int row = frame.y + (2 * y + 1) * frame.height / (2 * kScreenHeight);
      const int shown = paletteIndexOf(shot.pixels[static_cast<size_t>(row) * shot.width + column]);
      const int wanted = page[static_cast<size_t>(y) * kScreenWidth + x];
      if (shown == wanted) continue;
      if (wrong++ == 0)
        first = "page pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") shows " + std::to_string(shown) +
                ", not " + std::to_string(wanted);
    }
  }
  long notBlack = 0;
  for (int row = 0; row < shot.height; ++row)
    for (int column = 0; column < shot.width; ++column) {
      const bool inside = column >= frame.x && column < frame.x + frame.width && row >= frame.y &&
                          row < frame.y + frame.height;
      if (!inside && paletteIndexOf(shot.pixels[static_cast<size_t>(row) * shot.width + column]) != 0) ++notBlack;
    }
  if (wrong == 0 && notBlack == 0) return "";
  return std::to_string(wrong) + " page pixels differ (first: " + first + "), " + std::to_string(notBlack) +
         " pixels around the page are not black, in a " + std::to_string(shot.width) + " x " +
         std::to_string(shot.height) + " window";
}

// Both ways of presenting: the program's own scaling into the window's surface, and SDL's renderer.
class WindowRun : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    xServer_.emplace(scratch);
    ASSERT_TRUE(xServer_->display()) << "Xvfb did not start: " << scratch.read("xvfb.log");
    setenv("DISPLAY", xServer_->display()->c_str(), 1);
    // SDL's renderer is its software one everywhere, as renderers differ at pixel edges; no GL, which
    // in a server without a graphics card is a crowd of threads drawing in software.
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("QUENDARILUMEN_PRESENT", GetParam(), 1);
    setenv("QUENDARILUMEN_DISPLAY", "window", 1);
    const std::string suppressions = sourcePath("tests/window/lsan-system-libraries.supp").string();
    setenv("LSAN_OPTIONS", ("suppressions=" + suppressions + ":print_suppressions=0").c_str(), 1);
    scratch.write("vintelso.dat", kCatalogue);
  }

  void loadForEver() {
    std::filesystem::remove(scratch / "vintelso.dat");
    std::filesystem::create_symlink("/dev/zero", scratch / "vintelso.dat");
  }

  void startViewer() {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (scratch / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (scratch / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, scratch.path().c_str());
    viewer_.start({QUENDARILUMEN_VIEWER}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_TRUE(viewer_.started());
    ASSERT_TRUE(findWindow()) << "no window appeared; stderr: " << scratch.read("err");
    ASSERT_EQ(tool({"xdotool", "windowfocus", "--sync", window_}).exitStatus, 0);
  }

  bool findWindow() {
    for (const auto end = Clock::now() + kPatience; Clock::now() < end && !viewer_.exitStatus();
         std::this_thread::sleep_for(50ms)) {
      const ProcessResult found = tool({"xdotool", "search", "--name", "^KESTRA Quendarilumen v1\\.0$"});
      if (found.exitStatus == 0 && !found.out.empty()) {
        window_ = splitLines(found.out).front();
        return true;
      }
    }
    return false;
  }

  // Another client's window over ours, mapped and then gone.
  void coverWindowForAWhile() {
    // Its toolkit's complaints about the locale go to a log of their own.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (scratch / "xclock.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    Child cover;
    cover.start({"xclock", "-geometry", "600x500+100+100"}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_TRUE(cover.started());
    bool mapped = false;
    for (const auto end = Clock::now() + kPatience; Clock::now() < end && !mapped; std::this_thread::sleep_for(50ms))
      mapped = tool({"xdotool", "search", "--onlyvisible", "--class", "XClock"}).exitStatus == 0;
    ASSERT_TRUE(mapped) << "xclock did not appear";
  }

  ProcessResult tool(const std::vector<std::string>& words) {
    return runProgram("/usr/bin/env", words, scratch.path());
  }

  // The keys reach the viewer together, as the recorder's batch of the same keys does: xdotool sends
  // one key a round trip to the server, and a viewer that looked at its events between two of them
  // would turn for as many frames as it drew before the key that stops the turn came. So the viewer
  // is held while xdotool types (which waits for the server to take every key before it ends).
  void type(const std::vector<std::string>& keys) {
    std::vector<std::string> words{"xdotool", "key", "--delay", "0"};
    words.insert(words.end(), keys.begin(), keys.end());
    viewer_.hold();
    const int typed = tool(words).exitStatus;
    viewer_.resume();
    ASSERT_EQ(typed, 0);
  }

  // The page the recorder puts on view last when the script ends with the view standing still.
  std::vector<uint8_t> recordedPage(const std::string& keys) {
    const ScratchFolder pngs;
    scratch.write("keys.txt", keys);
    const ProcessResult run = runRecorder(scratch.path(), {"--keys", (scratch / "keys.txt").string(), "--png",
                                                           pngs.path().string()});
    EXPECT_EQ(run.exitStatus, 3) << "the script should end while the view stands still: " << run.err;
    std::filesystem::path last;
    for (const auto& file : std::filesystem::directory_iterator(pngs.path())) last = std::max(last, file.path());
    const std::optional<std::vector<uint8_t>> page = readPagePng(last);
    EXPECT_TRUE(page) << "no page from the recorder for " << keys;
    return page.value_or(std::vector<uint8_t>(kScreenWidth * kScreenHeight));
  }

  // Polls screenshots, as a window shows a page some time after it is drawn.
  void expectWindowShows(const std::string& keys) {
    const std::vector<uint8_t> page = recordedPage(keys);
    std::string difference = "no screenshot";
    for (const auto end = Clock::now() + kPatience; Clock::now() < end; std::this_thread::sleep_for(50ms)) {
      if (tool({"import", "-window", window_, "-depth", "8", "ppm:" + (scratch / "shot.ppm").string()}).exitStatus != 0) continue;
      const std::optional<Screenshot> shot = readPpm(scratch / "shot.ppm");
      if (!shot) continue;
      difference = differences(*shot, page);
      if (difference.empty()) return;
    }
    ADD_FAILURE() << "after the keys '" << keys << "' the window does not show the recorder's page: " << difference;
  }

  ScratchFolder scratch;
  std::optional<XServer> xServer_;
  Child viewer_;
  std::string window_;
};

TEST_P(WindowRun, ShowsTheRecordersPagesForTheSameKeysAndEndsWithEscape) {
  startViewer();
  type({"y", "space"});
  expectWindowShows("y space");
  type({"Down"});
  expectWindowShows("y space down");
  type({"x", "X"});  // one frame turned by 1 degree of pitch, then still again, as both came at once
  expectWindowShows("y space down x X");
  // Num Lock is off in a fresh server: the keypad's arrows and centre key are the extended keys.
  type({"KP_Down", "KP_Right"});
  expectWindowShows("y space down x X down right");
  // Painted again while waiting, with black bars left and right. The renderer places the page with
  // fractional edges; a size whose 4:3 rectangle is whole keeps every page pixel's centre clear of them.
  ASSERT_EQ(tool({"xdotool", "windowsize", window_, "1200", "720"}).exitStatus, 0);
  expectWindowShows("y space down x X down right");
  coverWindowForAWhile();
  expectWindowShows("y space down x X down right");  // painted again once uncovered
  type({"KP_Begin"});
  expectWindowShows("y space down x X down right centre");
  // The rest of the command keys, typed at once: one is taken a frame, in order.
  type({"z", "Z", "Y", "y", "Up", "Prior", "Next", "Left", "Home", "End", "Tab", "F1", "a"});
  expectWindowShows("y space down x X down right centre z Z Y y up pgup pgdn left home end 9 0 59 a");
  type({"Escape"});
  EXPECT_EQ(viewer_.waitForExit(kPatience), 0);
  EXPECT_EQ(scratch.read("out"), "");
  EXPECT_EQ(scratch.read("err"), "");
}

TEST_P(WindowRun, CtrlPauseIsTheBreakRequest) {
  startViewer();
  type({"ctrl+Pause"});
  EXPECT_EQ(viewer_.waitForExit(kPatience), 255);
  EXPECT_EQ(scratch.read("out"), "^C\n");
}

INSTANTIATE_TEST_SUITE_P(Presenting, WindowRun, ::testing::Values("software", "gpu"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A catalogue that never ends: the window is up while it loads, and a break request or a close (SDL
// turns SIGTERM and SIGINT into one, as it does the close button) ends the program all the same.
TEST_P(WindowRun, AnEndlessLoadEndsOnCtrlPause) {
  loadForEver();
  startViewer();
  type({"ctrl+Pause"});
  EXPECT_EQ(viewer_.waitForExit(kPatience), 255);
  EXPECT_EQ(scratch.read("out"), "^C\n");
}

TEST_P(WindowRun, AnEndlessLoadEndsOnAClose) {
  loadForEver();
  startViewer();
  viewer_.send(SIGTERM);
  EXPECT_EQ(viewer_.waitForExit(kPatience), 0);
  EXPECT_EQ(scratch.read("out"), "");
  EXPECT_EQ(scratch.read("err"), "");
}

// Destroyed by another client (or a window manager) while it stands still: it ends as if closed,
// without Xlib's report.
TEST_P(WindowRun, AWindowDestroyedFromOutsideEndsAsIfClosed) {
  startViewer();
  type({"space"});
  ASSERT_EQ(tool({"xdotool", "windowclose", window_}).exitStatus, 0);
  EXPECT_EQ(viewer_.waitForExit(kPatience), 0);
  EXPECT_EQ(scratch.read("err"), "");
}

// The X server gone: the program's own line and a status of its own, not Xlib's report and the 1 of
// an unreadable catalogue.
TEST_P(WindowRun, ALostDisplayServerEndsWithItsOwnLineAndStatus) {
  startViewer();
  xServer_->stop();
  EXPECT_EQ(viewer_.waitForExit(kPatience), 4);
  EXPECT_EQ(scratch.read("err"), "quendarilumen: lost the connection to the display server\n");
}

}  // namespace
