/*
 * Parses a text of blank-separated tokens into batches of key codes, with # starting a comment
 * that runs to the end of the line. The reader cuts out one token at a time and hands it to a
 * function that adds to the newest batch or, for an @ token, opens another. The first meaningless
 * token stops the parse with its line number, and no partial script is returned.
 */
#include "backends/offscreen/key_script.h"

#include <array>
#include <charconv>

#include "platform/key_codes.h"

namespace {

struct NamedKey {
  std::string_view name;
  std::array<int, 2> codes;  // second is -1 for a one-code key
};

constexpr std::array<NamedKey, 12> kNamedKeys = {{
    {"esc", {kEscape, -1}},
    {"space", {kSpace, -1}},
    {"enter", {kEnter, -1}},
    {"up", {kExtendedPrefix, kScanUp}},
    {"down", {kExtendedPrefix, kScanDown}},
    {"left", {kExtendedPrefix, kScanLeft}},
    {"right", {kExtendedPrefix, kScanRight}},
    {"pgup", {kExtendedPrefix, kScanPageUp}},
    {"pgdn", {kExtendedPrefix, kScanPageDown}},
    {"home", {kExtendedPrefix, kScanHome}},
    {"end", {kExtendedPrefix, kScanEnd}},
    {"centre", {kExtendedPrefix, kScanKeypadCentre}},
}};

bool isBlank(char character) {
  return character == ' ' || character == '\t' || character == '\n' || character == '\r' || character == '\f' ||
         character == '\v';
}

bool isDigit(char character) { return character >= '0' && character <= '9'; }

std::optional<long> readWholeNumber(std::string_view digits, long largest) {
  if (digits.empty()) return std::nullopt;
  // Rejects a minus sign, which from_chars would accept; a number too long for the type is caught
  // below by the error code.
  for (const char character : digits)
    if (!isDigit(character)) return std::nullopt;
  long value = 0;
  const auto [end, problem] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (problem != std::errc() || end != digits.data() + digits.size() || value > largest) return std::nullopt;
  return value;
}

// Adds the keys of one token to the batch; false when the token means nothing.
bool addToken(std::string_view token, KeyScript& script) {
  // The token must not be empty and a batch must exist; the caller ensures both. Opening a batch
  // may move the others in memory, so this reference must not be used after that.
  KeyBatch& batch = script.batches.back();
  if (token.front() == '@') {
    const std::optional<long> swaps = readWholeNumber(token.substr(1), 1'000'000'000L);
    if (!swaps) return false;
    script.batches.push_back(KeyBatch{*swaps, {}, false});
    return true;
  }
  // Digits are codes, not characters: 7 adds code 7, and typing the character 7 takes 55. 256 is
  // refused.
  if (isDigit(token.front())) {
    const std::optional<long> code = readWholeNumber(token, 255);
    if (!code) return false;
    batch.codes.push_back(static_cast<uint8_t>(*code));
    return true;
  }
  // The characters # and @ do not arrive here as keys, so a script gives them as 35 and 64.
  if (token.size() == 1) {
    batch.codes.push_back(static_cast<uint8_t>(token.front()));
    return true;
  }
  if (token == "break") {
    // This is a flag on the batch, so its place among the batch's keys is not kept.
    batch.breakRequest = true;
    return true;
  }
  for (const NamedKey& key : kNamedKeys) {
    if (key.name != token) continue;
    batch.codes.push_back(static_cast<uint8_t>(key.codes[0]));
    if (key.codes[1] >= 0) batch.codes.push_back(static_cast<uint8_t>(key.codes[1]));
    return true;
  }
  return false;
}

}  // namespace

Result<KeyScript> readKeyScript(std::string_view text) {
  KeyScript script;
  // Holds the keys that come before any @ token; an empty text yields just this empty batch.
  script.batches.push_back(KeyBatch{});
  int line = 1;
  size_t position = 0;
  while (position < text.size()) {
    const char character = text[position];
    // Comment and token scans stop at a newline without passing it, so each one is counted here
    // once.
    if (character == '\n') ++line;
    if (isBlank(character)) {
      ++position;
      continue;
    }
    if (character == '#') {
      while (position < text.size() && text[position] != '\n') ++position;
      continue;
    }
    const size_t start = position;
    while (position < text.size() && !isBlank(text[position]) && text[position] != '#') ++position;
    // A # ends a token even without a blank, so up#note reads as up.
    const std::string_view token = text.substr(start, position - start);
    if (!addToken(token, script)) return Failure{std::to_string(line), "unknown key '" + std::string(token) + "'"};
  }
  return script;
}
