// Number field texts for holding the catalogue's number reader to the one it replaced, and that
// reader: the grammar checked first, then from_chars on the text the grammar accepted.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// The number reader that walked each field twice: grammar, then conversion.
double readNumberGrammarFirst(std::string_view field);

// The texts where readers go wrong: grammar edges, the limits of the exact short numbers, halfway
// values, the largest and smallest doubles, over- and underflow, long digit runs.
std::vector<std::string> edgeNumberTexts();

// Random field texts, the same for the same seed: mostly well formed numbers of every shape and
// size, some with a fault in their grammar.
class RandomNumberTexts {
 public:
  explicit RandomNumberTexts(uint64_t seed) : random_(seed) {}
  std::string next();

 private:
  uint64_t below(uint64_t limit) { return random_() % limit; }
  std::string digits(size_t count);
  std::string wellFormed();
  std::string printedDouble();

  std::mt19937_64 random_;
};

// The bit pattern of a value, so that -0 and 0 differ.
uint64_t bitsOf(double value);

// How many of count texts (the edge ones, then random ones from the seed) a reader reads differently
// from readNumberGrammarFirst, bit for bit; the first difference goes into firstDifference.
long countNumberDifferences(double (*reader)(std::string_view), uint64_t seed, long count,
                            std::string& firstDifference);
