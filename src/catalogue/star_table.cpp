#include "catalogue/star_table.h"

#include <algorithm>

bool StarTable::append(const StarEntry& entry) {
  if (entries_.size() >= kMaxEntries) return false;
  coordinates_.push_back({entry.x, entry.y, entry.z});
  entries_.push_back(entry);
  return true;
}

void StarTable::reserve(size_t count) {
  entries_.reserve(std::min(count, kMaxEntries));
  coordinates_.reserve(std::min(count, kMaxEntries));
}

void StarTable::release() {
  entries_.clear();
  entries_.shrink_to_fit();
  coordinates_.clear();
  coordinates_.shrink_to_fit();
}

void releaseStarTable(StarTable& table) { table.release(); }
