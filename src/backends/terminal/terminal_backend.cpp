#include "backends/terminal/terminal_backend.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backends/common/frame_grid.h"
#include "backends/terminal/terminal_cells.h"
#include "backends/terminal/terminal_keys.h"
#include "backends/terminal/terminal_writer.h"

namespace {

constexpr int kEscapeDelayMs = 50;
constexpr int kMostInputBytes = 64 * 1024;

// Signals that only leave a note for the key reader.
constexpr std::array kNoticeSignals = {SIGINT, SIGTSTP, SIGCONT, SIGWINCH};
// Signals whose default action ends the process (SIGINT aside, which is the break request), the
// real-time ones too: the terminal is put back from inside the handler, then they take their
// default course. Faults come from the code itself and are never held back.
constexpr std::array kFaultSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT};
constexpr std::array kOtherEndingSignals = {SIGTERM, SIGHUP,    SIGQUIT,   SIGUSR1, SIGUSR2, SIGPIPE,
                                            SIGALRM, SIGSTKFLT, SIGXCPU,   SIGXFSZ, SIGVTALRM, SIGPROF,
                                            SIGIO,   SIGPWR};

std::vector<int> endingSignals() {
  std::vector<int> signals(kFaultSignals.begin(), kFaultSignals.end());
  signals.insert(signals.end(), kOtherEndingSignals.begin(), kOtherEndingSignals.end());
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
  return signals;
}

// Held back while a page is written, so that no escape sequence is cut in half: every signal that
// ends the program or breaks into it from outside.
sigset_t heldSignals() {
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGINT);
  for (const int signal : kOtherEndingSignals) sigaddset(&held, signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&held, signal);
  return held;
}

// The state a signal handler reads. A handler can reach nothing but static storage, so this one
// record, filled before the handlers go in, is the only such state of the program.
struct SignalShared {
  int noticeWrite = -1;
  int terminalFd = STDOUT_FILENO;
  termios modes{};                // the terminal's modes before the display opened
  std::array<char, 2048> restore{};  // leaves the alternate screen, shows the cursor, resets the palette
  size_t restoreLength = 0;
};
SignalShared gSignalShared;

void noteSignal(int signal) {
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t written = write(gSignalShared.noticeWrite, &byte, 1);
  errno = savedErrno;
}

// Async-signal-safe: only write and tcsetattr.
void putTerminalBack() {
  [[maybe_unused]] const ssize_t written =
      write(gSignalShared.terminalFd, gSignalShared.restore.data(), gSignalShared.restoreLength);
  tcsetattr(gSignalShared.terminalFd, TCSANOW, &gSignalShared.modes);
}

void endBySignal(int signal) {
  putTerminalBack();
  // SA_RESETHAND has put the default action back; the signal is delivered once the handler returns.
  raise(signal);
}

// A terminal that has gone (its emulator closed, the connection dropped) reads as EOF or EIO and
// polls as hung up for ever, whatever the program is doing: that ends it as a hang-up does.
[[noreturn]] void endAsHangUp() {
  raise(SIGHUP);
  // SIGHUP was ignored when the program started (nohup); with its terminal gone it ends all the same.
  putTerminalBack();
  _exit(128 + SIGHUP);
}

void endIfHungUp(short events) {
  if (events & (POLLHUP | POLLERR | POLLNVAL)) endAsHangUp();
}

// Blocks the held signals for as long as it lives.
class SignalHold {
 public:
  SignalHold() {
    const sigset_t held = heldSignals();
    sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~SignalHold() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

 private:
  sigset_t previous_;
};

std::string capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

// Palette index -> terminal colour number: the terminal counts red before blue.
short terminalColour(int index) {
  static constexpr std::array<short, 8> kOrder = {0, 4, 2, 6, 1, 5, 3, 7};
  return static_cast<short>(kOrder[index & 7] + (index & 8));
}

// 0..255 -> curses' 0..1000, rounded up so that terminfo's way back to 0..255 gives the same level.
short curseLevel(uint8_t level) { return static_cast<short>((level * 1000 + 254) / 255); }

// The size curses takes at the start: LINES and COLUMNS where they are set, else the terminal's own.
TerminalSize sizeCursesWouldTake() {
  winsize size{};
  TerminalSize taken{0, 0};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) taken = {size.ws_col, size.ws_row};
  for (const auto& [name, value] : {std::pair{"COLUMNS", &taken.columns}, std::pair{"LINES", &taken.rows}})
    if (const char* text = std::getenv(name); text && std::atoi(text) > 0) *value = std::atoi(text);
  return taken;
}

