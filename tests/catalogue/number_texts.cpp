/*
 * Supplies number texts and a reference reader, and counts where another reader departs from it.
 * The reference works in two steps: acceptNumber checks a whole field and notes its sign and
 * digits, then from_chars converts the accepted part. countNumberDifferences goes through the
 * fixed edge texts first and then draws from RandomNumberTexts. Each draw advances one shared
 * generator, so adding, dropping or reordering draws changes the texts that follow for a given
 * seed.
 */
#include "catalogue/number_texts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

namespace {

// ---- The reader that checked the grammar first ----

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Shortens the caller's view itself, so the next check starts at the first character that is not a
// digit.
size_t skipDigits(std::string_view& text) {
  size_t count = 0;
  while (count < text.size() && isDigit(text[count])) ++count;
  text.remove_prefix(count);
  return count;
}

struct NumberText {
  // A view into the field passed in, so it is valid only as long as that text. Leading blanks and
  // a plus are gone, but a minus is kept for from_chars.
  std::string_view convertible;
  bool negative = false;
  // Counts digits on both sides of the point but not those of the exponent; 0 in an accepted
  // number means a bare point, as in "-." or ".e5".
  size_t digitCount = 0;
};

// Accepts blanks, a sign, digits with an optional point, and an optional exponent, with nothing
// after them. On false the number may be partly filled, so it is to be used only after true.
bool acceptNumber(std::string_view field, NumberText& number) {
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  if (field.empty()) return false;
  const char sign = field.front();
  // from_chars takes no leading plus, so it is dropped here. Only one sign is taken: "+-5" leaves
  // "-5" with negative unset, finds no digit at the minus and is refused.
  if (sign == '+') field.remove_prefix(1);
  number.negative = sign == '-';
  std::string_view rest = number.negative ? field.substr(1) : field;
  number.digitCount = skipDigits(rest);
  const bool point = !rest.empty() && rest.front() == '.';
  if (point) {
    rest.remove_prefix(1);
    number.digitCount += skipDigits(rest);
  }
  // A point alone is enough, so ".e5" passes while "e5" does not.
  if (number.digitCount == 0 && !point) return false;
  if (!rest.empty() && (rest.front() == 'e' || rest.front() == 'E')) {
    rest.remove_prefix(1);
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) rest.remove_prefix(1);
    // An exponent mark needs a digit after it. from_chars alone would read "1e+" as 1 and stop
    // before the e.
    if (skipDigits(rest) == 0) return false;
  }
  if (!rest.empty()) return false;
  number.convertible = field;
  return true;
}

// For a number from_chars found out of range: whether it is too large for a double (and not too
// small), which strtod tells by giving an infinity.
bool tooLarge(std::string_view text) { return std::isinf(std::strtod(std::string(text).c_str(), nullptr)); }

std::string shown(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c >= 32 && c < 127) {
      out += c;
    } else {
      char escape[8];
      // Without the cast, a byte such as 0xb7 would be negative where char is signed and print as
      // ffffffb7, cut off by the buffer.
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(c));
      out += escape;
    }
  }
  return out;
}

}  // namespace

