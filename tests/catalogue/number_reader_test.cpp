// The number reader, which scans the grammar and the value in one pass with a short exact way for
// most numbers, against the reader it replaced on edge cases and random texts. (The benchmark runs
// the same comparison on millions of texts.)
#include <gtest/gtest.h>

#include <algorithm>

#include "catalogue/catalogue_line.h"
#include "catalogue/number_texts.h"

namespace {

TEST(CatalogueNumber, ReadsEveryTextAsTheReaderThatCheckedTheGrammarFirst) {
  std::string first;
  EXPECT_EQ(countNumberDifferences(readCatalogueNumber, 20240607, 200000, first), 0) << "first: " << first;
}

// A line's number fields are read in place: each ends at its comma, whatever stands after the number,
// and a name of any length puts the numbers before it anywhere from far to near the line's end.
TEST(CatalogueNumber, ReadsTheFieldsOfALineAsEachFieldAlone) {
  RandomNumberTexts texts(7);
  for (int line = 0; line < 20000; ++line) {
    std::string x = texts.next(), y = texts.next(), z = texts.next(), extra = texts.next();
    for (std::string* field : {&x, &y, &z}) field->erase(std::remove(field->begin(), field->end(), ','), field->end());
    const std::string name(static_cast<size_t>(line % 13), 'n');
    const std::string text = x + ',' + y + ',' + z + ',' + name + ",k," + extra;
    const CatalogueFields fields = parseCatalogueLine(text);
    ASSERT_EQ(bitsOf(fields.x), bitsOf(readNumberGrammarFirst(x))) << text;
    ASSERT_EQ(bitsOf(fields.y), bitsOf(readNumberGrammarFirst(y))) << text;
    ASSERT_EQ(bitsOf(fields.z), bitsOf(readNumberGrammarFirst(z))) << text;
    ASSERT_EQ(bitsOf(fields.extra), bitsOf(readNumberGrammarFirst(extra))) << text;
    ASSERT_EQ(fields.name, name) << text;
  }
}

}  // namespace
