// A synthetic catalogue as large as the entry count allows, in the bundled file's line format.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

inline constexpr size_t kGeneratedLines = 65535;

// The same text for the same count on every run: stars spread through a cube 110 light years wide,
// as the bundled ones are, with names and type labels of the bundled lengths and CR LF line ends.
std::string generatedCatalogue(size_t lines);
// False when the file could not be written whole.
bool writeGeneratedCatalogue(const std::filesystem::path& path, size_t lines);
