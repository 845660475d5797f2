#include "backends/common/page_scaling.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

SurfaceRect pagePlaceIn(int width, int height) {
  if (width * 3 <= height * 4) {
    const int fitted = width * 3 / 4;
    return {0, (height - fitted) / 2, width, fitted};
  }
  const int fitted = height * 4 / 3;
  return {(width - fitted) / 2, 0, fitted, height};
}

namespace {

// Page pixels are compared and written in spans of one 64-bit word: a star that moves changes one or two.
constexpr int kSpan = 8;

// Makes the span of before the same as that of now; false when it already was.
bool takeSpan(const uint8_t* now, uint8_t* before) {
  uint64_t wordNow, wordBefore;
  std::memcpy(&wordNow, now, sizeof wordNow);
  std::memcpy(&wordBefore, before, sizeof wordBefore);
  if (wordNow == wordBefore) return false;
  std::memcpy(before, &wordNow, sizeof wordNow);
  return true;
}

// Cell c of count cells over size page pixels shows the page pixel under its centre,
// (2c + 1) * size / (2 * count) rounded down; this gives, for each page pixel, the first cell that shows
// it (the first cell of the next pixel for one that no cell shows), and count at the end.
std::vector<int> firstCells(int count, int size) {
  std::vector<int> starts(static_cast<size_t>(size) + 1);
  for (int pixel = 0; pixel <= size; ++pixel) {
    const long twice = 2L * pixel * count - size;  // the first cell c with (2c + 1) * size >= 2 * pixel * count
    starts[static_cast<size_t>(pixel)] = static_cast<int>(twice <= 0 ? 0 : (twice + 2L * size - 1) / (2L * size));
  }
  return starts;
}

uint32_t* rowAt(const PixelSurface& surface, int row) {
  return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(surface.pixels) +
                                     static_cast<std::ptrdiff_t>(row) * surface.pitch);
}

// Page columns from..to into one surface row, each page pixel over cells starts[c]..starts[c + 1].
void expandSpan(const uint8_t* page, const PixelPalette& palette, const int* starts, int from, int to, uint32_t* out) {
  for (int column = from; column < to; ++column) {
    const uint32_t value = palette[page[column] & 0x0f];
    for (int cell = starts[column]; cell < starts[column + 1]; ++cell) out[cell] = value;
  }
}

// The same where each page pixel is a whole kFactor cells wide, which the compiler unrolls.
template <int kFactor>
void expandSpan(const uint8_t* page, const PixelPalette& palette, int from, int to, uint32_t* out) {
  for (int column = from; column < to; ++column) {
    const uint32_t value = palette[page[column] & 0x0f];
    for (int copy = 0; copy < kFactor; ++copy) out[column * kFactor + copy] = value;
  }
}

}  // namespace

void PageScaler::fit(int width, int height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  place_ = pagePlaceIn(width, height);
  columnStarts_ = firstCells(place_.width, kScreenWidth);
  factor_ = place_.width % kScreenWidth == 0 ? place_.width / kScreenWidth : 0;
  rowStarts_ = firstCells(place_.height, kScreenHeight);
  holdsLast_ = false;
}

// Page columns from..to of one page row, written into every surface row that shows that page row.
void PageScaler::scaleRow(const uint8_t* page, int row, const PixelPalette& palette, const PixelSurface& surface,
                          int from, int to) {
  const int bottom = place_.y + rowStarts_[static_cast<size_t>(row) + 1];
  for (int line = place_.y + rowStarts_[static_cast<size_t>(row)]; line < bottom; ++line) {
    uint32_t* out = rowAt(surface, line) + place_.x;
    switch (factor_) {
      case 1: expandSpan<1>(page, palette, from, to, out); break;
      case 2: expandSpan<2>(page, palette, from, to, out); break;
      case 3: expandSpan<3>(page, palette, from, to, out); break;
      default: expandSpan(page, palette, columnStarts_.data(), from, to, out); break;
    }
  }
}

// One rectangle for each run of changed page rows, as wide as all their changes together: few
// rectangles, each of which the window system copies in one go.
void PageScaler::noteWritten(int row, int from, int to) {
  const int left = place_.x + columnStarts_[static_cast<size_t>(from)];
  const int right = place_.x + columnStarts_[static_cast<size_t>(to)];
  const int top = place_.y + rowStarts_[static_cast<size_t>(row)];
  const int bottom = place_.y + rowStarts_[static_cast<size_t>(row) + 1];
  if (right == left || bottom == top) return;
  if (!written_.empty() && written_.back().y + written_.back().height == top) {
    SurfaceRect& run = written_.back();
    const int runLeft = std::min(run.x, left), runRight = std::max(run.x + run.width, right);
    run = {runLeft, run.y, runRight - runLeft, bottom - run.y};
  } else {
    written_.push_back({left, top, right - left, bottom - top});
  }
}

// The spans of one page row that differ from the last page, written and taken into the last page.
void PageScaler::scaleChanges(const uint8_t* now, uint8_t* before, int row, const PixelPalette& palette,
                              const PixelSurface& surface) {
  if (std::memcmp(now, before, kScreenWidth) == 0) return;
  int changedFrom = kScreenWidth, changedTo = 0;
  for (int span = 0; span < kScreenWidth; span += kSpan) {
    if (!takeSpan(now + span, before + span)) continue;
    scaleRow(now, row, palette, surface, span, span + kSpan);
    changedFrom = std::min(changedFrom, span);
    changedTo = span + kSpan;
  }
  noteWritten(row, changedFrom, changedTo);
}

const std::vector<SurfaceRect>& PageScaler::scale(const Page& page, const PixelPalette& palette,
                                                  const PixelSurface& surface) {
  fit(surface.width, surface.height);
  written_.clear();
  if (!holdsLast_) {
    last_.assign(page.pixels.begin(), page.pixels.end());
    holdsLast_ = true;
    for (int row = 0; row < kScreenHeight; ++row)
      scaleRow(last_.data() + static_cast<size_t>(row) * kScreenWidth, row, palette, surface, 0, kScreenWidth);
    written_.push_back(place_);
    return written_;
  }
  for (int row = 0; row < kScreenHeight; ++row) {
    const size_t at = static_cast<size_t>(row) * kScreenWidth;
    scaleChanges(page.pixels.data() + at, last_.data() + at, row, palette, surface);
  }
  return written_;
}