// Curses takes its size from LINES and COLUMNS where they are set, at the start and whenever it
// looks again (as it does on taking the screen back after an endwin). So while the display is open
// they hold the size it is to use, and afterwards again what they held before.
class CursesSize {
 public:
  explicit CursesSize(TerminalSize size) {
    for (Variable& variable : variables_)
      if (const char* value = std::getenv(variable.name)) variable.previous = value;
    set(size);
  }
  ~CursesSize() {
    for (const Variable& variable : variables_)
      variable.previous ? setenv(variable.name, variable.previous->c_str(), 1) : unsetenv(variable.name);
  }
  CursesSize(const CursesSize&) = delete;
  CursesSize& operator=(const CursesSize&) = delete;

  void set(TerminalSize size) {
    setenv(variables_[0].name, std::to_string(size.columns).c_str(), 1);
    setenv(variables_[1].name, std::to_string(size.rows).c_str(), 1);
  }

 private:
  struct Variable {
    const char* name;
    std::optional<std::string> previous;
  };
  std::array<Variable, 2> variables_{{{"COLUMNS", std::nullopt}, {"LINES", std::nullopt}}};
};

std::optional<NamedKey> namedKey(int key) {
  if (key >= KEY_F(1) && key <= KEY_F(24)) {
    // F13..F24 are F1..F12 with Shift (or Ctrl): the plain keys.
    return static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + (key - KEY_F(1)) % 12);
  }
  switch (key) {
    case KEY_UP: case KEY_SR: return NamedKey::Up;
    case KEY_DOWN: case KEY_SF: return NamedKey::Down;
    case KEY_LEFT: case KEY_SLEFT: return NamedKey::Left;
    case KEY_RIGHT: case KEY_SRIGHT: return NamedKey::Right;
    case KEY_PPAGE: case KEY_SPREVIOUS: case KEY_A3: return NamedKey::PageUp;
    case KEY_NPAGE: case KEY_SNEXT: case KEY_C3: return NamedKey::PageDown;
    case KEY_HOME: case KEY_SHOME: case KEY_A1: return NamedKey::Home;
    case KEY_END: case KEY_SEND: case KEY_C1: return NamedKey::End;
    case KEY_B2: case KEY_BEG: return NamedKey::Centre;
    case KEY_IC: case KEY_SIC: return NamedKey::Insert;
    case KEY_DC: case KEY_SDC: return NamedKey::Delete;
    case KEY_BACKSPACE: return NamedKey::Backspace;
    case KEY_ENTER: return NamedKey::Enter;
    case KEY_RESIZE: return NamedKey::Resize;
    default: return std::nullopt;
  }
}

// What the notes and keys of one collection ask of the screen.
struct ScreenWork {
  bool suspend = false;
  bool resize = false;
  bool redraw = false;
};

class TerminalBackend : public PlatformBackend {
 public:
  ~TerminalBackend() override { close(); }

  bool open() override;
  void show(const Page& page) override;
  void close() override;
  void restoreTextScreen() override;
  void abandon() override { close(); }
  void collectReadyKeys(KeyQueue& queue) override;
  void waitForKeys(KeyQueue& queue) override;
  void waitForReadable(int descriptor, KeyQueue& queue) override;

 private:
  enum class ColourMode { None, Eight, Sixteen };

  bool openNoticePipe();
  void closeNoticePipe();
  void installHandlers();
  void removeHandlers();
  void setUpColours();
  void setUpCellCodes();
  void setPalette();
  void putPaletteBack();
  void buildRestoreBytes();

  void render();
  void writePage(const std::string& bytes);
  void redrawAll();
  void followResize();
  void leaveScreen();
  void suspend();

