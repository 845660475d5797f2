// The viewer in a real terminal, as a person sees it: a tmux pane of a set size runs a shell, the
// test types into it and reads the screen back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace {

std::u32string decodeUtf8(const std::string& bytes) {
  std::u32string text;
  for (size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    char32_t glyph = length == 1 ? lead : lead & (0x3f >> (length - 1));
    for (int k = 1; k < length && i + static_cast<size_t>(k) < bytes.size(); ++k)
      glyph = (glyph << 6) | (static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]) & 0x3f);
    text += glyph;
    i += static_cast<size_t>(length);
  }
  return text;
}

std::u32string u32(const std::string& ascii) { return decodeUtf8(ascii); }

// One tmux server of its own with one pane running a plain shell in the folder.
class TmuxPane {
 public:
  TmuxPane(const ScratchFolder& folder, int width, int height)
      : folder_(folder), server_("quendarilumen-test-" + std::to_string(getpid()) + "-" + std::to_string(next_++)) {
    tmux({"start-server", ";", "set-option", "-g", "status", "off", ";", "new-session", "-d", "-s", "view", "-x",
          std::to_string(width), "-y", std::to_string(height), "-c", folder.path().string(), "-e", "LANG=C.UTF-8",
          "-e", "QUENDARILUMEN_DISPLAY=terminal", "-e", "PS1=$ ", "-e", "HISTFILE=/dev/null",
          "bash --norc --noprofile"});
    socket_ = query("#{socket_path}");
  }
  ~TmuxPane() {
    tmux({"kill-server"});
    std::error_code ignored;
    if (!socket_.empty()) std::filesystem::remove(socket_, ignored);
  }
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  ProcessResult tmux(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {"-L", server_, "-f", "/dev/null"});
    return runProgram(QUENDARILUMEN_TMUX, arguments, folder_.path());
  }

  void type(const std::string& text) const { tmux({"send-keys", "-t", "view", "-l", text}); }
  void press(const std::string& key) const { tmux({"send-keys", "-t", "view", key}); }
  void enter(const std::string& line) const {
    type(line);
    press("Enter");
  }
  std::string query(const std::string& format) const {
    std::string out = tmux({"display-message", "-p", "-t", "view", format}).out;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  std::vector<std::u32string> screen() const {
    std::vector<std::u32string> rows;
    for (const std::string& line : splitLines(tmux({"capture-pane", "-p", "-t", "view"}).out))
      rows.push_back(decodeUtf8(line));
    return rows;
  }
  std::string screenText() const { return tmux({"capture-pane", "-p", "-t", "view"}).out; }

  // The characters at a row and column, blanks past the end of the line.
  std::u32string at(int row, int column, size_t length) const {
    const auto rows = screen();
    std::u32string line = row < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(row)] : U"";
    line.resize(std::max(line.size(), static_cast<size_t>(column) + length), U' ');
    return line.substr(static_cast<size_t>(column), length);
  }

  bool waitFor(const std::function<bool()>& condition) const { return waitUntil(condition); }
  static bool waitUntil(const std::function<bool()>& condition) {
    for (int attempt = 0; attempt < 200; ++attempt) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  bool waitForText(int row, int column, const std::u32string& text) const {
    return waitFor([&] { return at(row, column, text.size()) == text; });
  }
  bool hasLine(const std::string& line) const {
    for (const std::u32string& row : screen())
      if (row == u32(line)) return true;
    return false;
  }
  bool waitForLine(const std::string& line) const {
    return waitFor([&] { return hasLine(line); });
  }

 private:
  const ScratchFolder& folder_;
  std::string server_;
  std::string socket_;
  static inline int next_ = 0;
};

// Entry 1 at the origin, entry 76 five light years away, and stars enough to see.
std::string fixtureCatalogue(const std::string& firstName = "Origin") {
  std::string text = "0,0,0," + firstName + ",G2V,1\r\n";
  for (int entry = 2; entry <= 90; ++entry) {
    if (entry == 76) {
      text += "3,4,0,Far Star,M1V,0\r\n";
      continue;
    }
    text += std::to_string(entry % 9 - 4) + "," + std::to_string(entry % 7 - 3) + "," + std::to_string(entry % 5 - 2) +
            ",Star " + std::to_string(entry) + ",K0V,0\r\n";
  }
  return text;
}

class TerminalRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(QUENDARILUMEN_TMUX)) GTEST_SKIP() << "tmux is not installed";
  }

  // Starts the viewer from the pane's shell, recording the terminal's modes before and after; setup
  // runs in the viewer's own shell just before it (a trap, an environment variable).
  void launchViewer(const TmuxPane& pane, const std::string& setup = "") {
    // In a subshell, which a suspend must stop along with the viewer for the shell to get the terminal back.
    pane.enter("stty -g >before; (ulimit -c 0; sh -c '" + setup + " echo $$ >pid; exec " + QUENDARILUMEN_VIEWER +
               "'; echo \"exit=$?\"; stty -g >after)");
  }
  void startViewer(const TmuxPane& pane, const std::string& setup = "") {
    launchViewer(pane, setup);
    ASSERT_TRUE(pane.waitForText(0, 27, U"KESTRA Quendarilumen v1.0")) << pane.screenText();
  }
  // The display is open (the alternate screen on) and the catalogue loading.
  void startLoadingViewer(const TmuxPane& pane, const std::string& setup = "") {
    launchViewer(pane, setup);
    ASSERT_TRUE(pane.waitFor([&] { return pane.query("#{alternate_on}") == "1"; })) << pane.screenText();
  }

  pid_t viewerPid() const { return static_cast<pid_t>(std::stol(folder_.read("pid"))); }

  // The shell is back as it was: the exit line shown, the normal screen, the cursor, the same modes. A
  // key pressed as the viewer ended may stand echoed before the exit line (as ^[ for an Esc).
  void expectShellBack(const TmuxPane& pane, const std::string& exitLine, const std::string& echoed = "") {
    EXPECT_TRUE(pane.waitFor([&] { return pane.hasLine(exitLine) || pane.hasLine(echoed + exitLine); }))
        << pane.screenText();
    EXPECT_EQ(pane.query("#{alternate_on}"), "0");
    EXPECT_EQ(pane.query("#{cursor_flag}"), "1");
    ASSERT_TRUE(pane.waitFor([&] { return !folder_.read("after").empty(); }));
    EXPECT_EQ(folder_.read("after"), folder_.read("before"));
  }

  void quitWithEscape(const TmuxPane& pane) {
    pane.press("Escape");
    expectShellBack(pane, "exit=0");
  }

  ScratchFolder folder_;
};

TEST_F(TerminalRun, ShowsThePanelAtItsPlacesAndFollowsTheKeys) {
  folder_.write("vintelso.dat", fixtureCatalogue());
  const TmuxPane pane(folder_, 80, 44);
  startViewer(pane);
  EXPECT_EQ(pane.query("#{alternate_on} #{cursor_flag}"), "1 0");
  const std::pair<std::pair<int, int>, std::u32string> places[] = {
      {{1, 35}, U"by P.Hadro"},
      {{42, 34}, U"Esc to quit"},
      {{3, 50}, U"X: Increase pitch"},
      {{3, 75}, U"   0"},
      {{5, 50}, U"Y: Increase yaw"},
      {{5, 75}, U"   1"},
      {{6, 75}, U"   0"},
      {{7, 50}, U"Shift+X/Y/Z: Decrease same"},
      {{10, 50}, U"Origin"},
      {{12, 55}, U"#1 "},
      {{15, 53}, U"\u2191, \u2193, PgUp, PgDn"},
      {{21, 55}, U"Distance between points:"},
      {{23, 60}, U"  5.0"},
      {{23, 67}, U"Light Years"},
      {{30, 53}, U"\u2190, \u2192, Home, End"},
      {{32, 50}, U"Far Star"},
      {{35, 55}, U"#76"},
  };
  for (const auto& [place, text] : places)
    EXPECT_EQ(pane.at(place.first, place.second, text.size()), text) << "row " << place.first << " column " << place.second;
  // The stars are braille dots.
  EXPECT_TRUE(pane.waitFor([&] {
    for (const std::u32string& row : pane.screen())
      for (const char32_t glyph : row)
        if (glyph > U'\u2800' && glyph <= U'\u28ff') return true;
    return false;
  }));

  pane.press("x");
  EXPECT_TRUE(pane.waitForText(3, 75, U"   1")) << pane.screenText();
  pane.press("Down");
  EXPECT_TRUE(pane.waitForText(10, 50, U"Star 2")) << pane.screenText();
  EXPECT_TRUE(pane.waitForText(12, 55, U"#2 "));
  pane.press("NPage");
  EXPECT_TRUE(pane.waitForText(12, 55, U"#12"));
  pane.press("End");
  EXPECT_TRUE(pane.waitForText(35, 55, U"#86"));
  pane.press("Left");
  EXPECT_TRUE(pane.waitForText(35, 55, U"#85"));
  pane.press("KP5");
  EXPECT_TRUE(pane.waitForText(12, 55, U"#1 ")) << pane.screenText();
  EXPECT_TRUE(pane.waitForText(35, 55, U"#76"));
  pane.press("Space");
  EXPECT_TRUE(pane.waitForText(5, 75, U"   0"));
  EXPECT_EQ(pane.at(3, 75, 4), U"   0");
  // Idle now: keys without a command, a function key and an unknown sequence change nothing and quit nothing.
  pane.press("F5");
  pane.type("\x1b[99;5~");
  pane.press("a");
  pane.press("X");
  EXPECT_TRUE(pane.waitForText(3, 75, U"  -1")) << pane.screenText();

  pane.press("Escape");
  expectShellBack(pane, "exit=0");
  EXPECT_EQ(pane.at(0, 0, 6), U"exit=0");  // the screen was cleared and the cursor put at the top left
}

