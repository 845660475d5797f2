// Turns what a terminal sends into the program's key codes. Input is a stream of bytes mixed with keys
// the terminal library has already recognised; the decoder knows nothing of that library and is a plain
// state machine, so any input can be fed to it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Keys a terminal library may already have decoded from a sequence.
enum class NamedKey : uint8_t {
  Up, Down, Left, Right, PageUp, PageDown, Home, End, Centre, Insert, Delete,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Backspace, Enter, Resize,
};

// What one decoded key asks for.
struct TerminalKey {
  enum class Kind : uint8_t {
    Code,      // value is a character code
    Extended,  // value is a scan code, delivered after a 0
    Break,     // Ctrl-C
    Suspend,   // Ctrl-Z
    Redraw,    // the terminal changed size, or Ctrl-L
  };
  Kind kind;
  uint8_t value = 0;

  bool operator==(const TerminalKey&) const = default;
};

class TerminalKeyDecoder {
 public:
  void feedByte(uint8_t byte, std::vector<TerminalKey>& out);
  void feedKey(NamedKey key, std::vector<TerminalKey>& out);
  // Nothing more arrived in time: a pending Esc is a lone Esc, an unfinished sequence is dropped.
  void endOfInput(std::vector<TerminalKey>& out);
  // True inside a sequence that has not reached its final byte: more of it may be on its way.
  bool insideSequence() const { return state_ == State::Csi || state_ == State::CsiBracket || state_ == State::Ss3; }

 private:
  enum class State : uint8_t { Ground, Escape, Csi, CsiBracket, Ss3 };

  void groundByte(uint8_t byte, std::vector<TerminalKey>& out);
  void sequenceByte(uint8_t byte, std::vector<TerminalKey>& out);
  void finishCsi(uint8_t final, std::vector<TerminalKey>& out);
  void finishSs3(uint8_t final, std::vector<TerminalKey>& out);

  State state_ = State::Ground;
  bool privateMarker_ = false;  // a CSI of the terminal's own reports, not a key
  bool firstDone_ = false;      // the first parameter has ended
  bool anyParameter_ = false;
  int firstParameter_ = 0;      // capped, so that long digit runs cannot overflow
};

// Scan code of a named key; 0 for the ones that are not extended keys.
uint8_t scanCodeOf(NamedKey key);

// Decodes one complete read: every byte, then the end of input.
std::vector<TerminalKey> decodeTerminalBytes(std::span<const uint8_t> bytes);