  void takeNotices(KeyQueue& queue, ScreenWork& work);
  void readKeys(KeyQueue& queue, ScreenWork& work);
  void apply(const TerminalKey& key, KeyQueue& queue, ScreenWork& work);
  void doScreenWork(const ScreenWork& work);
  bool inputWithin(int milliseconds);
  void waitForInput();

  bool open_ = false;
  SCREEN* screen_ = nullptr;
  std::optional<CursesSize> cursesSize_;  // while curses runs
  int noticeRead_ = -1;
  std::string previousLocale_;
  bool unicode_ = false;
  ColourMode colours_ = ColourMode::None;
  bool paletteSet_ = false;
  std::array<std::array<short, 3>, kPaletteSize> savedPalette_{};
  std::string originalColours_;  // the terminal's own reset of its palette, where it has one
  std::string clearScreen_ = "\x1b[H\x1b[2J";
  std::vector<std::pair<int, struct sigaction>> previousActions_;  // of the signals given handlers
  const Page* lastPage_ = nullptr;  // valid until the next show or close, kept for redraws
  const Page blankPage_{};          // on view before the first show
  TerminalKeyDecoder decoder_;
  // What the terminal shows, cell by cell, as last written; empty when that is not known (before the
  // first page, after curses cleared the screen). Only the cells that differ from it are written.
  CellGrid onScreen_;
  CellCodes codes_;
  std::string pageBytes_;  // kept, so that its room is reused from page to page
  FrameGrid grid_;
};

bool TerminalBackend::openNoticePipe() {
  int ends[2];
  if (pipe(ends) != 0) return false;
  for (const int end : ends) {
    fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
    fcntl(end, F_SETFD, FD_CLOEXEC);
  }
  noticeRead_ = ends[0];
  gSignalShared.noticeWrite = ends[1];
  return true;
}

void TerminalBackend::closeNoticePipe() {
  ::close(noticeRead_);
  ::close(gSignalShared.noticeWrite);
  noticeRead_ = gSignalShared.noticeWrite = -1;
}

// Before curses starts, so that it leaves these signals to us and installs no handlers of its own. A
// signal that was ignored when the program started (nohup, a background job) stays ignored.
void TerminalBackend::installHandlers() {
  const auto install = [this](int signal, void (*handler)(int), int flags) {
    struct sigaction action{}, previous{};
    if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return;
    sigemptyset(&action.sa_mask);
    action.sa_handler = handler;
    action.sa_flags = flags;
    if (sigaction(signal, &action, nullptr) == 0) previousActions_.emplace_back(signal, previous);
  };
  for (const int signal : kNoticeSignals) install(signal, noteSignal, SA_RESTART);
  for (const int signal : endingSignals()) install(signal, endBySignal, SA_RESETHAND);
}

void TerminalBackend::removeHandlers() {
  for (const auto& [signal, previous] : previousActions_) sigaction(signal, &previous, nullptr);
  previousActions_.clear();
}

// The page's colours are written with the terminal's own codes (setUpCellCodes); curses is asked here
// how many the terminal has and sets the palette where it can.
void TerminalBackend::setUpColours() {
  if (!has_colors() || start_color() != OK) return;
  colours_ = COLORS >= kPaletteSize ? ColourMode::Sixteen : COLORS >= 8 ? ColourMode::Eight : ColourMode::None;
  if (colours_ == ColourMode::Sixteen && can_change_color()) {
    for (int index = 0; index < kPaletteSize; ++index) {
      auto& saved = savedPalette_[static_cast<size_t>(index)];
      color_content(terminalColour(index), &saved[0], &saved[1], &saved[2]);
    }
    originalColours_ = capability("oc");
    paletteSet_ = true;
    setPalette();
  }
}

void TerminalBackend::setPalette() {
  if (!paletteSet_) return;
  for (int index = 0; index < kPaletteSize; ++index) {
    const Rgb& rgb = kPalette[static_cast<size_t>(index)];
    init_color(terminalColour(index), curseLevel(rgb.red), curseLevel(rgb.green), curseLevel(rgb.blue));
  }
}

