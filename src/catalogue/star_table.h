// The star catalogue in memory: entries numbered from 1 in file order, read-only after the load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/bounded_text.h"

class CatalogueReader;

inline constexpr double kMapUnitsPerLightYear = 4.0;
inline constexpr size_t kNameLength = 30;
inline constexpr size_t kTypeLabelLength = 10;
inline constexpr size_t kMaxEntries = 65535;  // what the 16-bit entry count can count
inline constexpr const char* kCatalogueFileName = "vintelso.dat";

struct StarEntry {
  double x = 0.0;  // map units
  double y = 0.0;
  double z = 0.0;
  BoundedText<kNameLength> name;
  BoundedText<kTypeLabelLength> typeLabel;
  double extra = 0.0;
};

// An entry's position alone: what every frame reads of every entry.
struct StarPosition {
  double x = 0.0;  // map units
  double y = 0.0;
  double z = 0.0;
};

class StarTable {
 public:
  uint16_t entryCount() const { return static_cast<uint16_t>(entries_.size()); }
  // True for the entry numbers that were loaded, 1..entryCount.
  bool holds(long number) const { return number >= 1 && number <= static_cast<long>(entries_.size()); }
  // Only for numbers the table holds.
  const StarEntry& entry(long number) const { return entries_[static_cast<size_t>(number - 1)]; }
  // The entry, or nullptr for a number the table does not hold.
  const StarEntry* find(long number) const { return holds(number) ? &entry(number) : nullptr; }
  std::span<const StarEntry> entries() const { return entries_; }
  // Every entry's position, in entry order: a frame walks 24 bytes an entry rather than the whole entries.
  std::span<const StarPosition> coordinates() const { return coordinates_; }

  // False, storing nothing, once the table holds kMaxEntries.
  bool append(const StarEntry& entry);
  // Room for count entries (at most kMaxEntries), so that appending them moves nothing.
  void reserve(size_t count);
  void release();

 private:
  std::vector<StarEntry> entries_;
  std::vector<StarPosition> coordinates_;  // coordinates_[i] is the position of entries_[i]
};

// Why the catalogue could not be read.
struct CatalogueFailure {
  std::string fileName;
  std::string reason;  // the system's words, e.g. "No such file or directory"
};

// Loads ./vintelso.dat (or a name that differs only in case) into an empty table.
std::optional<CatalogueFailure> loadCatalogue(StarTable& table);
// Loads the catalogue at path into an empty table.
std::optional<CatalogueFailure> loadCatalogueFile(StarTable& table, const std::filesystem::path& path);
void releaseStarTable(StarTable& table);

// The entry for one line: coordinates in map units, name and type label cut to their lengths.
StarEntry makeStarEntry(std::string_view line);
// Appends one entry per line until the data ends or the table is full, whatever the lines hold.
// Returns 0, or the errno of a failed read, leaving the table empty.
int fillStarTable(StarTable& table, CatalogueReader& reader);
// The name in folder that equals vintelso.dat ignoring the case of A to Z (the first in byte order).
std::optional<std::string> findCatalogueIgnoringCase(const std::filesystem::path& folder);
