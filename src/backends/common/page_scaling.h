// A page scaled, nearest-neighbour, into a 32-bit pixel surface: the window's way to present without a
// graphics driver.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/screen.h"

// A rectangle of a surface, in its pixels.
struct SurfaceRect {
  int x;
  int y;
  int width;
  int height;
};

// Where the page lies in an area: the largest centred 4:3 rectangle (640 x 350 pixels were made to
// fill a 4:3 screen), the rest left for black bars.
SurfaceRect pagePlaceIn(int width, int height);

// Rows of 32-bit pixels, pitch bytes apart.
struct PixelSurface {
  uint32_t* pixels;
  int pitch;
  int width;
  int height;
};

using PixelPalette = std::array<uint32_t, kPaletteSize>;

// Scales pages into a surface: each pixel of the page's place shows the page pixel under its centre,
// in the palette's value for that colour; the pixels outside the place are left as they are.
//
// A frame changes few of the page's pixels, and writing a whole 1280 x 960 surface costs more than
// drawing the page did, so only what differs from the page scaled last is written.
class PageScaler {
 public:
  // Writes the parts of the place where the page differs from the last one scaled into this surface
  // (all of the place after forget or a change of size), and returns the rectangles written.
  const std::vector<SurfaceRect>& scale(const Page& page, const PixelPalette& palette, const PixelSurface& surface);
  // The surface no longer holds the last page scaled (a new surface, or one painted over).
  void forget() { holdsLast_ = false; }

 private:
  void fit(int width, int height);
  void scaleRow(const uint8_t* page, int row, const PixelPalette& palette, const PixelSurface& surface, int from, int to);
  void scaleChanges(const uint8_t* now, uint8_t* before, int row, const PixelPalette& palette, const PixelSurface& surface);
  void noteWritten(int row, int from, int to);

  int width_ = -1;
  int height_ = -1;
  SurfaceRect place_{};
  // The first surface column (row) of each page column (row), and one past the last at the end; a
  // page column that falls between surface columns owns none.
  std::vector<int> columnStarts_;
  std::vector<int> rowStarts_;
  int factor_ = 0;  // the cells of each page column where that is a whole number, else 0
  std::vector<uint8_t> last_;  // the pixels of the page scaled last
  bool holdsLast_ = false;
  std::vector<SurfaceRect> written_;
};
