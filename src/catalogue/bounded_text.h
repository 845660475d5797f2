// A text of at most N bytes held inline with its own length: any byte, NUL included, and no allocation.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

template <size_t N>
struct BoundedText {
  static_assert(N <= 255, "the length is one byte");

  uint8_t length = 0;
  // Only the first length bytes are ever read; the rest are left unset, which spares the load a
  // clearing of each line's 256-byte type label. (Unset unsigned chars may be copied.)
  std::array<unsigned char, N> bytes;

  // The first N bytes of text.
  static BoundedText cutFrom(std::string_view text) {
    BoundedText cut;
    cut.assign(text);
    return cut;
  }
  // Becomes the first N bytes of text, written where it stands.
  void assign(std::string_view text) {
    length = static_cast<uint8_t>(std::min(text.size(), N));
    std::memcpy(bytes.data(), text.data(), length);
  }

  std::string_view view() const { return {reinterpret_cast<const char*>(bytes.data()), length}; }
  size_t size() const { return length; }
  bool empty() const { return length == 0; }

  friend bool operator==(const BoundedText& a, const BoundedText& b) { return a.view() == b.view(); }
  friend bool operator==(const BoundedText& a, std::string_view b) { return a.view() == b; }
};