TEST_F(TerminalRun, ScalesDownInASmallerTerminalAndFollowsResizes) {
  folder_.write("vintelso.dat", fixtureCatalogue());
  const TmuxPane pane(folder_, 80, 44);
  startViewer(pane);
  pane.press("Space");  // stands still: the redraw comes from the resize alone
  pane.tmux({"resize-window", "-t", "view", "-x", "60", "-y", "20"});
  const std::u32string texts[] = {U"KESTRA Quendarilumen v1.0", U"by P.Hadro", U"X: Increase pitch",
                                  U"Y: Increase yaw", U"Z: Increase roll", U"Shift+X/Y/Z: Decrease same",
                                  U"Origin", U"#1", U"Distance between points:", U"Far Star", U"#76", U"Esc to quit"};
  // Every text on a row below the one before, the last on the pane's last row. Until the viewer has
  // taken the resize's signal, a frame still drawn at the old size may show another layout for a moment.
  const auto laidOutInOrder = [&] {
    const auto rows = pane.screen();
    int previous = -1;
    for (const std::u32string& text : texts) {
      int found = -1;
      for (size_t row = 0; row < rows.size() && found < 0; ++row)
        if (rows[row].find(text) != std::u32string::npos) found = static_cast<int>(row);
      if (found <= previous) return false;
      previous = found;
    }
    return previous == 19;
  };
  EXPECT_TRUE(pane.waitFor(laidOutInOrder)) << pane.screenText();
  pane.tmux({"resize-window", "-t", "view", "-x", "100", "-y", "50"});
  EXPECT_TRUE(pane.waitForText(3, 37, U"KESTRA Quendarilumen v1.0")) << pane.screenText();
  EXPECT_TRUE(pane.waitForText(45, 44, U"Esc to quit"));
  pane.press("Escape");
  expectShellBack(pane, "exit=0");
}

// Frames send curses only the cells that changed: after a turn, the screen must be what putting the
// whole page there shows, which a resize forces (there and back, so the size is the same).
TEST_F(TerminalRun, AfterTurningTheScreenIsTheWholePageAsARepaintShowsIt) {
  folder_.write("vintelso.dat", fixtureCatalogue());
  const TmuxPane pane(folder_, 80, 44);
  startViewer(pane);
  pane.press("x");  // pitch as well as yaw, so that every dot moves
  ASSERT_TRUE(pane.waitForText(3, 75, U"   1")) << pane.screenText();
  pane.press("Space");
  ASSERT_TRUE(pane.waitForText(5, 75, U"   0")) << pane.screenText();
  const std::string afterTurning = pane.screenText();
  pane.tmux({"resize-window", "-t", "view", "-x", "82", "-y", "44"});  // the page one column to the right
  ASSERT_TRUE(pane.waitForText(0, 28, U"KESTRA Quendarilumen v1.0")) << pane.screenText();
  pane.tmux({"resize-window", "-t", "view", "-x", "80", "-y", "44"});
  EXPECT_TRUE(pane.waitFor([&] { return pane.screenText() == afterTurning; }))
      << "after turning:\n" << afterTurning << "\nrepainted:\n" << pane.screenText();
  pane.press("Escape");
  expectShellBack(pane, "exit=0");
}

