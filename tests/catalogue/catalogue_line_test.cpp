#include "catalogue/catalogue_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "catalogue/load_catalogue.h"

namespace {

struct NumberCase {
  std::string text;
  double value;
};

const double kInf = std::numeric_limits<double>::infinity();
const double kSmallest = std::numeric_limits<double>::denorm_min();
const double kLargest = std::numeric_limits<double>::max();

const std::vector<NumberCase> kNumberCases = {
    // the documented examples
    {"5", 5}, {"+5", 5}, {"-0.25", -0.25}, {".5", 0.5}, {"5.", 5}, {"1e3", 1000}, {"1E+3", 1000},
    {"2.5e-1", 0.25}, {"", 0}, {"+", 0}, {"1e", 0}, {"1.2.3", 0}, {"12ly", 0}, {"1 000", 0},
    {"  7", 7}, {"7 ", 0}, {"\t7", 0},
    // a lone point, with or without sign and exponent, is zero
    {".", 0}, {"+.", 0}, {"-.", -0.0}, {".e5", 0}, {"-0", -0.0},
    // grammar edges
    {"-", 0}, {"  ", 0}, {"+-5", 0}, {"--5", 0}, {" -  5", 0}, {"e5", 0}, {"1e+", 0}, {"1e-", 0}, {"1e+-2", 0},
    {"5.e3", 5000}, {"-.5E-1", -0.05}, {"007.50", 7.5}, {"1E05", 1e5}, {"1.5e3x", 0}, {"1..5", 0},
    {"inf", 0}, {"nan", 0}, {"0x10", 0}, {"1,5", 0}, {"1\xb7" "5", 0}, {std::string("1\0", 2), 0},
    // the nearest double
    {"0.1", 0.1}, {"-12.345", -12.345}, {std::string(255, '9'), 1e255},
    {"0.30000000000000001665", 0.3}, {"0.30000000000000001666", 0.30000000000000004}, {"9007199254740993", 9007199254740992.0},
    // too large is malformed; too small rounds to the nearest double
    {"1e308", 1e308}, {"1.7976931348623157e308", kLargest}, {"1.797693134862316e308", 0}, {"1e309", 0},
    {"-1e309", 0}, {"1000e306", 0}, {"0.001e311", 1e308}, {"0.01e311", 0}, {"1e99999999999999999999", 0},
    {"4.9e-324", kSmallest}, {"3e-324", kSmallest}, {"-4.9e-324", -kSmallest}, {"1e-320", 1e-320},
    {"2e-324", 0}, {"1e-400", 0}, {"-1e-400", -0.0}, {"100000e-329", 0}, {"0.00001e-320", 0},
    {"1e-99999999999999999999", 0}, {"0e99999999999999999999", 0},
};

// Bit patterns, so that -0 and 0 differ and every digit of the value counts (memcpy, as the web
// build's library has no std::bit_cast).
uint64_t bitsOf(double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

TEST(CatalogueNumber, ConvertsEachFieldText) {
  for (const NumberCase& test : kNumberCases)
    EXPECT_EQ(bitsOf(readCatalogueNumber(test.text)), bitsOf(test.value))
        << "field \"" << test.text << "\" gave " << readCatalogueNumber(test.text);
}

TEST(CatalogueNumber, NeverGivesInfinityOrNan) {
  for (const NumberCase& test : kNumberCases) {
    const double value = readCatalogueNumber(test.text);
    EXPECT_TRUE(value > -kInf && value < kInf) << test.text;
  }
}

TEST(TypeLabel, UpperCasesLettersAndInsertsABlank) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", " "},
      {"k", "K "},
      {"dA", "DA "},
      {"m4v", "M4 V"},
      {"m3.5ve", "M3 .5VE"},
      {"abcdefghijkl", "AB CDEFGHIJKL"},
      {"a b", "A  B"},
      {" g2", " G 2"},
      {"\xe9" "a\xff", "\xe9" "A \xff"},  // only a to z change
      {"z{`@", "Z{ `@"},
  };
  for (const auto& [field, label] : cases) EXPECT_EQ(typeLabelOf(field).view(), label) << field;
}

