// The command-line reader: the input's bytes split at NUL into arguments.
//
// Checks that both selections always lie in 1..749, that the words are the arguments' bytes less the
// separators, and that every word reads as an independent slow reference says.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/command_line.h"
#include "fuzz_check.h"
#include "state/view_state.h"

namespace {

std::vector<std::string> argumentsOf(std::string_view bytes) {
  std::vector<std::string> arguments;
  size_t start = 0;
  for (size_t at = 0; at <= bytes.size(); ++at) {
    if (at == bytes.size() || bytes[at] == '\0') {
      arguments.emplace_back(bytes.substr(start, at - start));
      start = at + 1;
    }
  }
  return arguments;
}

int hexValue(char c) {
  const std::string_view digits = "0123456789abcdef";
  const char lower = (c >= 'A' && c <= 'F') ? static_cast<char>(c + 32) : c;
  const size_t at = digits.find(lower);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// By the length of the digits once leading zeros are gone, in 64 bits: nothing here can overflow.
std::optional<int32_t> referenceNumber(std::string_view word) {
  while (!word.empty() && word[0] == ' ') word.remove_prefix(1);
  const bool negative = !word.empty() && word[0] == '-';
  if (!word.empty() && (word[0] == '-' || word[0] == '+')) word.remove_prefix(1);
  const bool hex = !word.empty() && word[0] == '$';
  if (hex) word.remove_prefix(1);
  if (word.empty()) return std::nullopt;
  for (const char c : word)
    if (hex ? hexValue(c) < 0 : (c < '0' || c > '9')) return std::nullopt;
  while (word.size() > 1 && word[0] == '0') word.remove_prefix(1);
  if (word.size() > (hex ? 8u : 10u)) return std::nullopt;
  int64_t value = 0;
  for (const char c : word) value = value * (hex ? 16 : 10) + (hex ? hexValue(c) : c - '0');
  if (!hex && value > 2147483647) return std::nullopt;
  // Eight hex digits fill all 32 bits; the sign bit makes the value negative.
  if (value > 2147483647) value -= int64_t{1} << 32;
  if (negative) value = -value;
  if (value > 2147483647) value -= int64_t{1} << 32;  // -(-2^31) wraps to itself
  return static_cast<int32_t>(value);
}

int16_t referenceSelection(const std::vector<std::string>& words, size_t index, int16_t fallback) {
  if (index >= words.size()) return fallback;
  const std::optional<int32_t> number = referenceNumber(words[index]);
  return number && *number >= 1 && *number <= 749 ? static_cast<int16_t>(*number) : fallback;
}

void checkWords(const std::vector<std::string>& arguments, const std::vector<std::string>& words) {
  std::string kept, joined;
  for (const std::string& argument : arguments)
    for (const char c : argument)
      if (static_cast<unsigned char>(c) > 32) kept += c;
  for (const std::string& word : words) {
    FUZZ_CHECK(!word.empty());
    for (const char c : word) FUZZ_CHECK(static_cast<unsigned char>(c) > 32);
    joined += word;
  }
  FUZZ_CHECK(joined == kept);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> arguments = argumentsOf(bytes);
  const Selections selections = readSelections(arguments);
  FUZZ_CHECK(selections.selectionA >= 1 && selections.selectionA <= kMaxSelection);
  FUZZ_CHECK(selections.selectionB >= 1 && selections.selectionB <= kMaxSelection);

  const std::vector<std::string> words = commandLineWords(arguments);
  checkWords(arguments, words);
  FUZZ_CHECK(selections.selectionA == referenceSelection(words, 0, kDefaultSelectionA));
  FUZZ_CHECK(selections.selectionB == referenceSelection(words, 1, kDefaultSelectionB));

  // Raw words too: leading blanks and signs never survive the split above.
  for (const std::string& argument : arguments) FUZZ_CHECK(readSelectionNumber(argument) == referenceNumber(argument));
  FUZZ_CHECK(readSelectionNumber(bytes) == referenceNumber(bytes));
  return 0;
}
