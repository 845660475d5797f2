#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct NumberCase {
  const char* word;
  std::optional<int32_t> value;
};

TEST(SelectionNumber, ReadsDecimalHexAndSignsByThe32BitRules) {
  const NumberCase cases[] = {
      {"749", 749},
      {"007", 7},
      {"+7", 7},
      {"-3", -3},
      {"$2ED", 749},
      {"$2ee", 750},
      {"0", 0},
      {"000000000000000000000000000000042", 42},
      {"2147483647", 2147483647},
      {"2147483648", std::nullopt},  // decimal overflow
      {"-2147483648", std::nullopt},  // the magnitude alone must fit
      {"99999999999999999999", std::nullopt},
      {"$7FFFFFFF", 2147483647},
      {"$FFFFFFFF", -1},  // eight hex digits may turn negative
      {"$80000000", INT32_MIN},
      {"-$80000000", INT32_MIN},  // negation wraps on 32 bits
      {"$100000000", std::nullopt},  // a set bit shifted out
      {"$000000000001", 1},  // leading zeros shift out nothing
      {"  12", 12},
      {"abc", std::nullopt},
      {"12x", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"$G", std::nullopt},
      {"+-1", std::nullopt},
      {"1 ", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(readSelectionNumber(c.word), c.value) << "word '" << c.word << "'";
}

struct SelectionCase {
  std::vector<std::string> arguments;
  int16_t selectionA;
  int16_t selectionB;
};

TEST(Selections, KeepTheDefaultUnlessTheNumberLiesIn1To749) {
  const SelectionCase cases[] = {
      {{}, 1, 76},
      {{"5", "10"}, 5, 10},
      {{"300"}, 300, 76},
      {{"0", "0"}, 1, 76},
      {{"750", "750"}, 1, 76},
      {{"-3", "-3"}, 1, 76},
      {{"abc", "abc"}, 1, 76},
      {{"12x", "12x"}, 1, 76},
      {{"749", "$2ED"}, 749, 749},
      {{"$2EE", "1"}, 1, 1},
      {{"007", "+7"}, 7, 7},
      {{"1000000000000000000749"}, 1, 76},
      {{"5", "6", "7", "8"}, 5, 6},  // later words change nothing
      {{"5 9"}, 5, 9},               // one argument holding a space is two words
      {{"5\t9"}, 5, 9},              // so is one holding a tab
      {{"", "", "5"}, 5, 76},        // empty arguments are no words
      {{"\x01" "8\x1f", "\x7f"}, 8, 76},  // 127 is no separator, so the second word is invalid
  };
  for (const SelectionCase& c : cases) {
    const Selections selections = readSelections(c.arguments);
    std::string shown;
    for (const std::string& argument : c.arguments) shown += "[" + argument + "]";
    EXPECT_EQ(selections.selectionA, c.selectionA) << shown;
    EXPECT_EQ(selections.selectionB, c.selectionB) << shown;
  }
}

}  // namespace
