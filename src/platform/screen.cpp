#include "platform/screen.h"

#include <algorithm>
#include <cstring>

#include "platform/font.h"

const std::array<Rgb, kPaletteSize> kPalette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

void Screen::reset() {
  for (Page& page : pages_) {
    page.pixels.fill(0);
    page.textCells.clear();
  }
  active_ = 0;
  visual_ = 0;
  colour_ = 15;
}

namespace {

// How many pixels putPixels places at a time, in two passes over local arrays.
constexpr size_t kPixelChunk = 64;

// Where each pixel of a chunk lies in the page, pixel 0 for one off the page, and whether any is
// pixel 0 itself: a whole chunk at once, in vector registers.
bool placePixels(const PixelRun& run, size_t from, size_t count, std::array<int32_t, kPixelChunk>& offsets,
                 std::array<uint8_t, kPixelChunk>& colours) {
  int32_t atOrigin = 0;
  for (size_t i = 0; i < count; ++i) {
    const int32_t x = run.x[from + i], y = run.y[from + i];
    const bool onPage = x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight;
    offsets[i] = onPage ? y * kScreenWidth + x : 0;
    atOrigin |= x == 0 && y == 0;
    colours[i] = run.colour[from + i] & 0x0f;
  }
  return atOrigin != 0;
}

}  // namespace

// Points fall on and off the page at random, and a branch on the clip would be mispredicted for many
// of them: a pixel off the page is written to pixel 0 instead, which is then given back its colour,
// the one it had or the one the last of the chunk's pixels there gave it.
void Screen::putPixels(const PixelRun& run) {
  QUENDARILUMEN_EXPECTS(run.y.size() == run.x.size() && run.colour.size() == run.x.size());
  uint8_t* pixels = pages_[active_].pixels.data();
  std::array<int32_t, kPixelChunk> offsets;
  std::array<uint8_t, kPixelChunk> colours;
  for (size_t from = 0; from < run.x.size(); from += kPixelChunk) {
    const size_t count = std::min(kPixelChunk, run.x.size() - from);
    const bool atOrigin = placePixels(run, from, count, offsets, colours);
    uint8_t origin = pixels[0];
    for (size_t i = 0; i < count; ++i) pixels[offsets[i]] = colours[i];
    if (atOrigin)
      for (size_t i = 0; i < count; ++i)
        if (run.x[from + i] == 0 && run.y[from + i] == 0) origin = colours[i];
    pixels[0] = origin;
  }
}

void Screen::clearActivePage() {
  Page& page = pages_[active_];
  page.pixels.fill(0);
  page.textCells.clear();
}

void Screen::drawHorizontalLine(int x1, int x2, int y) {
  if (y < 0 || y >= kScreenHeight) return;
  const int from = std::max(x1, 0);
  const int to = std::min(x2, kScreenWidth - 1);
  for (int x = from; x <= to; ++x) plot(x, y, colour_);
}

void Screen::drawVerticalLine(int x, int y1, int y2) {
  if (x < 0 || x >= kScreenWidth) return;
  const int from = std::max(y1, 0);
  const int to = std::min(y2, kScreenHeight - 1);
  for (int y = from; y <= to; ++y) plot(x, y, colour_);
}

void Screen::drawRectangle(int x1, int y1, int x2, int y2) {
  const int left = std::min(x1, x2), right = std::max(x1, x2);
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  drawHorizontalLine(left, right, top);
  drawHorizontalLine(left, right, bottom);
  drawVerticalLine(left, top, bottom);
  drawVerticalLine(right, top, bottom);
}

namespace {

using RowMask = std::array<uint8_t, kGlyphSize>;

// For each glyph row byte, 0xff at the columns it sets, the leftmost column first.
constexpr std::array<RowMask, 256> rowMasks() {
  std::array<RowMask, 256> masks{};
  for (unsigned bits = 0; bits < 256; ++bits)
    for (int column = 0; column < kGlyphSize; ++column) masks[bits][column] = (bits & (0x80u >> column)) ? 0xff : 0;
  return masks;
}

constexpr std::array<RowMask, 256> kRowMasks = rowMasks();

}  // namespace

// The caller has checked that the whole cell is on screen. Each row of eight pixels is blended with
// its mask in one 64-bit word, in place of eight tested stores.
void Screen::drawGlyph(int x, int y, uint8_t code) {
  const GlyphRows& rows = kFontGlyphs[code];
  uint64_t colours;
  std::memset(&colours, colour_, sizeof colours);
  uint8_t* line = pages_[active_].pixels.data() + static_cast<size_t>(y) * kScreenWidth + x;
  for (int row = 0; row < kGlyphSize; ++row, line += kScreenWidth) {
    uint64_t mask, pixels;
    std::memcpy(&mask, kRowMasks[rows[row]].data(), sizeof mask);
    std::memcpy(&pixels, line, sizeof pixels);
    pixels = (pixels & ~mask) | (colours & mask);
    std::memcpy(line, &pixels, sizeof pixels);
  }
}

void Screen::drawText(int x, int y, std::string_view text) {
  // Wide arithmetic: a long text walks past the 16-bit range without wrapping back on screen.
  long cellX = x;
  for (const char character : text) {
    if (cellX >= 0 && cellX <= kScreenWidth - kGlyphSize && y >= 0 && y <= kScreenHeight - kGlyphSize) {
      const auto code = static_cast<uint8_t>(character);
      drawGlyph(static_cast<int>(cellX), y, code);
      pages_[active_].textCells.push_back(
          {static_cast<int16_t>(cellX), static_cast<int16_t>(y), colour_, code});
    }
    cellX += kGlyphSize;
  }
}
