// The 8 x 8 font of the screen model: one byte a row, the most significant bit the leftmost pixel.
#pragma once

#include <array>
#include <cstdint>

using GlyphRows = std::array<uint8_t, 8>;
using FontTable = std::array<GlyphRows, 256>;

// Built from font/glyphs.txt at compile time.
extern const FontTable kFontGlyphs;
