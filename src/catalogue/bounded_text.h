// A text of at most N bytes held inline with its own length: any byte, NUL included, and no allocation.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

template <size_t N>
struct BoundedText {
  static_assert(N <= 255, "the length is one byte");

  uint8_t length = 0;
  std::array<char, N> bytes{};

  // The first N bytes of text.
  static BoundedText cutFrom(std::string_view text) {
    BoundedText cut;
    cut.length = static_cast<uint8_t>(std::min(text.size(), N));
    std::copy_n(text.data(), cut.length, cut.bytes.data());
    return cut;
  }

  std::string_view view() const { return {bytes.data(), length}; }
  size_t size() const { return length; }
  bool empty() const { return length == 0; }

  friend bool operator==(const BoundedText& a, const BoundedText& b) { return a.view() == b.view(); }
  friend bool operator==(const BoundedText& a, std::string_view b) { return a.view() == b; }
};
