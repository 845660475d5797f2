/*
 * Turns a page's palette indices into a picture, either copied as they are or enlarged by
 * repeating pixels. Enlarging walks the picture's rows from the top, finds the page row for each,
 * and copies in a widened version of it.
 */
#include "backends/offscreen/picture.h"

#include <algorithm>
#include <cstddef>

#include "state/precondition.h"

namespace {

Picture rawPicture(const Page& page) {
  return {kScreenWidth, kScreenHeight, std::vector<uint8_t>(page.pixels.begin(), page.pixels.end())};
}

}  // namespace

Picture pictureOfPage(const Page& page, int scale) {
  QUENDARILUMEN_EXPECTS(scale >= 0 && scale <= kMaxPictureScale);
  if (scale == 0) return rawPicture(page);
  Picture picture{kScreenWidth * scale, kShownHeight * scale, {}};
  picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
  std::vector<uint8_t> wideRow(static_cast<size_t>(picture.width));
  int widenedRow = -1;
  for (int y = 0; y < picture.height; ++y) {
    // The page row whose span of the picture holds this row's top edge.
    const int pageRow = y * kScreenHeight / picture.height;
    // A page row is widened once and reused while it repeats: at scale 1, picture rows 0, 1, 2 and
    // 3 take page rows 0, 0, 1 and 2.
    if (pageRow != widenedRow) {
      const uint8_t* source = page.pixels.data() + static_cast<size_t>(pageRow) * kScreenWidth;
      for (int x = 0; x < kScreenWidth; ++x) std::fill_n(wideRow.begin() + x * scale, scale, source[x]);
      widenedRow = pageRow;
    }
    std::copy(wideRow.begin(), wideRow.end(), picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture.width);
  }
  return picture;
}