uint64_t bitsOf(double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

double readNumberGrammarFirst(std::string_view field) {
  NumberText number;
  if (!acceptNumber(field, number)) return 0.0;
  // from_chars would reject a text without digits, so the bare point is answered first and keeps
  // its sign: "-." gives -0.
  if (number.digitCount == 0) return number.negative ? -0.0 : 0.0;
  double value = 0.0;
  const char* end = number.convertible.data() + number.convertible.size();
  const auto [stop, error] = std::from_chars(number.convertible.data(), end, value);
  // from_chars reports too large and too small alike and leaves value unchanged. Too large gives
  // plain 0 even for "-1e309", while too small keeps its sign, so "-1e-400" gives -0.
  if (error == std::errc::result_out_of_range) return tooLarge(number.convertible) ? 0.0 : (number.negative ? -0.0 : 0.0);
  if (error != std::errc{} || stop != end) return 0.0;
  return value;
}

// ---- The texts ----

std::vector<std::string> edgeNumberTexts() {
  // The text with a NUL needs its length given, or it would end after the 1. The literal after it
  // is split because \xb7 would otherwise take the 5 as another hex digit.
  std::vector<std::string> texts = {
      "", " ", "  ", "+", "-", ".", "+.", "-.", ".e5", "-.e-5", "e5", "E", "1e", "1e+", "1e-", "1e+-2", "+-5", "-+5",
      "--5", "++5", " -  5", "7 ", " 7", "  7", "\t7", "7\t", "1.2.3", "1..5", "12ly", "1 000", "0x10", "inf", "nan",
      "-inf", "1,5", std::string("1\0", 2), "1\xb7" "5", "5.", "5.e3", "-.5E-1", "007.50", "000", "-0", "+0", "0e0",
      "-0e-999", "0.000", "-0.0e5", "0e99999999999999999999", "1e99999999999999999999", "1e-99999999999999999999",
      // around 2^53 and 19 digits
      "9007199254740991", "9007199254740992", "9007199254740993", "9007199254740994", "9007199254740995",
      "900719925474099.3", "0.9007199254740993", "9999999999999999999", "18446744073709551615",
      "18446744073709551616", "99999999999999999999", "1234567890123456789", "12345678901234567890",
      "1234567890123456789e3", "0.0000000000000000001234567890123456789", "00000000000000000000000001",
      // the exact powers of ten and beyond
      "1e22", "1e23", "1e-22", "1e-23", "9007199254740991e22", "9007199254740991e-22", "9007199254740993e22",
      "123e21", "123e-24", "4.5e-21",
      // halfway between doubles, and just off it
      "1.00000000000000011102230246251565404236316680908203125",
      "1.00000000000000011102230246251565404236316680908203124",
      "1.00000000000000011102230246251565404236316680908203126", "9007199254740993.0000000000000000001",
      "0.1", "0.2", "0.3", "0.30000000000000001665", "0.30000000000000001666", "2.2250738585072011e-308",
      "2.2250738585072012e-308", "2.2250738585072014e-308",
      // the largest and smallest
      "1.7976931348623157e308", "1.7976931348623158e308", "1.797693134862315807e308", "1.797693134862316e308",
      "1e308", "1e309", "-1e309", "1000e306", "0.001e311", "0.01e311", "4.9e-324", "2.4703282292062327e-324",
      "2.4703282292062328e-324", "3e-324", "2e-324", "1e-320", "1e-400", "-1e-400", "100000e-329",
      "0.00001e-320", std::string(255, '9'), "1." + std::string(250, '0') + "1", std::string(200, '0') + "5",
  };
  // The largest double has 309 digits before the point, so the %f shapes are cut to the 63
  // characters that fit and become another valid number. %a prints hexadecimal, which the grammar
  // refuses at the x.
  for (const char* shape : {"%.17g", "%.16g", "%.15g", "%.3f", "%.2f", "%.1f", "%a"}) {
    for (const double value : {0.1, -12.345, 11.0, 55.0, 1e-5, 123456.789, 5e-324, 1.7976931348623157e308}) {
      char text[64];
      std::snprintf(text, sizeof text, shape, value);
      texts.emplace_back(text);
    }
  }
  return texts;
}

std::string RandomNumberTexts::digits(size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += static_cast<char>('0' + below(10));
  return text;
}

// Any number the grammar allows: blanks, sign, digits, point, digits, exponent, each of any length.
std::string RandomNumberTexts::wellFormed() {
  std::string text(below(8) == 0 ? below(3) + 1 : 0, ' ');
  const uint64_t sign = below(4);
  if (sign == 1) text += '-';
  if (sign == 2) text += '+';
  // Lengths from 15 to 20 are frequent because 2^53 has 16 digits and 2^64 has 20, where exact
  // integer arithmetic runs out.
  const size_t lengths[] = {0, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 18, 19, 20, 22, 25, 40};
  const size_t whole = lengths[below(std::size(lengths))];
  if (below(6) == 0) text += std::string(below(4) + 1, '0');
  text += digits(whole);
  const bool point = whole == 0 || below(3) != 0;
  // With no whole digits the point is forced and at least one digit follows it, so the number
  // stays well formed.
  if (point) text += '.' + digits(lengths[below(std::size(lengths))] + (whole == 0 ? 1 : 0));
  if (below(3) == 0) {
    text += below(2) ? 'e' : 'E';
    const uint64_t exponentSign = below(3);
    if (exponentSign == 1) text += '-';
    if (exponentSign == 2) text += '+';
    const uint64_t size = below(10);
    // Six in ten exponents are below 30 and three in ten below 400. The rest have up to 25 digits,
    // more than a 64-bit integer holds.
    text += size < 6 ? std::to_string(below(30)) : size < 9 ? std::to_string(below(400)) : digits(below(25) + 1);
  }
  return text;
}

// A random double, printed in one of the ways a person or a program would print it.
std::string RandomNumberTexts::printedDouble() {
  double value;
  uint64_t bits = random_();
  std::memcpy(&value, &bits, sizeof value);
  // Random bits can form an infinity or a NaN, which would not print as a number; their upper 44
  // bits are used instead.
  if (!std::isfinite(value)) value = static_cast<double>(bits >> 20) * 1e-3;
  // Half the time a 53-bit integer is scaled by 2^-110 to 2^29, giving more ordinary sizes than
  // raw bits do. The cast comes before the subtraction, which would wrap in unsigned arithmetic.
  if (below(2)) value = std::ldexp(static_cast<double>(random_() >> 11), static_cast<int>(below(140)) - 110);
  char text[64];
  const int precision = static_cast<int>(below(21));
  if (below(3) == 0) {
    // The remainder below 1e7 keeps fixed notation short enough for the buffer.
    std::snprintf(text, sizeof text, "%.*f", static_cast<int>(below(8)), std::fmod(value, 1e7));
  } else {
    std::snprintf(text, sizeof text, "%.*e", precision, value);
  }
  return text;
}

// A quarter of the texts get one character added, removed or replaced. The result can still be a
// valid number, for instance when a digit is lost.
std::string RandomNumberTexts::next() {
  std::string text = below(3) == 0 ? printedDouble() : wellFormed();
  switch (below(12)) {
    // The ninth choice is the NUL written in the literal, which the string keeps as an ordinary
    // character.
    case 0: text += " \t,xe.-+\0"[below(9)]; break;                            // one character too many
    case 1: if (!text.empty()) text.erase(below(text.size()), 1); break;      // one too few
    case 2: if (!text.empty()) text[below(text.size())] = "+-.eE 9"[below(7)]; break;  // one changed
    default: break;
  }
  return text;
}

// A count below the number of edge texts tests only the first of them. firstDifference is left
// untouched when the readers agree throughout.
long countNumberDifferences(double (*reader)(std::string_view), uint64_t seed, long count,
                            std::string& firstDifference) {
  const std::vector<std::string> edges = edgeNumberTexts();
  RandomNumberTexts randomTexts(seed);
  long differences = 0;
  for (long index = 0; index < count; ++index) {
    const std::string text = index < static_cast<long>(edges.size()) ? edges[static_cast<size_t>(index)] : randomTexts.next();
    const double wanted = readNumberGrammarFirst(text), got = reader(text);
    // Comparing bits tells -0 from 0, which == would treat as equal.
    if (bitsOf(got) == bitsOf(wanted)) continue;
    if (differences++ == 0) {
      char values[96];
      std::snprintf(values, sizeof values, " gives %.17g, not %.17g", got, wanted);
      firstDifference.assign(1, '"').append(shown(text)).append(1, '"').append(values);
    }
  }
  return differences;
}
