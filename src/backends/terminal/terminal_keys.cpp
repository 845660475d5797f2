#include "backends/terminal/terminal_keys.h"

#include <array>

#include "platform/key_codes.h"

namespace {

constexpr uint8_t kDeleteByte = 127;  // what most terminals send for Backspace
constexpr int kParameterCap = 10000;

using Kind = TerminalKey::Kind;

void emitKey(NamedKey key, std::vector<TerminalKey>& out) {
  switch (key) {
    case NamedKey::Backspace: out.push_back({Kind::Code, kBackspace}); return;
    case NamedKey::Enter: out.push_back({Kind::Code, kEnter}); return;
    case NamedKey::Resize: out.push_back({Kind::Redraw}); return;
    default: out.push_back({Kind::Extended, scanCodeOf(key)}); return;
  }
}

// ESC [ n ~ forms by n; nothing for numbers no key sends.
bool tildeKey(int number, NamedKey& key) {
  switch (number) {
    case 1: case 7: key = NamedKey::Home; return true;
    case 4: case 8: key = NamedKey::End; return true;
    case 2: key = NamedKey::Insert; return true;
    case 3: key = NamedKey::Delete; return true;
    case 5: key = NamedKey::PageUp; return true;
    case 6: key = NamedKey::PageDown; return true;
    case 11: key = NamedKey::F1; return true;
    case 12: key = NamedKey::F2; return true;
    case 13: key = NamedKey::F3; return true;
    case 14: key = NamedKey::F4; return true;
    case 15: key = NamedKey::F5; return true;
    case 17: key = NamedKey::F6; return true;
    case 18: key = NamedKey::F7; return true;
    case 19: key = NamedKey::F8; return true;
    case 20: key = NamedKey::F9; return true;
    case 21: key = NamedKey::F10; return true;
    case 23: key = NamedKey::F11; return true;
    case 24: key = NamedKey::F12; return true;
    default: return false;
  }
}

// Final bytes shared by ESC [ and ESC O: cursor keys, Home, End, keypad centre, F1..F4.
bool letterKey(uint8_t final, NamedKey& key) {
  switch (final) {
    case 'A': key = NamedKey::Up; return true;
    case 'B': key = NamedKey::Down; return true;
    case 'C': key = NamedKey::Right; return true;
    case 'D': key = NamedKey::Left; return true;
    case 'H': key = NamedKey::Home; return true;
    case 'F': key = NamedKey::End; return true;
    case 'E': key = NamedKey::Centre; return true;
    case 'P': key = NamedKey::F1; return true;
    case 'Q': key = NamedKey::F2; return true;
    case 'R': key = NamedKey::F3; return true;
    case 'S': key = NamedKey::F4; return true;
    default: return false;
  }
}

bool isControl(uint8_t byte) { return byte < 0x20 || byte == kDeleteByte; }

}  // namespace

uint8_t scanCodeOf(NamedKey key) {
  static constexpr std::array<uint8_t, 23> kScanCodes = {
      kScanUp,   kScanDown, kScanLeft, kScanRight, kScanPageUp, kScanPageDown, kScanHome, kScanEnd,
      kScanKeypadCentre, kScanInsert, kScanDelete, kScanF1, kScanF2, kScanF3, kScanF4, kScanF5, kScanF6,
      kScanF7,   kScanF8,   kScanF9,   kScanF10,   kScanF11,    kScanF12,
  };
  const auto index = static_cast<size_t>(key);
  return index < kScanCodes.size() ? kScanCodes[index] : 0;
}

void TerminalKeyDecoder::groundByte(uint8_t byte, std::vector<TerminalKey>& out) {
  switch (byte) {
    case kEscape: state_ = State::Escape; return;
    case 3: out.push_back({Kind::Break}); return;
    case 26: out.push_back({Kind::Suspend}); return;
    case 12: out.push_back({Kind::Redraw}); return;
    case 13: case 10: out.push_back({Kind::Code, kEnter}); return;
    case 9: out.push_back({Kind::Code, kTab}); return;
    case 8: case kDeleteByte: out.push_back({Kind::Code, kBackspace}); return;
    default:
      // Other control bytes have no key of their own; a 0 would pose as an extended-key prefix.
      if (!isControl(byte)) out.push_back({Kind::Code, byte});
      return;
  }
}