// Also right after a flood of signals' notes, which redraws at most once a collection of them.
TEST_F(TerminalRun, CtrlCIsTheBreakRequestEvenAfterAFloodOfSignals) {
  folder_.write("vintelso.dat", fixtureCatalogue());
  const TmuxPane pane(folder_, 80, 44);
  startViewer(pane);
  for (int notice = 0; notice < 20000; ++notice) kill(viewerPid(), notice % 8 == 0 ? SIGCONT : SIGWINCH);
  pane.press("C-c");
  expectShellBack(pane, "exit=255");
  EXPECT_TRUE(pane.waitForLine("^C"));
}

TEST_F(TerminalRun, CtrlZSuspendsAndTheScreenComesBack) {
  folder_.write("vintelso.dat", fixtureCatalogue());
  const TmuxPane pane(folder_, 80, 44);
  startViewer(pane);
  pane.press("Space");
  pane.press("C-z");
  ASSERT_TRUE(pane.waitFor([&] { return pane.screenText().find("Stopped") != std::string::npos; })) << pane.screenText();
  EXPECT_EQ(pane.query("#{alternate_on} #{cursor_flag}"), "0 1");
  pane.enter("stty -g >during; fg");
  ASSERT_TRUE(pane.waitForText(0, 27, U"KESTRA Quendarilumen v1.0")) << pane.screenText();
  EXPECT_EQ(pane.query("#{alternate_on} #{cursor_flag}"), "1 0");
  EXPECT_EQ(folder_.read("during"), folder_.read("before"));
  pane.press("x");
  EXPECT_TRUE(pane.waitForText(3, 75, U"   1")) << pane.screenText();
  pane.press("Escape");
  expectShellBack(pane, "exit=0");
}

