// The two optional numbers that preset the selections.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct Selections {
  int16_t selectionA;
  int16_t selectionB;
};

// The words of a command line: the arguments joined by single spaces, split on runs of codes 0..32.
std::vector<std::string> commandLineWords(std::span<const std::string> arguments);

// A word as a whole number: optional sign, decimal digits or '$' and hex digits, 32-bit rules.
// Nothing is returned for a word that breaks any rule.
std::optional<int32_t> readSelectionNumber(std::string_view word);

// The defaults 1 and 76, each replaced by its word's number when that lies in 1..749.
Selections readSelections(std::span<const std::string> arguments);