void TerminalKeyDecoder::feedByte(uint8_t byte, std::vector<TerminalKey>& out) {
  switch (state_) {
    case State::Ground:
      groundByte(byte, out);
      return;
    case State::Escape:
      if (byte == '[' || byte == 'O') {
        state_ = byte == '[' ? State::Csi : State::Ss3;
        privateMarker_ = firstDone_ = anyParameter_ = false;
        firstParameter_ = 0;
      } else if (byte != kEscape) {
        // Alt with a key: the key alone. A second Esc starts over, so Esc Esc is one Esc.
        state_ = State::Ground;
        groundByte(byte, out);
      }
      return;
    case State::CsiBracket:
      // The Linux console's F1..F5: ESC [ [ A .. E.
      state_ = State::Ground;
      if (byte >= 'A' && byte <= 'E') emitKey(static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + byte - 'A'), out);
      else if (isControl(byte)) groundByte(byte, out);
      return;
    case State::Csi:
    case State::Ss3:
      sequenceByte(byte, out);
      return;
  }
}

void TerminalKeyDecoder::sequenceByte(uint8_t byte, std::vector<TerminalKey>& out) {
  if (isControl(byte) || byte >= 0x80) {
    // Not part of any sequence: the sequence is cut off and the byte counts on its own.
    state_ = State::Ground;
    groundByte(byte, out);
  } else if (byte >= 0x30 && byte <= 0x3f) {
    if (byte >= 0x3c) {
      privateMarker_ = true;
    } else if (byte == ';' || byte == ':') {
      firstDone_ = true;
    } else if (byte <= '9' && !firstDone_) {
      anyParameter_ = true;
      if (firstParameter_ < kParameterCap) firstParameter_ = firstParameter_ * 10 + (byte - '0');
    }
  } else if (byte >= 0x20 && byte <= 0x2f) {
    // Intermediate bytes change no key we know; the sequence goes on to its final byte.
  } else if (state_ == State::Csi && byte == '[' && !anyParameter_ && !firstDone_ && !privateMarker_) {
    state_ = State::CsiBracket;
  } else {
    const State finished = state_;
    state_ = State::Ground;
    if (finished == State::Csi) finishCsi(byte, out);
    else finishSs3(byte, out);
  }
}

void TerminalKeyDecoder::finishCsi(uint8_t final, std::vector<TerminalKey>& out) {
  if (privateMarker_) return;
  NamedKey key;
  if (final == '~') {
    if (tildeKey(firstParameter_, key)) emitKey(key, out);
  } else if (final == 'G') {
    emitKey(NamedKey::Centre, out);
  } else if (letterKey(final, key)) {
    // ESC [ row ; column R is a cursor report, not F3: the modifier forms lead with 1.
    const bool functionKey = final >= 'P' && final <= 'S';
    if (!functionKey || !anyParameter_ || firstParameter_ == 1) emitKey(key, out);
  }
}

void TerminalKeyDecoder::finishSs3(uint8_t final, std::vector<TerminalKey>& out) {
  NamedKey key;
  if (final == 'u') {
    emitKey(NamedKey::Centre, out);
  } else if (final == 'M') {
    out.push_back({Kind::Code, kEnter});
  } else if (letterKey(final, key)) {
    emitKey(key, out);
  } else if (final >= 'j' && final <= 'y') {
    // The keypad in application mode: * + , - . / and the digits.
    static constexpr char kKeypad[] = "*+,-./0123456789";
    out.push_back({Kind::Code, static_cast<uint8_t>(kKeypad[final - 'j'])});
  }
}

void TerminalKeyDecoder::feedKey(NamedKey key, std::vector<TerminalKey>& out) {
  // A recognised key ends whatever was pending; after a lone Esc it is the key with Alt.
  state_ = State::Ground;
  emitKey(key, out);
}

void TerminalKeyDecoder::endOfInput(std::vector<TerminalKey>& out) {
  if (state_ == State::Escape) out.push_back({Kind::Code, kEscape});
  state_ = State::Ground;
}

std::vector<TerminalKey> decodeTerminalBytes(std::span<const uint8_t> bytes) {
  TerminalKeyDecoder decoder;
  std::vector<TerminalKey> keys;
  for (const uint8_t byte : bytes) decoder.feedByte(byte, keys);
  decoder.endOfInput(keys);
  return keys;
}