void TerminalBackend::putPaletteBack() {
  if (!paletteSet_) return;
  if (!originalColours_.empty()) {
    putp(originalColours_.c_str());
    return;
  }
  for (int index = 0; index < kPaletteSize; ++index) {
    const auto& saved = savedPalette_[static_cast<size_t>(index)];
    init_color(terminalColour(index), saved[0], saved[1], saved[2]);
  }
}

// What the signal path writes: computed now, while terminfo can still be asked.
void TerminalBackend::buildRestoreBytes() {
  std::string bytes;
  if (paletteSet_ && !originalColours_.empty()) {
    bytes += originalColours_;
  } else if (paletteSet_) {
    const std::string setColour = capability("initc");
    for (int index = 0; index < kPaletteSize && !setColour.empty(); ++index) {
      const auto& saved = savedPalette_[static_cast<size_t>(index)];
      if (const char* text = tiparm(setColour.c_str(), terminalColour(index), saved[0], saved[1], saved[2])) bytes += text;
    }
  }
  for (const char* name : {"sgr0", "rmkx", "rmcup", "cnorm"}) bytes += capability(name);
  gSignalShared.restoreLength = std::min(bytes.size(), gSignalShared.restore.size());
  std::memcpy(gSignalShared.restore.data(), bytes.data(), gSignalShared.restoreLength);
}

bool TerminalBackend::open() {
  if (open_) return true;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
  if (tcgetattr(STDOUT_FILENO, &gSignalShared.modes) != 0 || !openNoticePipe()) return false;
  installHandlers();
  previousLocale_ = std::setlocale(LC_CTYPE, nullptr);
  std::setlocale(LC_CTYPE, "");
  unicode_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  // Modifier forms such as ESC [ 1 ; 5 A come through as bytes, for the decoder to take as plain keys.
  use_extended_names(FALSE);
  cursesSize_.emplace(usableSize(sizeCursesWouldTake()));
  screen_ = newterm(nullptr, stdout, stdin);
  // A terminal that cannot place the cursor (TERM=dumb, a printing terminal) cannot show a page.
  if (screen_ != nullptr && capability("cup").empty()) {
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
  }
  if (screen_ == nullptr) {
    cursesSize_.reset();
    std::setlocale(LC_CTYPE, previousLocale_.c_str());
    removeHandlers();
    closeNoticePipe();
    return false;
  }
  const SignalHold hold;
  // Until a screen has once been ended and taken back, curses writes its output out at every cursor
  // move (as for a program that moves the cursor by terminfo alone): some 85 writes a frame, where
  // there is otherwise one. So it is ended at once; the first refresh below takes it back, and the
  // bytes of both go out together with that refresh.
  endwin();
  set_escdelay(kEscapeDelayMs);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  leaveok(stdscr, TRUE);
  // A page is written whole: no polling of the keyboard in the middle of it to cut it short.
  typeahead(-1);
  curs_set(0);
  setUpColours();
  setUpCellCodes();
  if (const std::string clear = capability("clear"); !clear.empty()) clearScreen_ = clear;
  buildRestoreBytes();
  werase(stdscr);
  wnoutrefresh(stdscr);
  doupdate();
  open_ = true;
  onScreen_ = CellGrid{};
  return true;
}

void TerminalBackend::leaveScreen() {
  const SignalHold hold;
  putPaletteBack();
  endwin();
}

void TerminalBackend::close() {
  if (!open_) return;
  leaveScreen();
  delscreen(screen_);
  screen_ = nullptr;
  cursesSize_.reset();
  removeHandlers();
  closeNoticePipe();
  std::setlocale(LC_CTYPE, previousLocale_.c_str());
  lastPage_ = nullptr;
  open_ = false;
}

void TerminalBackend::restoreTextScreen() {
  std::fputs(clearScreen_.c_str(), stdout);
  std::fflush(stdout);
}

void TerminalBackend::show(const Page& page) {
  if (!open_) return;
  lastPage_ = &page;
  grid_.waitForSlot();
  render();
}