// The load works out only what an entry keeps of the label, from whole words of the line: every byte
// value at every place of fields of 0 to 12 bytes, at the line's end, before more of it, and in lines
// shorter than a word.
TEST(TypeLabel, TheEntryKeepsTheFirstTenCharactersOfTheLabel) {
  int value = 0;
  for (size_t length = 0; length <= 12; ++length) {
    for (int round = 0; round < 64; ++round) {
      std::string field;
      while (field.size() < length) {
        value = (value + 37) % 256;
        if (value != ',') field += static_cast<char>(value);
      }
      const std::string kept(typeLabelOf(field).view().substr(0, kTypeLabelLength));
      for (const std::string& line : {",,,," + field, "1,2,3,Sol," + field + ",-12.3456789", ",,,," + field + ","})
        EXPECT_EQ(makeStarEntry(line).typeLabel.view(), kept) << line;
    }
  }
}

struct ExpectedFields {
  double x, y, z;
  std::string name, typeLabel;
  double extra;
};

struct LineCase {
  std::string line;
  ExpectedFields fields;
};

// The fields, and the entry the load makes of the same line: scaled to map units and cut.
void expectFields(const CatalogueFields& got, const ExpectedFields& want, const std::string& line) {
  EXPECT_EQ(got.x, want.x) << line;
  EXPECT_EQ(got.y, want.y) << line;
  EXPECT_EQ(got.z, want.z) << line;
  EXPECT_EQ(got.name, want.name) << line;
  EXPECT_EQ(got.typeLabel.view(), want.typeLabel) << line;
  EXPECT_EQ(got.extra, want.extra) << line;
  const StarEntry entry = makeStarEntry(line);
  EXPECT_EQ(entry.x, want.x * kMapUnitsPerLightYear) << line;
  EXPECT_EQ(entry.y, want.y * kMapUnitsPerLightYear) << line;
  EXPECT_EQ(entry.z, want.z * kMapUnitsPerLightYear) << line;
  EXPECT_EQ(entry.name.view(), std::string_view(want.name).substr(0, kNameLength)) << line;
  EXPECT_EQ(entry.typeLabel.view(), std::string_view(want.typeLabel).substr(0, kTypeLabelLength)) << line;
  EXPECT_EQ(entry.extra, want.extra) << line;
}

TEST(CatalogueLine, SplitsOnCommasOnlyAndTrimsNothing) {
  const std::vector<LineCase> cases = {
      {"12.5, -3.25,0.8,Tarsel B,m4v,10.2", {12.5, -3.25, 0.8, "Tarsel B", "M4 V", 10.2}},
      {",,,,,", {0, 0, 0, "", " ", 0}},
      {"1,2,3,Sol,g2v,", {1, 2, 3, "Sol", "G2 V", 0}},
      {"1,2,3,Sol,g2v,4 ", {1, 2, 3, "Sol", "G2 V", 0}},
      {"1,2,3,Sol,g2v,4,5", {1, 2, 3, "Sol", "G2 V", 0}},
      {"1,2,3,Sol,g2v, 4", {1, 2, 3, "Sol", "G2 V", 4}},
      {"1,2,3, van Maanen's star ,dz7,", {1, 2, 3, " van Maanen's star ", "DZ 7", 0}},
      {"1 ,2,3,x,y,1", {0, 2, 3, "x", "Y ", 1}},
      {std::string("1,2,3,\t\xe9\0,a,1", 13), {1, 2, 3, std::string("\t\xe9\0", 3), "A ", 1}},
      {"1,2,3,n,abcdefghijklmnop,-7.25", {1, 2, 3, "n", "AB CDEFGHIJKLMNOP", -7.25}},
      {"0,0,0,Alpha Centauri C (Proxima Centauri),m5e,1", {0, 0, 0, "Alpha Centauri C (Proxima Centauri)", "M5 E", 1}},
  };
  for (const LineCase& test : cases) expectFields(parseCatalogueLine(test.line), test.fields, test.line);
}

// Outside the format: the fields a short line lacks are empty, so its numbers are 0.
TEST(CatalogueLine, FieldsMissingFromAShortLineAreEmpty) {
  const std::vector<LineCase> cases = {
      {"", {0, 0, 0, "", " ", 0}},
      {"7", {7, 0, 0, "", " ", 0}},
      {"1,2", {1, 2, 0, "", " ", 0}},
      {"1,2,3,Sol", {1, 2, 3, "Sol", " ", 0}},
      {"1,2,3,Sol,g2v", {1, 2, 3, "Sol", "G2 V", 0}},
      {"\n1,2,3,Sol,g2v,5", {0, 2, 3, "Sol", "G2 V", 5}},
  };
  for (const LineCase& test : cases) expectFields(parseCatalogueLine(test.line), test.fields, test.line);
}

}  // namespace
