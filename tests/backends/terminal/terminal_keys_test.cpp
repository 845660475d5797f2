/*
 * Turns terminal byte strings into keys and compares the whole list, so a key too many fails just
 * as a missing one does. The tables go through decode, which hands over a complete input at once.
 * Two tests drive a TerminalKeyDecoder step by step instead: its calls append to the caller's
 * vector, and its state carries over from one byte to the next. The last test throws random bytes
 * at the decoder and checks a rule on the codes rather than exact keys.
 */
#include "backends/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

namespace {

using Kind = TerminalKey::Kind;

TerminalKey code(uint8_t value) { return {Kind::Code, value}; }
// An extended key holds only its scan code, without the prefix 0, so scan(72) and code(72) differ
// in kind although their values are equal.
TerminalKey scan(uint8_t value) { return {Kind::Extended, value}; }

// The length comes from the string's size, not from a terminator, so a NUL inside the bytes
// reaches the decoder too.
std::vector<TerminalKey> decode(const std::string& bytes) {
  return decodeTerminalBytes({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

struct BytesCase {
  const char* what;
  std::string bytes;
  std::vector<TerminalKey> keys;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter. Without
// it, a failure would print the struct as raw bytes.
void PrintTo(const BytesCase& c, std::ostream* out) { *out << c.what; }

// The test's name from the case's words: "enter as CR or LF" runs as EnterAsCROrLF.
std::string caseName(const ::testing::TestParamInfo<BytesCase>& info) {
  // GoogleTest accepts only letters, digits and underscores in a parameter's name, and the names
  // within one instantiation must differ. Two cases whose words differ only in punctuation would
  // therefore clash.
  std::string name;
  bool wordStart = true;
  for (const char c : std::string(info.param.what)) {
    // The character functions are undefined for negative values other than EOF, which a plain char
    // above 127 can be.
    const auto byte = static_cast<unsigned char>(c);
    if (!std::isalnum(byte)) {
      wordStart = true;
      continue;
    }
    // Only the first letter of a word is raised. The others keep their case, so CR stays CR and
    // "lone Esc" becomes LoneEsc.
    name += wordStart ? static_cast<char>(std::toupper(byte)) : c;
    wordStart = false;
  }
  return name;
}

class DecodeBytes : public ::testing::TestWithParam<BytesCase> {};

TEST_P(DecodeBytes, GivesTheProgramsCodes) { EXPECT_EQ(decode(GetParam().bytes), GetParam().keys); }

// CR and LF each count as an Enter of their own, so the pair gives two. The NUL case passes its
// length because a string made from the bare literal would end at the NUL and test nothing.
INSTANTIATE_TEST_SUITE_P(PlainBytes, DecodeBytes, ::testing::Values(
    BytesCase{"letters", "xX z", {code('x'), code('X'), code(' '), code('z')}},
    BytesCase{"enter as CR or LF", "\r\n", {code(13), code(13)}},
    BytesCase{"tab", "\t", {code(9)}},
    BytesCase{"backspace as DEL or BS", "\x7f\x08", {code(8), code(8)}},
    BytesCase{"lone Esc", "\x1b", {code(27)}},
    BytesCase{"Esc Esc is one Esc", "\x1b\x1b", {code(27)}},
    BytesCase{"Ctrl-C", "\x03", {{Kind::Break}}},
    BytesCase{"Ctrl-Z", "\x1a", {{Kind::Suspend}}},
    BytesCase{"Ctrl-L", "\x0c", {{Kind::Redraw}}},
    BytesCase{"a NUL would pose as a prefix", std::string("\0a", 2), {code('a')}},
    BytesCase{"other controls", "\x01\x1c\x1f", {}},
    BytesCase{"bytes above 127 stand", "\xe9", {code(0xe9)}},
    BytesCase{"Alt with a key is the key", "\x1bx", {code('x')}}),
    caseName);

// Modifiers are dropped: ESC [ 1 ; 5 A gives the same 72 as ESC [ A. The same key must also come
// out alike from its letter and its number forms, so Home is 71 from H, from 1~ and from 7~.
INSTANTIATE_TEST_SUITE_P(CursorBlock, DecodeBytes, ::testing::Values(
    BytesCase{"CSI arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {scan(72), scan(80), scan(77), scan(75)}},
    BytesCase{"SS3 arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", {scan(72), scan(80), scan(77), scan(75)}},
    BytesCase{"Home End letters", "\x1b[H\x1b[F\x1bOH\x1bOF", {scan(71), scan(79), scan(71), scan(79)}},
    BytesCase{"Home End numbers", "\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {scan(71), scan(79), scan(71), scan(79)}},
    BytesCase{"pages", "\x1b[5~\x1b[6~", {scan(73), scan(81)}},
    BytesCase{"keypad centre", "\x1b[E\x1b[G\x1bOE\x1bOu", {scan(76), scan(76), scan(76), scan(76)}},
    BytesCase{"with modifiers", "\x1b[1;5A\x1b[1;2D\x1b[5;3~\x1b[1;5H", {scan(72), scan(75), scan(73), scan(71)}},
    BytesCase{"old SS3 modifier form", "\x1bO5B", {scan(80)}},
    BytesCase{"insert delete", "\x1b[2~\x1b[3~", {scan(82), scan(83)}},
    BytesCase{"keypad digits in application mode", "\x1bOp\x1bOy\x1bOM", {code('0'), code('9'), code(13)}}),
    caseName);

// Neither side runs without gaps, so one offset cannot map them all: the numbers go from 15 for F5
// to 17 for F6 and from 21 for F10 to 23 for F11, while the scan codes go from 68 for F10 to 133
// for F11. In the Linux console form the second [ does not end the sequence; the letter after it
// names the key.
INSTANTIATE_TEST_SUITE_P(FunctionKeys, DecodeBytes, ::testing::Values(
    BytesCase{"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {scan(59), scan(60), scan(61), scan(62)}},
    BytesCase{"F1-F4 with modifiers", "\x1b[1;2P\x1b[1;5S", {scan(59), scan(62)}},
    BytesCase{"F1-F5 numbered", "\x1b[11~\x1b[15~", {scan(59), scan(63)}},
    BytesCase{"F6-F10", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {scan(64), scan(65), scan(66), scan(67), scan(68)}},
    BytesCase{"F11 F12", "\x1b[23~\x1b[24;2~", {scan(133), scan(134)}},
    BytesCase{"Linux console", "\x1b[[A\x1b[[E", {scan(59), scan(63)}}),
    caseName);

// Unknown sequences go to their final byte and leave nothing behind, above all no Esc.
INSTANTIATE_TEST_SUITE_P(UnknownSequences, DecodeBytes, ::testing::Values(
    BytesCase{"unknown number", "\x1b[99~x", {code('x')}},
    BytesCase{"device report", "\x1b[?1;2c", {}},
    BytesCase{"cursor report is not F3", "\x1b[12;40R", {}},
    BytesCase{"paste marker", "\x1b[200~", {}},
    BytesCase{"mouse report", "\x1b[<0;12;5M", {}},
    BytesCase{"unknown letter", "\x1b[1;5x\x1bOz", {}},
    BytesCase{"intermediate bytes", "\x1b[ q", {}},
    BytesCase{"cut off at the end", "\x1b[1;5", {}},
    BytesCase{"cut off by an Esc", "\x1b[1\x1b[A", {scan(72)}},
    BytesCase{"Ctrl-C breaks through", "\x1b[1\x03", {{Kind::Break}}},
    BytesCase{"long number", "\x1b[" + std::string(60, '9') + "~", {}},
    BytesCase{"then a lone Esc", "\x1b[A\x1b", {scan(72), code(27)}}),
    caseName);

TEST(TerminalKeyDecoder, TakesKeysTheLibraryDecoded) {
  TerminalKeyDecoder decoder;
  std::vector<TerminalKey> keys;
  decoder.feedKey(NamedKey::PageDown, keys);
  decoder.feedKey(NamedKey::Centre, keys);
  decoder.feedKey(NamedKey::F12, keys);
  decoder.feedKey(NamedKey::Backspace, keys);
  decoder.feedKey(NamedKey::Enter, keys);
  decoder.feedKey(NamedKey::Resize, keys);
  // An Esc before a recognised key is its Alt, not a quit.
  decoder.feedByte(27, keys);
  decoder.feedKey(NamedKey::Up, keys);
  // Ending the input before comparing gives an Esc that was still held back the chance to show up
  // as an extra key.
  decoder.endOfInput(keys);
  EXPECT_EQ(keys, (std::vector<TerminalKey>{scan(81), scan(76), scan(134), code(8), code(13), {Kind::Redraw}, scan(72)}));
}

TEST(TerminalKeyDecoder, WaitsForTheRestOfASequenceCutBetweenReads) {
  TerminalKeyDecoder decoder;
  std::vector<TerminalKey> keys;
  decoder.feedByte(27, keys);
  EXPECT_FALSE(decoder.insideSequence());  // a lone Esc needs no more waiting
  // These bytes hold the introducer and the parameters but no final byte, so the decoder must keep
  // them without giving a key. The B that follows completes Ctrl-Down, which is plain 80.
  for (const char byte : std::string("[1;5")) decoder.feedByte(static_cast<uint8_t>(byte), keys);
  EXPECT_TRUE(decoder.insideSequence());
  decoder.feedByte('B', keys);
  EXPECT_FALSE(decoder.insideSequence());
  EXPECT_EQ(keys, std::vector<TerminalKey>{scan(80)});
}

// Whatever arrives, the queue sees no prefix 0 and no control code but the four keys that have one.
TEST(TerminalKeyDecoder, NeverPassesOnStrayControlCodes) {
  // The seed is fixed, so a failing round comes back on the next run.
  std::mt19937 random(6);
  std::uniform_int_distribution<int> pick(0, 255);
  // Evenly spread bytes would seldom form a sequence. A draw below 160 out of 256, five in eight,
  // picks from these introducers, digits and final letters, so that many strings complete a
  // sequence or break off inside one.
  const std::string likely = "\x1b[O;0123456789~ABCDHFEPu\x03\x1a";
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    const int length = pick(random) % 12;
    for (int i = 0; i < length; ++i)
      bytes += pick(random) < 160 ? likely[static_cast<size_t>(pick(random)) % likely.size()] : static_cast<char>(pick(random));
    for (const TerminalKey& key : decode(bytes)) {
      // The value of an extended key is a scan code and not a character, so the limits on control
      // codes don't apply to it.
      if (key.kind != Kind::Code) continue;
      EXPECT_TRUE(key.value >= 32 || key.value == 8 || key.value == 9 || key.value == 13 || key.value == 27)
          << "code " << int(key.value);
      // DEL is 127 and would pass the test for 32 and above, so it needs a check of its own.
      EXPECT_NE(key.value, 127);
    }
  }
}

}  // namespace
