#include "catalogue/catalogue_line.h"

#include <algorithm>
#include <charconv>
#include <system_error>
#include <version>

#if !defined(__cpp_lib_to_chars)
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#endif

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Moves past the leading digits of text and returns how many there were.
size_t skipDigits(std::string_view& text) {
  size_t count = 0;
  while (count < text.size() && isDigit(text[count])) ++count;
  text.remove_prefix(count);
  return count;
}

// The shape of a number the grammar accepted; the text passed to from_chars excludes a '+'.
struct NumberText {
  std::string_view convertible;  // optional '-', digits, point, digits, exponent
  bool negative = false;
  size_t digitCount = 0;
};

bool acceptNumber(std::string_view field, NumberText& number) {
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  if (field.empty()) return false;
  const char sign = field.front();
  if (sign == '+') field.remove_prefix(1);
  number.negative = sign == '-';
  std::string_view rest = number.negative ? field.substr(1) : field;
  number.digitCount = skipDigits(rest);
  const bool point = !rest.empty() && rest.front() == '.';
  if (point) {
    rest.remove_prefix(1);
    number.digitCount += skipDigits(rest);
  }
  if (number.digitCount == 0 && !point) return false;
  if (!rest.empty() && (rest.front() == 'e' || rest.front() == 'E')) {
    rest.remove_prefix(1);
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) rest.remove_prefix(1);
    if (skipDigits(rest) == 0) return false;
  }
  if (!rest.empty()) return false;
  number.convertible = field;
  return true;
}

// The exponent's value, held within +-kExponentCap; beyond that only its sign matters.
long readExponent(std::string_view digits, bool negative) {
  constexpr long kExponentCap = 100000;
  long value = 0;
  for (const char digit : digits) value = std::min(kExponentCap, value * 10 + (digit - '0'));
  return negative ? -value : value;
}

// For an accepted number from_chars found out of range: true when too large for a double, false when too
// small. The decimal order of magnitude decides: at least 308 for the one, below -323 for the other.
bool exceedsLargest(std::string_view text) {
  if (text.front() == '-') text.remove_prefix(1);
  const size_t exponentAt = std::min(text.find_first_of("eE"), text.size());
  long exponent = 0;
  if (exponentAt < text.size()) {
    std::string_view digits = text.substr(exponentAt + 1);
    const bool negative = digits.front() == '-';
    if (digits.front() == '+' || negative) digits.remove_prefix(1);
    exponent = readExponent(digits, negative);
  }
  const std::string_view mantissa = text.substr(0, exponentAt);
  const size_t pointAt = std::min(mantissa.find('.'), mantissa.size());
  const size_t leadingAt = mantissa.find_first_not_of("0.");  // the first significant digit
  if (leadingAt == std::string_view::npos) return false;
  const long order = leadingAt < pointAt ? static_cast<long>(pointAt - leadingAt) - 1
                                         : -static_cast<long>(leadingAt - pointAt);
  return order + exponent >= 0;
}

// The nearest double to an accepted number's text, with from_chars' out-of-range report.
std::errc convertNumber(std::string_view text, double& value) {
#if defined(__cpp_lib_to_chars)
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc{} && stop != end ? std::errc::invalid_argument : error;
#else
  // A library without from_chars for double (the web build's): its strtod also gives the nearest
  // double, always in the C locale there, and ERANGE for an overflow or an underflow.
  const std::string terminated(text);
  errno = 0;
  value = std::strtod(terminated.c_str(), nullptr);
  const bool outOfRange = errno == ERANGE && (std::isinf(value) || value == 0.0);
  return outOfRange ? std::errc::result_out_of_range : std::errc{};
#endif
}

}  // namespace

double readCatalogueNumber(std::string_view field) {
  NumberText number;
  if (!acceptNumber(field, number)) return 0.0;
  if (number.digitCount == 0) return number.negative ? -0.0 : 0.0;  // a lone point
  double value = 0.0;
  const std::errc error = convertNumber(number.convertible, value);
  // Too large is malformed; too small means the nearest double is a zero, as subnormals come back as values.
  if (error == std::errc::result_out_of_range)
    return exceedsLargest(number.convertible) ? 0.0 : (number.negative ? -0.0 : 0.0);
  if (error != std::errc{}) return 0.0;
  return value;
}

TypeLabelText typeLabelOf(std::string_view field) {
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  TypeLabelText label;
  const size_t length = std::min(field.size() + 1, label.bytes.size());
  const size_t blankAt = std::min<size_t>(field.size(), 2);
  for (size_t index = 0; index < length; ++index)
    label.bytes[index] = index == blankAt ? ' ' : upper(field[index < blankAt ? index : index - 1]);
  label.length = static_cast<uint8_t>(length);
  return label;
}

namespace {

// The text up to the next comma, and the position past that comma; the rest of the line without one.
std::string_view takeField(std::string_view& line) {
  size_t comma = 0;
  while (comma < line.size() && line[comma] != ',') ++comma;
  const std::string_view field(line.data(), comma);
  const size_t taken = comma < line.size() ? comma + 1 : comma;  // no substr: its range check is dead weight here
  line = std::string_view(line.data() + taken, line.size() - taken);
  return field;
}

}  // namespace

CatalogueFieldTexts splitCatalogueLine(std::string_view line) {
  CatalogueFieldTexts texts;
  texts.x = takeField(line);
  texts.y = takeField(line);
  texts.z = takeField(line);
  texts.name = takeField(line);
  texts.typeLabel = takeField(line);
  texts.extra = line;
  return texts;
}

CatalogueFields parseCatalogueLine(std::string_view line) {
  const CatalogueFieldTexts texts = splitCatalogueLine(line);
  CatalogueFields fields;
  fields.x = readCatalogueNumber(texts.x);
  fields.y = readCatalogueNumber(texts.y);
  fields.z = readCatalogueNumber(texts.z);
  fields.name = texts.name;
  fields.typeLabel = typeLabelOf(texts.typeLabel);
  fields.extra = readCatalogueNumber(texts.extra);
  return fields;
}