struct SignalCase {
  const char* name;
  int signal;
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class TerminalSignal : public TerminalRun, public ::testing::WithParamInterface<SignalCase> {};

// SIGINT is the break request (255); every other signal whose default action ends the process ends
// it with that signal, the terminal put back first.
TEST_P(TerminalSignal, LeavesTheTerminalAsItWas) {
  folder_.write("vintelso.dat", fixtureCatalogue());
  const TmuxPane pane(folder_, 80, 44);
  startViewer(pane);
  const int signal = GetParam().signal;
  ASSERT_EQ(kill(viewerPid(), signal), 0);
  expectShellBack(pane, "exit=" + std::to_string(signal == SIGINT ? 255 : 128 + signal));
}

INSTANTIATE_TEST_SUITE_P(EveryWayOut, TerminalSignal, ::testing::Values(
    SignalCase{"INT", SIGINT}, SignalCase{"TERM", SIGTERM}, SignalCase{"HUP", SIGHUP}, SignalCase{"QUIT", SIGQUIT},
    SignalCase{"SEGV", SIGSEGV}, SignalCase{"ABRT", SIGABRT}, SignalCase{"BUS", SIGBUS}, SignalCase{"FPE", SIGFPE},
    SignalCase{"ILL", SIGILL}, SignalCase{"TRAP", SIGTRAP}, SignalCase{"SYS", SIGSYS}, SignalCase{"USR1", SIGUSR1},
    SignalCase{"USR2", SIGUSR2}, SignalCase{"ALRM", SIGALRM}, SignalCase{"PIPE", SIGPIPE},
    SignalCase{"XCPU", SIGXCPU}, SignalCase{"XFSZ", SIGXFSZ}, SignalCase{"VTALRM", SIGVTALRM},
    SignalCase{"PROF", SIGPROF}, SignalCase{"PWR", SIGPWR}, SignalCase{"IO", SIGIO}, SignalCase{"STKFLT", SIGSTKFLT},
    SignalCase{"RTMIN", SIGRTMIN}, SignalCase{"RTMAX", SIGRTMAX}),
    [](const auto& info) { return std::string(info.param.name); });

// A signal ignored when the viewer started (as nohup ignores SIGHUP) stays ignored.
TEST_F(TerminalRun, ASignalIgnoredAtTheStartStaysIgnored) {
  folder_.write("vintelso.dat", fixtureCatalogue());
  const TmuxPane pane(folder_, 80, 44);
  startViewer(pane, "trap \"\" USR1 ALRM;");
  ASSERT_EQ(kill(viewerPid(), SIGUSR1), 0);
  ASSERT_EQ(kill(viewerPid(), SIGALRM), 0);
  pane.press("x");
  EXPECT_TRUE(pane.waitForText(3, 75, U"   1")) << pane.screenText();
  quitWithEscape(pane);
}

// True once the process has ended (gone, or a zombie its parent has not reaped yet).
bool processEnded(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string fields;
  if (!std::getline(stat, fields)) return true;
  const size_t state = fields.rfind(')');
  return state == std::string::npos || fields.substr(state + 2, 1) == "Z";
}

// A paste of 10,000 keys is not worked off one key a frame for minutes: what does not fit the queue is
// dropped, and an Esc typed after it acts as soon as there is room for it.
TEST_F(TerminalRun, APasteKeepsNoOneWaiting) {
  folder_.write("vintelso.dat", fixtureCatalogue());
  const TmuxPane pane(folder_, 80, 44);
  startViewer(pane);
  pane.press("Space");
  pane.type(std::string(10000, 'z'));
  const pid_t viewer = viewerPid();
  EXPECT_TRUE(pane.waitFor([&] {
    if (!processEnded(viewer)) pane.press("Escape");  // until one finds room in the queue
    return processEnded(viewer);
  })) << pane.screenText();
  expectShellBack(pane, "exit=0", "^[");
}


// The terminal going away (the tmux server killed) ends the viewer whether it turns or waits for a
// key, even with SIGHUP ignored, when nothing else would tell it.
TEST_F(TerminalRun, AGoneTerminalEndsTheViewerTurningOrStill) {
  for (const bool turning : {true, false}) {
    SCOPED_TRACE(turning ? "turning" : "still");
    folder_.write("vintelso.dat", fixtureCatalogue());
    auto pane = std::make_unique<TmuxPane>(folder_, 80, 44);
    startViewer(*pane, "trap \"\" HUP;");
    const pid_t viewer = viewerPid();
    if (!turning) pane->press("Space");
    EXPECT_TRUE(pane->waitForText(5, 75, turning ? U"   1" : U"   0"));
    pane.reset();  // kills the server, and with it the terminal
    EXPECT_TRUE(TmuxPane::waitUntil([&] { return processEnded(viewer); }));
  }
}

long peakKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// LINES and COLUMNS far beyond any screen cost no more than the largest size the display uses.
TEST_F(TerminalRun, ABogusHugeSizeCostsLittle) {
  folder_.write("vintelso.dat", fixtureCatalogue());
  const TmuxPane pane(folder_, 80, 44);
  startLoadingViewer(pane, "LINES=3000 COLUMNS=3000; export LINES COLUMNS;");  // the page is off the pane
  EXPECT_LT(peakKilobytes(viewerPid()), 200 * 1024) << "818 MB when every cell was kept";
  quitWithEscape(pane);
}

// The largest size a terminal can report: the viewer keeps going and follows the next resize.
TEST_F(TerminalRun, AResizeTo65535By65535KeepsTheViewerGoing) {
  folder_.write("vintelso.dat", fixtureCatalogue());
  const TmuxPane pane(folder_, 80, 44);
  startViewer(pane);
  const int terminal = open(pane.query("#{pane_tty}").c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  const auto resize = [&](unsigned short columns, unsigned short rows) {
    const winsize size{rows, columns, 0, 0};
    ASSERT_EQ(ioctl(terminal, TIOCSWINSZ, &size), 0);  // the viewer, in the foreground, gets SIGWINCH
  };
  resize(65535, 65535);
  // The page now stands centred in the largest used size, far from the pane's top left.
  EXPECT_TRUE(pane.waitFor([&] { return pane.at(0, 27, 6) != U"KESTRA"; })) << pane.screenText();
  resize(80, 44);
  EXPECT_TRUE(pane.waitForText(0, 27, U"KESTRA Quendarilumen v1.0")) << pane.screenText();
  close(terminal);
  pane.press("x");
  EXPECT_TRUE(pane.waitForText(3, 75, U"   1")) << pane.screenText();
  quitWithEscape(pane);
}

// A terminal that cannot place the cursor is a display that cannot open: exit 0 at once, silently.
TEST_F(TerminalRun, ADumbTerminalIsNoDisplay) {
  folder_.write("vintelso.dat", fixtureCatalogue());
  const TmuxPane pane(folder_, 80, 44);
  launchViewer(pane, "TERM=dumb;");
  expectShellBack(pane, "exit=0");
}

// A catalogue that never ends, or that no one writes: Ctrl-C ends the load, and the terminal is back.
class TerminalEndlessLoad : public TerminalRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(TerminalEndlessLoad, EndsOnCtrlC) {
  if (std::string(GetParam()) == "zero")
    std::filesystem::create_symlink("/dev/zero", folder_ / "vintelso.dat");
  else
    ASSERT_EQ(mkfifo((folder_ / "vintelso.dat").c_str(), 0600), 0);
  const TmuxPane pane(folder_, 80, 44);
  startLoadingViewer(pane);
  pane.press("C-c");
  expectShellBack(pane, "exit=255");
  EXPECT_TRUE(pane.waitForLine("^C"));
}

INSTANTIATE_TEST_SUITE_P(Catalogues, TerminalEndlessLoad, ::testing::Values("zero", "pipe"));

// Keys typed while the catalogue still loads wait for the first frames.
TEST_F(TerminalRun, KeysTypedDuringTheLoadReachTheFirstFrames) {
  ASSERT_EQ(mkfifo((folder_ / "vintelso.dat").c_str(), 0600), 0);
  const TmuxPane pane(folder_, 80, 44);
  startLoadingViewer(pane);
  pane.press("x");
  pane.press("Down");
  int writer = -1;
  ASSERT_TRUE(pane.waitFor([&] {
    writer = open((folder_ / "vintelso.dat").c_str(), O_WRONLY | O_NONBLOCK);  // once the viewer reads
    return writer >= 0;
  }));
  const std::string text = fixtureCatalogue();
  EXPECT_EQ(write(writer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(writer);
  ASSERT_TRUE(pane.waitForText(0, 27, U"KESTRA Quendarilumen v1.0")) << pane.screenText();
  EXPECT_TRUE(pane.waitForText(3, 75, U"   1")) << pane.screenText();
  EXPECT_TRUE(pane.waitForText(10, 50, U"Star 2")) << pane.screenText();
  quitWithEscape(pane);
}

// Catalogue texts are untrusted: their control bytes reach the terminal only as glyphs.
TEST_F(TerminalRun, NeverSendsCatalogueBytesRaw) {
  folder_.write("vintelso.dat", fixtureCatalogue("Q\x1b[2JR\x07S"));
  const TmuxPane pane(folder_, 80, 44);
  pane.tmux({"pipe-pane", "-t", "view", "-o", "cat >>'" + (folder_ / "raw").string() + "'"});
  startViewer(pane);
  EXPECT_TRUE(pane.waitForText(10, 50, U"Q\u2190[2JR\u2022S")) << pane.screenText();
  EXPECT_EQ(pane.at(0, 27, 6), U"KESTRA");  // nothing cleared the screen
  pane.press("Escape");
  expectShellBack(pane, "exit=0");
  ASSERT_TRUE(pane.waitFor([&] { return folder_.read("raw").find("exit=0") != std::string::npos; }));
  const std::string raw = folder_.read("raw");
  EXPECT_NE(raw.find("Q\xe2\x86\x90[2JR\xe2\x80\xa2S"), std::string::npos);
  for (const std::string forbidden : {"Q\x1b", "\x1b[2JR", "R\x07", "\x07S"})
    EXPECT_EQ(raw.find(forbidden), std::string::npos);
}

}  // namespace
