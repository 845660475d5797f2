/*
 * Reads the two selection numbers from the command line. The arguments are split into words, and
 * the first two words are read one by one, each with its own default; further words are ignored. A
 * word that is missing, malformed or out of range gives its default and no error message.
 */
#include "driver/command_line.h"

#include "state/view_state.h"

namespace {

// Without the cast, bytes from 128 up would be negative where char is signed and would count as
// separators.
bool isSeparator(char character) { return static_cast<unsigned char>(character) <= 32; }

int hexDigitValue(char character) {
  if (character >= '0' && character <= '9') return character - '0';
  if (character >= 'A' && character <= 'F') return character - 'A' + 10;
  if (character >= 'a' && character <= 'f') return character - 'a' + 10;
  return -1;
}

std::optional<uint32_t> readDecimal(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  uint64_t value = 0;  // wide enough that the digit taking it past 2^31 - 1 cannot wrap first
  for (const char character : digits) {
    if (character < '0' || character > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(character - '0');
    // Tested after each digit, so the next multiplication starts from 2147483647 at most.
    // 2147483648 is refused even behind a minus sign.
    if (value > 2147483647u) return std::nullopt;
  }
  return value;
}

std::optional<uint32_t> readHexadecimal(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  uint32_t value = 0;
  for (const char character : digits) {
    const int digit = hexDigitValue(character);
    // Eight digits such as FFFFFFFF fit and a ninth then fails, but leading zeros may run to any
    // length.
    if (digit < 0 || (value >> 28) != 0) return std::nullopt;  // a set bit would be shifted out
    value = (value << 4) | static_cast<uint32_t>(digit);
  }
  return value;
}

int16_t selectionOrDefault(const std::vector<std::string>& words, size_t index, int16_t fallback) {
  if (index >= words.size()) return fallback;
  const std::optional<int32_t> number = readSelectionNumber(words[index]);
  // The range is tested before the narrowing to 16 bits, which would turn 65537 into 1.
  if (!number || *number < 1 || *number > kMaxSelection) return fallback;
  return static_cast<int16_t>(*number);
}

}  // namespace

std::vector<std::string> commandLineWords(std::span<const std::string> arguments) {
  std::vector<std::string> words;
  std::string word;
  // An empty word is dropped, so a run of separators counts as one.
  auto endWord = [&] {
    if (!word.empty()) words.push_back(std::move(word));
    word.clear();
  };
  for (const std::string& argument : arguments) {
    // The edge of an argument parts words as a space does: the one argument "5 9" and the two
    // arguments "5" and "9" give the same words.
    endWord();
    for (const char character : argument) {
      if (isSeparator(character))
        endWord();
      else
        word += character;
    }
  }
  endWord();
  return words;
}

std::optional<int32_t> readSelectionNumber(std::string_view word) {
  while (!word.empty() && word.front() == ' ') word.remove_prefix(1);
  bool negative = false;
  if (!word.empty() && (word.front() == '+' || word.front() == '-')) {
    negative = word.front() == '-';
    // Only one sign is taken off: "--5" reaches readDecimal as "-5" and is refused.
    word.remove_prefix(1);
  }
  std::optional<uint32_t> bits;
  if (!word.empty() && word.front() == '$')
    bits = readHexadecimal(word.substr(1));
  else
    bits = readDecimal(word);
  if (!bits) return std::nullopt;
  // Two's complement on 32 bits: eight hex digits may give a negative value, and negating wraps.
  const uint32_t value = negative ? 0u - *bits : *bits;
  // So "$FFFFFFFF" reads as -1 and "-$FFFFFFFF" as 1.
  return static_cast<int32_t>(value);
}

Selections readSelections(std::span<const std::string> arguments) {
  const std::vector<std::string> words = commandLineWords(arguments);
  return {selectionOrDefault(words, 0, kDefaultSelectionA), selectionOrDefault(words, 1, kDefaultSelectionB)};
}
