// The screen model: two pages of 640 x 350 palette indices and the painter that draws on them.
// Every drawing operation lives here once; a backend only shows a finished page.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "state/precondition.h"

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 350;
inline constexpr int kGlyphSize = 8;
inline constexpr int kPaletteSize = 16;

struct Rgb {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

// The standard 16-colour palette, by index.
extern const std::array<Rgb, kPaletteSize> kPalette;

// A character drawn on a page, kept so that a terminal can show text as text.
struct TextCell {
  int16_t x;
  int16_t y;
  uint8_t colour;
  uint8_t code;
};

// Pixels to set, for drawing many at once: pixel i at (x[i], y[i]) in colour[i].
struct PixelRun {
  std::span<const int16_t> x;
  std::span<const int16_t> y;      // as many as x
  std::span<const uint8_t> colour;  // as many as x
};

struct Page {
  std::array<uint8_t, kScreenWidth * kScreenHeight> pixels{};
  std::vector<TextCell> textCells;

  // Only for a pixel of the page.
  uint8_t pixel(int x, int y) const {
    QUENDARILUMEN_EXPECTS(x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight);
    return pixels[static_cast<size_t>(y) * kScreenWidth + x];
  }
};

class Screen {
 public:
  // Both pages blank, page 0 active and on view, current colour 15.
  void reset();

  // Pages are 0 and 1; only the lowest bit of a page number counts.
  void setActivePage(int page) { active_ = page & 1; }
  void setVisualPage(int page) { visual_ = page & 1; }
  int activePageNumber() const { return active_; }
  int visualPageNumber() const { return visual_; }
  const Page& page(int number) const { return pages_[number & 1]; }
  const Page& visualPage() const { return pages_[visual_]; }
  const Page& activePage() const { return pages_[active_]; }

  void clearActivePage();
  // Colours keep only their low four bits. Everything is clipped to the screen.
  void putPixel(int x, int y, int colour) {
    // One unsigned test per axis also rejects the negative coordinates.
    if (static_cast<unsigned>(x) < kScreenWidth && static_cast<unsigned>(y) < kScreenHeight)
      plot(x, y, static_cast<uint8_t>(colour & 0x0f));
  }
  // putPixel for each, in order.
  void putPixels(const PixelRun& run);
  void setColour(int colour) { colour_ = static_cast<uint8_t>(colour & 0x0f); }
  uint8_t colour() const { return colour_; }
  void drawRectangle(int x1, int y1, int x2, int y2);
  // A character is drawn only when its whole cell is on screen; the next keeps its place either way.
  void drawText(int x, int y, std::string_view text);

 private:
  void plot(int x, int y, uint8_t colour) { pages_[active_].pixels[static_cast<size_t>(y) * kScreenWidth + x] = colour; }
  void drawHorizontalLine(int x1, int x2, int y);
  void drawVerticalLine(int x, int y1, int y2);
  void drawGlyph(int x, int y, uint8_t code);

  std::array<Page, 2> pages_{};
  int active_ = 0;
  int visual_ = 0;
  uint8_t colour_ = 15;
};