// The escape sequences of this terminal that the page's bytes are made of, from terminfo.
void TerminalBackend::setUpCellCodes() {
  const std::string move = capability("cup");
  if (move == "\x1b[%i%p1%d;%p2%dH")
    codes_.moveTo = appendAnsiMove;
  else
    codes_.moveTo = [move](std::string& bytes, int row, int column) {
      if (const char* text = tiparm(move.c_str(), row, column)) bytes += text;
    };
  codes_.unicode = unicode_;
  // Without the terminal's eat-newline glitch a glyph in the last column of the last row scrolls the screen.
  codes_.lastCellWritable = tigetflag("am") <= 0 || tigetflag("xenl") > 0;
  codes_.colours = {};
  codes_.reset.clear();
  const std::string plain = capability("sgr0"), foreground = capability("setaf"), background = capability("setab");
  if (colours_ == ColourMode::None || plain.empty() || foreground.empty() || background.empty()) return;
  const std::string bold = capability("bold");
  const auto formatted = [](const std::string& capability, int value) {
    const char* text = tiparm(capability.c_str(), value);
    return std::string(text ? text : "");
  };
  for (int index = 0; index < kPaletteSize; ++index) {
    const short colour = colours_ == ColourMode::Sixteen ? terminalColour(index) : terminalColour(index & 7);
    const bool bright = colours_ == ColourMode::Eight && index >= 8;  // eight colours and bold for the other eight
    codes_.colours[static_cast<size_t>(index)] =
        plain + (bright ? bold : "") + formatted(foreground, colour) + formatted(background, COLOR_BLACK);
  }
  codes_.reset = plain;
}

void TerminalBackend::writePage(const std::string& bytes) {
  for (size_t written = 0; written < bytes.size();) {
    const ssize_t count = ::write(STDOUT_FILENO, bytes.data() + written, bytes.size() - written);
    if (count > 0) {
      written += static_cast<size_t>(count);
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      onScreen_ = CellGrid{};  // cut short: the next page is written whole
      return;
    }
  }
}

void TerminalBackend::render() {
  int rows = 0, columns = 0;
  getmaxyx(stdscr, rows, columns);
  CellGrid grid = layoutPage(lastPage_ ? *lastPage_ : blankPage_, columns, rows);
  // A blank shows nothing of its colour, so it takes that of the glyph before it in its row: no
  // colour need be switched for it.
  for (int row = 0; row < grid.rows; ++row) {
    uint8_t colourBefore = 0;
    for (int column = 0; column < grid.columns; ++column) {
      TerminalCell& cell = grid.at(column, row);
      if (cell.glyph == U' ')
        cell.colour = colourBefore;
      else
        colourBefore = cell.colour;
    }
  }
  const SignalHold hold;
  // Curses' own business first: the clearing it owes after a redraw, the modes after a resume.
  wnoutrefresh(stdscr);
  doupdate();
  pageBytes_.clear();
  appendCellChanges(onScreen_, grid, codes_, pageBytes_);
  onScreen_ = std::move(grid);
  writePage(pageBytes_);
}

void TerminalBackend::redrawAll() {
  onScreen_ = CellGrid{};  // curses clears the screen before the page is written again
  {
    const SignalHold hold;
    reset_prog_mode();
    curs_set(0);
    clearok(curscr, TRUE);
  }
  render();
}

// A resize curses cannot make (no memory for the new size) leaves the old one.
void TerminalBackend::followResize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    const SignalHold hold;
    const TerminalSize wanted = usableSize({size.ws_col, size.ws_row});
    const TerminalSize had{COLS, LINES};
    cursesSize_->set(wanted);
    if (resizeterm(wanted.rows, wanted.columns) != OK) {
      cursesSize_->set(had);
      resizeterm(had.rows, had.columns);
    }
  }
  redrawAll();
}

// Ctrl-Z or SIGTSTP: the terminal goes back to the shell, the process stops, and on resume the
// screen is taken back.
void TerminalBackend::suspend() {
  leaveScreen();
  struct sigaction stop{}, ours{};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &ours);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  // The whole process group stops, as on a Ctrl-Z the terminal itself handled, so that a shell
  // waiting on a wrapper around the viewer gets the terminal back.
  kill(0, SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
  {
    const SignalHold hold;
    setPalette();
  }
  redrawAll();
}

