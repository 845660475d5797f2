// Loading the catalogue file into the star table.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/star_table.h"
#include "state/result.h"

class CatalogueReader;
class ReadWait;

inline constexpr const char* kCatalogueFileName = "vintelso.dat";

// ./vintelso.dat, or when that does not exist a name in the current folder that differs only in case.
std::filesystem::path catalogueFilePath();
// Loads the catalogueFilePath() into an empty table, each read waiting through wait (or for the
// file alone). A failure names the file and gives the system's words, e.g. "No such file or directory".
Result<void> loadCatalogue(StarTable& table, ReadWait* wait = nullptr);
// Loads the catalogue at path into an empty table.
Result<void> loadCatalogueFile(StarTable& table, const std::filesystem::path& path, ReadWait* wait = nullptr);

// The entry for one line: coordinates in map units, name and type label cut to their lengths.
StarEntry makeStarEntry(std::string_view line);
// Appends one entry per line until the data ends or the table is full, whatever the lines hold.
// A failed read leaves the table empty.
Result<void> fillStarTable(StarTable& table, CatalogueReader& reader);
// The name in folder that equals vintelso.dat ignoring the case of A to Z (the first in byte order).
std::optional<std::string> findCatalogueIgnoringCase(const std::filesystem::path& folder);
