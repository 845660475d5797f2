// The recorder's pictures: a page's palette indices, as the raw page or at the screen's 4:3 shape.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/screen.h"

inline constexpr int kShownHeight = 480;  // a 640 x 350 page fills a 4:3 screen, so it shows 480 rows high
inline constexpr int kMaxPictureScale = 8;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // palette indices, row by row

  bool operator==(const Picture&) const = default;
};

// Scale 0 is the raw page, 640 x 350. Scale N (1..kMaxPictureScale) is 640N x 480N, nearest neighbour:
// each page pixel N columns wide, each page row on 480N/350 rows rounded so that the rows spread evenly.
Picture pictureOfPage(const Page& page, int scale);