// A burst of signals leaves a note each: all are read, and each kind is acted on once.
void TerminalBackend::takeNotices(KeyQueue& queue, ScreenWork& work) {
  unsigned char notices[4096];
  ssize_t count = 0;
  // The pipe holds at most 64 KB of notes; a sender still going is heard at the next collection.
  for (int piece = 0; piece < 16 && (count = read(noticeRead_, notices, sizeof notices)) > 0; ++piece) {
    for (ssize_t i = 0; i < count; ++i) {
      switch (notices[i]) {
        case SIGINT: queue.pushBreak(); break;
        case SIGTSTP: work.suspend = true; break;
        case SIGCONT: work.redraw = true; break;
        case SIGWINCH: work.resize = true; break;
        default: break;
      }
    }
  }
}

void TerminalBackend::apply(const TerminalKey& key, KeyQueue& queue, ScreenWork& work) {
  switch (key.kind) {
    case TerminalKey::Kind::Code: queue.push(key.value); break;
    case TerminalKey::Kind::Extended: queue.pushExtended(key.value); break;
    case TerminalKey::Kind::Break: queue.pushBreak(); break;
    case TerminalKey::Kind::Suspend: work.suspend = true; break;
    case TerminalKey::Kind::Redraw: work.redraw = true; break;
  }
}

// Once for all the notes and keys of one collection.
void TerminalBackend::doScreenWork(const ScreenWork& work) {
  if (work.suspend) suspend();  // which redraws on the way back
  if (work.resize)
    followResize();
  else if (work.redraw && !work.suspend)
    redrawAll();
}

bool TerminalBackend::inputWithin(int milliseconds) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, milliseconds) > 0;
}

// Keys go to the queue as they are decoded, which drops what does not fit: a paste costs no memory,
// and a collection takes at most kMostInputBytes of it, so that a flood cannot hold the program here.
void TerminalBackend::readKeys(KeyQueue& queue, ScreenWork& work) {
  std::vector<TerminalKey> keys;
  for (int taken = 0; taken < kMostInputBytes; ++taken) {
    const int key = wgetch(stdscr);
    if (key == ERR) {
      // The rest of a sequence cut between two reads is on its way.
      if (decoder_.insideSequence() && inputWithin(kEscapeDelayMs)) continue;
      decoder_.endOfInput(keys);
      break;
    }
    if (key >= 0 && key <= 0xff) decoder_.feedByte(static_cast<uint8_t>(key), keys);
    else if (const auto named = namedKey(key)) decoder_.feedKey(*named, keys);
    for (const TerminalKey& decoded : keys) apply(decoded, queue, work);
    keys.clear();
  }
  for (const TerminalKey& decoded : keys) apply(decoded, queue, work);
}

// Sleeps until a key or a signal's note arrives.
void TerminalBackend::waitForInput() {
  std::array<pollfd, 2> inputs{{{STDIN_FILENO, POLLIN, 0}, {noticeRead_, POLLIN, 0}}};
  poll(inputs.data(), inputs.size(), -1);
  endIfHungUp(inputs[0].revents);
}

void TerminalBackend::collectReadyKeys(KeyQueue& queue) {
  if (!open_) return;
  // Every frame, turning or not, so that a gone terminal is noticed at once.
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (poll(&input, 1, 0) > 0) endIfHungUp(input.revents);
  ScreenWork work;
  takeNotices(queue, work);
  readKeys(queue, work);
  doScreenWork(work);
}

// Sleeps on the file, the keys and the signals' notes together.
void TerminalBackend::waitForReadable(int descriptor, KeyQueue& queue) {
  if (!open_) return KeySource::waitForReadable(descriptor, queue);
  std::array<pollfd, 3> inputs{{{descriptor, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}, {noticeRead_, POLLIN, 0}}};
  for (;;) {
    collectReadyKeys(queue);
    if (queue.breakPending()) return;
    if (poll(inputs.data(), inputs.size(), -1) > 0 && inputs[0].revents != 0) return;
  }
}

void TerminalBackend::waitForKeys(KeyQueue& queue) {
  for (;;) {
    collectReadyKeys(queue);
    if (!open_ || queue.hasKey()) return;
    waitForInput();
  }
}

}  // namespace

std::unique_ptr<PlatformBackend> makeTerminalBackend() { return std::make_unique<TerminalBackend>(); }
