// The star catalogue in memory: entries numbered from 1 in file order, read-only after the load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "catalogue/bounded_text.h"
#include "catalogue/large_pages.h"
#include "state/precondition.h"

inline constexpr double kMapUnitsPerLightYear = 4.0;
inline constexpr size_t kNameLength = 30;
inline constexpr size_t kTypeLabelLength = 10;
inline constexpr size_t kMaxEntries = 65535;  // what the 16-bit entry count can count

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

// The largest magnitude of a position's coordinates; infinity when one is NaN.
double reachOf(const StarPosition& position);

class StarTable {
 public:
  uint16_t entryCount() const { return static_cast<uint16_t>(entries_.size()); }
  // True for the entry numbers that were loaded, 1..entryCount.
  bool holds(long number) const { return number >= 1 && number <= static_cast<long>(entries_.size()); }
  // Only for numbers the table holds.
  const StarEntry& entry(long number) const {
    QUENDARILUMEN_EXPECTS(holds(number));
    return entries_[static_cast<size_t>(number - 1)];
  }
  // The entry, or nullptr for a number the table does not hold.
  const StarEntry* find(long number) const { return holds(number) ? &entry(number) : nullptr; }
  std::span<const StarEntry> entries() const { return entries_; }
  // Every entry's position, in entry order: a frame walks 24 bytes an entry rather than the whole entries.
  std::span<const StarPosition> coordinates() const { return coordinates_; }
  // The largest magnitude of any stored coordinate (infinity when one is NaN), 0 for an empty table:
  // what a frame needs to know to take the projection's near way for every entry.
  double coordinateReach() const { return coordinateReach_; }

  // False, storing nothing, once the table holds kMaxEntries.
  bool append(const StarEntry& entry);
  // The same for an entry that fill writes where it is to stay, with no copy of it made on the way.
  template <typename Fill>
  bool appendFilled(Fill fill) {
    if (entries_.size() >= kMaxEntries) return false;
    StarEntry& entry = entries_.emplace_back();
    fill(entry);
    keepPosition(entry);
    return true;
  }
  // Room for count entries (at most kMaxEntries), so that appending them moves nothing.
  void reserve(size_t count);
  void release();

 private:
  void keepPosition(const StarEntry& entry);

  std::vector<StarEntry, LargePageAllocator<StarEntry>> entries_;
  std::vector<StarPosition, LargePageAllocator<StarPosition>> coordinates_;  // coordinates_[i] is the position of entries_[i]
  double coordinateReach_ = 0.0;
};

void releaseStarTable(StarTable& table);
