// Catalogue bytes from memory, for the reader's tests and the fuzz targets.
#pragma once

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

#include "catalogue/catalogue_reader.h"

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : rest_(bytes) {}
  Result<size_t> readSome(std::span<char> buffer) override {
    const size_t count = std::min(buffer.size(), rest_.size());
    std::memcpy(buffer.data(), rest_.data(), count);
    rest_.remove_prefix(count);
    return count;
  }

 private:
  std::string_view rest_;
};
