#include "catalogue/catalogue_line.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// What one pass over a number's text found: where its convertible text (no blanks, no '+') begins
// and ends, and the decimal digits, as far as a 64-bit significand holds them.
struct NumberScan {
  const char* start = nullptr;
  const char* end = nullptr;
  bool negative = false;
  bool anyDigit = false;
  bool exact = true;          // every significant digit is in significand
  uint64_t significand = 0;   // the digits, leading zeros left out
  long exponent = 0;          // the value is significand times ten to this
};

// The exponent's digits, held within +-kExponentCap; beyond that only its sign matters.
constexpr long kExponentCap = 100000;
// A 64-bit significand holds any 19 digits.
constexpr int kSignificandDigits = 19;

// The digits and the point of a number, in one pass with a single way out: the significand takes the
// first 19 significant digits (leading zeros leave it 0), each digit after the point lowers the
// exponent. Held in locals, so that they stay in registers.
struct Mantissa {
  uint64_t significand = 0;
  long exponent = 0;
  int significantDigits = 0;
  bool exact = true;   // every significant digit is in the significand
  bool anyDigit = false;
  bool point = false;

  void take(const char*& p, const char* end) {
    long afterPoint = 0;
    for (; p < end; ++p) {
      const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
      if (digit < 10) {
        anyDigit = true;
        if (significantDigits < kSignificandDigits) {
          significand = significand * 10 + digit;
          significantDigits += significand != 0;
          exponent -= afterPoint;
        } else {
          exact = false;  // a digit the significand cannot hold: only the full converter sees it
        }
      } else if (*p == '.' && !point) {
        point = true;
        afterPoint = 1;
      } else {
        break;
      }
    }
  }
};

// The number's grammar at p, folded into the scan of its value: blanks, a sign, digits, a point and
// digits (one digit or the point at least), an exponent with at least one digit. p is left where the
// grammar stopped; false when it stopped short of a whole number.
bool scanNumber(const char*& p, const char* end, NumberScan& scan) {
  while (p < end && *p == ' ') ++p;
  if (p == end) return false;
  // Without branches: signs come at random, and a branch on them would miss one number in two.
  scan.negative = *p == '-';
  p += *p == '+';
  scan.start = p;
  p += scan.negative;
  Mantissa digits;
  digits.take(p, end);
  scan.anyDigit = digits.anyDigit;
  if (!digits.anyDigit && !digits.point) return false;
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    const bool negativeExponent = p < end && *p == '-';
    if (p < end && (*p == '+' || *p == '-')) ++p;
    long value = 0;
    const char* first = p;
    for (; p < end && isDigit(*p); ++p) value = std::min(kExponentCap, value * 10 + (*p - '0'));
    if (p == first) return false;
    digits.exponent += negativeExponent ? -value : value;
  }
  scan.end = p;
  scan.significand = digits.significand;
  scan.exponent = digits.exponent;
  scan.exact = digits.exact;
  return true;
}

