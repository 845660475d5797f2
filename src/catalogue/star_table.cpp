/*
 * Keeps whole entries and bare positions in two parallel vectors, with a running largest
 * coordinate magnitude beside them. Whatever adds an entry must also pass it to keepPosition, or
 * the two fall out of step.
 */
#include "catalogue/star_table.h"

#include <algorithm>
#include <cmath>
#include <limits>

bool StarTable::append(const StarEntry& entry) {
  if (entries_.size() >= kMaxEntries) return false;
  entries_.push_back(entry);
  keepPosition(entry);
  return true;
}

double reachOf(const StarPosition& position) {
  // Tested first because comparisons with NaN are false, so std::max could pass over it.
  if (std::isnan(position.x) || std::isnan(position.y) || std::isnan(position.z))
    return std::numeric_limits<double>::infinity();
  return std::max({std::fabs(position.x), std::fabs(position.y), std::fabs(position.z)});
}

void StarTable::keepPosition(const StarEntry& entry) {
  coordinates_.push_back({entry.x, entry.y, entry.z});
  coordinateReach_ = std::max(coordinateReach_, reachOf(coordinates_.back()));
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
  coordinateReach_ = 0.0;
}

void releaseStarTable(StarTable& table) { table.release(); }