// The powers of ten a double holds exactly.
constexpr std::array<double, 23> kExactPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The exponent's value, held within +-kExponentCap; beyond that only its sign matters.
long readExponent(std::string_view digits, bool negative) {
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

// The magnitude made negative by flipping its sign bit, with no branch (signs come at random).
double withSign(double magnitude, bool negative) {
  uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  bits ^= static_cast<uint64_t>(negative) << 63;
  std::memcpy(&magnitude, &bits, sizeof bits);
  return magnitude;
}

// The value of a scanned number, the nearest double. A significand below 2^53 and a power of ten
// up to 10^22 are both exact doubles, so one multiplication or division, which rounds correctly, gives
// the nearest double to their product: the longer numbers the one-word way leaves take this way. The
// rest go to the full converter.
double valueOf(const NumberScan& scan) {
  // A lone point, or only zeros (not when digits were left out: they may be what is not zero).
  if (!scan.anyDigit || (scan.exact && scan.significand == 0)) return scan.negative ? -0.0 : 0.0;
  constexpr uint64_t kExactIntegers = uint64_t{1} << 53;
  const long power = scan.exponent;
  if (scan.exact && scan.significand <= kExactIntegers && power >= -22 && power <= 22) {
    const double significand = static_cast<double>(scan.significand);
    const double magnitude = power >= 0 ? significand * kExactPowersOfTen[static_cast<size_t>(power)]
                                        : significand / kExactPowersOfTen[static_cast<size_t>(-power)];
    return withSign(magnitude, scan.negative);
  }
  const std::string_view text(scan.start, static_cast<size_t>(scan.end - scan.start));
  double value = 0.0;
  const std::errc error = convertNumber(text, value);
  // Too large is malformed; too small means the nearest double is a zero, as subnormals come back as values.
  if (error == std::errc::result_out_of_range) return exceedsLargest(text) ? 0.0 : (scan.negative ? -0.0 : 0.0);
  if (error != std::errc{}) return 0.0;
  return value;
}

// ---- The common shape, in one 8-byte word ----
//
// Nearly every catalogue number is a '-' at most, then digits with a point among them or not, and its
// comma or the line's end, all within 8 bytes from its start. Those are read from one word with no
// branch on how many digits stand where, so the digit counts of random numbers cost no mispredicted
// jumps; any other text goes to the scan.

constexpr uint64_t kEveryByte = 0x0101010101010101;
constexpr uint64_t kTopBits = 0x80 * kEveryByte;
constexpr uint64_t kZeros = '0' * kEveryByte;

// Eight bytes from p, the first in the lowest byte.
uint64_t wordAt(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// A text read in whole words, none of which reaches past its end: the bytes past it read as zeros.
// Near the end the word is the text's last eight bytes moved down, not a padded copy, whose narrow
// stores a wide load could not take over and would wait for.
struct WordReader {
  const char* begin;
  ptrdiff_t size;

  // The eight bytes from offset at (at most size).
  uint64_t wordFrom(ptrdiff_t at) const {
    const ptrdiff_t left = size - at;
    if (left >= 8) return wordAt(begin + at);
    if (size >= 8) return (wordAt(begin + size - 8) >> (63 - 8 * left)) >> 1;  // two shifts: none of 64
    uint64_t word = 0;
    for (ptrdiff_t index = 0; index < left; ++index)
      word |= uint64_t{static_cast<unsigned char>(begin[at + index])} << (8 * index);
    return word;
  }
};

// The bytes of the word, less '0' each, that are not decimal digits, marked by their top bit. A byte
// less '0' (an exclusive or, as the digits' top half is 3) is a digit below 10: adding 0x76 to its low
// 7 bits reaches the top bit from 10 up, and a top bit of its own is never a digit; no sum carries
// into the next byte.
uint64_t nonDigits(uint64_t lessZero) { return (((lessZero & ~kTopBits) + 0x76 * kEveryByte) | lessZero) & kTopBits; }

// The index of the first marked byte, 8 when none is.
int firstMarked(uint64_t marks) { return std::countr_zero(marks) / 8; }

// Byte index (taken modulo 8) of the word.
unsigned byteOf(uint64_t word, int index) { return (word >> (8 * index & 63)) & 0xFF; }

// The bytes below index (taken modulo 8), as a mask.
uint64_t bytesBelow(int index) { return (uint64_t{1} << (8 * index & 63)) - 1; }

// The value of the first count (at most 7) digits of the word. Moved to the top bytes, the digits lie
// behind zeros, which lead; then neighbouring bytes, pairs and fours are merged, each step multiplying
// the higher-order half by its weight, with room enough that no lane carries into the next.
uint64_t valueOfDigits(uint64_t lessZero, int count) {
  uint64_t lanes = (lessZero << (63 - 8 * count)) << 1;  // two shifts: none of 64 when count is 0
  lanes = (lanes * 10 + (lanes >> 8)) & 0x00FF00FF00FF00FF;
  lanes = (lanes * 100 + (lanes >> 16)) & 0x0000FFFF0000FFFF;
  return (lanes * 10000 + (lanes >> 32)) & 0xFFFFFFFF;
}

// The powers of ten a number of the common shape is divided by, positive and negative.
constexpr double kSignedPowersOfTen[2][7] = {{1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6}, {-1e0, -1e1, -1e2, -1e3, -1e4, -1e5, -1e6}};

// A number of the common shape at offset at of text, ending at the text's end or, where commaEnds, at
// a comma. Sets value and stop (the offset of the byte after the number) and says true, or false for
// any other text, which the scan then reads. Choices are made by masks rather than jumps, which
// the compiler would make of them: signs and digit counts come at random.
[[gnu::always_inline]] inline bool readCommonShape(WordReader text, ptrdiff_t at, bool commaEnds, double& value, ptrdiff_t& stop) {
  const uint64_t word = text.wordFrom(at) ^ kZeros;
  const bool negative = byteOf(word, 0) == ('-' ^ '0');
  // After a sign the word is one byte shorter: its top byte is made one that is no digit.
  const uint64_t number = (word >> (8 * negative)) | (kZeros << 56 & (0 - uint64_t{negative}));
  const uint64_t marks = nonDigits(number);
  const int pointAt = firstMarked(marks);
  const bool point = byteOf(number, pointAt) == ('.' ^ '0');
  // With a point the number ends at the next mark, and the digits after the point move down onto it
  // (without one, only the digits before pointAt are read, which stay where they are).
  const int endAt = firstMarked(marks & (marks - uint64_t{point}));  // the point's mark cleared
  const uint64_t below = bytesBelow(pointAt);
  const uint64_t digits = (number & below) | ((number >> 8) & ~below);
  const int digitCount = endAt - point;
  stop = at + negative + endAt;
  // Past the text's end the word holds no comma.
  const bool ended = (stop == text.size) | (commaEnds & (byteOf(number, endAt) == (',' ^ '0')));
  if (!((endAt < 8) & (digitCount > 0) & ended)) return false;
  // At most 7 digits: the significand is an exact double, and so is the power of ten. Rounding is the
  // same either side of zero, so dividing by the negative power gives the negative value, -0 included.
  const auto significand = static_cast<double>(valueOfDigits(digits, digitCount));
  value = significand / kSignedPowersOfTen[negative][static_cast<size_t>(digitCount - pointAt)];
  return true;
}

// readNumberField for the texts the one-word way does not read.
double scanNumberField(const char*& p, const char* end) {
  NumberScan scan;
  const bool whole = scanNumber(p, end, scan) && (p == end || *p == ',');
  if (!whole) p = std::find(p, end, ',');
  const double value = whole ? valueOf(scan) : 0.0;
  if (p < end) ++p;
  return value;
}

// The number field from p up to the next comma or the end, p left past that comma: its value, or 0
// when anything but the number stands in it.
double readNumberField(const char*& p, WordReader line) {
  double value = 0.0;
  ptrdiff_t stop = 0;
  if (!readCommonShape(line, p - line.begin, true, value, stop)) return scanNumberField(p, line.begin + line.size);
  p = line.begin + stop + (stop < line.size);
  return value;
}

// The number field from offset at of text to its end.
[[gnu::always_inline]] inline double readLastNumber(WordReader text, ptrdiff_t at) {
  double value = 0.0;
  ptrdiff_t stop = 0;
  if (readCommonShape(text, at, false, value, stop)) return value;
  const char* p = text.begin + at;
  const char* end = text.begin + text.size;
  NumberScan scan;
  if (!scanNumber(p, end, scan) || p != end) return 0.0;
  return valueOf(scan);
}

}  // namespace

double readCatalogueNumber(std::string_view field) {
  return readLastNumber(WordReader{field.data(), static_cast<ptrdiff_t>(field.size())}, 0);
}

TypeLabelText typeLabelOf(std::string_view field) {
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  TypeLabelText label;
  const size_t length = std::min(field.size() + 1, label.bytes.size());
  const size_t blankAt = std::min<size_t>(field.size(), 2);
  for (size_t index = 0; index < length; ++index)
    label.bytes[index] = static_cast<unsigned char>(index == blankAt ? ' ' : upper(field[index < blankAt ? index : index - 1]));
  label.length = static_cast<uint8_t>(length);
  return label;
}

namespace {

// The text from p up to the next comma or the end, p left past that comma.
std::string_view takeField(const char*& p, const char* end) {
  const void* found = std::memchr(p, ',', static_cast<size_t>(end - p));
  const char* comma = found ? static_cast<const char*>(found) : end;
  const std::string_view field(p, static_cast<size_t>(comma - p));
  p = comma < end ? comma + 1 : end;
  return field;
}

// takeField for a field that is mostly short, as a type label is: its comma looked for in one word
// first. (Subtracting one from every byte reaches the top bit of the lowest zero byte, a comma once
// commas are made zeros, before any other.)
std::string_view takeShortField(const char*& p, const char* end, WordReader line) {
  const uint64_t lessCommas = line.wordFrom(p - line.begin) ^ (',' * kEveryByte);
  const uint64_t commas = (lessCommas - kEveryByte) & ~lessCommas & kTopBits;
  if (commas == 0) return takeField(p, end);
  const std::string_view field(p, static_cast<size_t>(firstMarked(commas)));
  p += field.size() + 1;
  return field;
}

// The first count bytes (up to 8) of a word, the rest cleared.
uint64_t firstBytes(uint64_t word, size_t count) {
  return count >= 8 ? word : word & ((uint64_t{1} << (8 * count)) - 1);
}

// The word with a to z upper-cased, by clearing their 0x20 bit. A byte's low 7 bits plus 0x1f reach the
// top bit from 'a' up, plus 5 from past 'z' up; a byte with a top bit of its own is no letter. No
// sum carries into the next byte.
uint64_t upperCased(uint64_t word) {
  const uint64_t low = word & ~kTopBits;
  const uint64_t fromA = low + 0x1f * kEveryByte, pastZ = low + 0x05 * kEveryByte;
  const uint64_t letters = fromA & ~pastZ & ~word & kTopBits;
  return word ^ (letters >> 2);
}

void storeWord(unsigned char* out, uint64_t word) {
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  std::memcpy(out, &word, sizeof word);
}

// The first kTypeLabelLength characters of the type label of the field at offset at of the line,
// worked out from one word of the field with no loop over its characters.
void keepTypeLabel(const WordReader& line, ptrdiff_t at, size_t length, KeptTypeLabel& label) {
  static_assert(kTypeLabelLength == 10, "eight characters from one word, then two");
  const uint64_t field = upperCased(firstBytes(line.wordFrom(at), length));
  const size_t blankAt = std::min<size_t>(length, 2);
  const uint64_t before = (uint64_t{1} << (8 * blankAt)) - 1;
  storeWord(label.bytes.data(), (field & before) | (uint64_t{' '} << (8 * blankAt)) | ((field & ~before) << 8));
  label.bytes[8] = static_cast<unsigned char>(field >> 56);
  label.bytes[9] = length > 8 ? static_cast<unsigned char>(upperCased(static_cast<unsigned char>(line.begin[at + 8]))) : 0;
  label.length = static_cast<uint8_t>(std::min(length + 1, kTypeLabelLength));
}

}  // namespace

// The number fields are read where they stand: the reader finds each number's end, and the field is
// whole when a comma or the line's end comes next, so no field is walked twice.
CatalogueLineFields splitCatalogueLine(std::string_view line, KeptTypeLabel& typeLabel) {
  const char* p = line.data();
  const char* end = p + line.size();
  const WordReader words{p, end - p};
  CatalogueLineFields fields;
  // One loop rather than three copies of the number reader: the code of one stays small and hot.
  for (double* number : {&fields.x, &fields.y, &fields.z}) *number = readNumberField(p, words);
  fields.name = takeField(p, end);
  fields.typeField = takeShortField(p, end, words);
  keepTypeLabel(words, fields.typeField.data() - words.begin, fields.typeField.size(), typeLabel);
  fields.extra = readLastNumber(words, p - words.begin);
  return fields;
}

CatalogueFields parseCatalogueLine(std::string_view line) {
  KeptTypeLabel unused;
  const CatalogueLineFields split = splitCatalogueLine(line, unused);
  return {split.x, split.y, split.z, split.name, typeLabelOf(split.typeField), split.extra};
}
