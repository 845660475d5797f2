#include "backends/offscreen/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A page whose rows tell themselves apart: row y carries y in base 16 in its first three pixels, and
// the rest of each row is a pattern of all 16 colours.
Page numberedRows() {
  Page page;
  for (int y = 0; y < kScreenHeight; ++y) {
    uint8_t* row = page.pixels.data() + static_cast<size_t>(y) * kScreenWidth;
    row[0] = static_cast<uint8_t>(y >> 8);
    row[1] = static_cast<uint8_t>((y >> 4) & 15);
    row[2] = static_cast<uint8_t>(y & 15);
    for (int x = 3; x < kScreenWidth; ++x) row[x] = static_cast<uint8_t>((x * 7 + y) & 15);
  }
  return page;
}

TEST(Picture, ScaleZeroIsTheRawPage) {
  const Page page = numberedRows();
  const Picture picture = pictureOfPage(page, 0);
  EXPECT_EQ(picture.width, 640);
  EXPECT_EQ(picture.height, 350);
  EXPECT_EQ(picture.pixels, std::vector<uint8_t>(page.pixels.begin(), page.pixels.end()));
}

// Each picture row is one page row widened; the page rows come in order, each on a block of rows
// whose height is 480N/350 rounded down or up, starting less than a row from where it falls exactly.
TEST(Picture, ScaledPicturesAreWholeBlocksOfPageRowsAtFourToThree) {
  const Page page = numberedRows();
  for (const int scale : {1, 2, 3, 8}) {
    SCOPED_TRACE(scale);
    const Picture picture = pictureOfPage(page, scale);
    ASSERT_EQ(picture.width, 640 * scale);
    ASSERT_EQ(picture.height, 480 * scale);
    ASSERT_EQ(picture.pixels.size(), static_cast<size_t>(picture.width) * picture.height);
    const double rowsPerPageRow = 480.0 * scale / 350;
    std::vector<int> blockStart(kScreenHeight, -1);
    std::vector<int> blockHeight(kScreenHeight, 0);
    int previousRow = 0;
    for (int y = 0; y < picture.height; ++y) {
      const uint8_t* row = picture.pixels.data() + static_cast<size_t>(y) * picture.width;
      const int pageRow = row[0] << 8 | row[scale] << 4 | row[2 * scale];
      ASSERT_LT(pageRow, kScreenHeight) << "row " << y;
      ASSERT_TRUE(pageRow == previousRow || pageRow == previousRow + 1) << "row " << y;
      previousRow = pageRow;
      if (blockStart[pageRow] < 0) blockStart[pageRow] = y;
      ++blockHeight[pageRow];
      std::vector<uint8_t> widened;
      for (int x = 0; x < picture.width; ++x) widened.push_back(page.pixel(x / scale, pageRow));
      ASSERT_EQ(std::vector<uint8_t>(row, row + picture.width), widened) << "row " << y;
    }
    for (int pageRow = 0; pageRow < kScreenHeight; ++pageRow) {
      EXPECT_GE(blockHeight[pageRow], std::floor(rowsPerPageRow)) << "page row " << pageRow;
      EXPECT_LE(blockHeight[pageRow], std::ceil(rowsPerPageRow)) << "page row " << pageRow;
      EXPECT_LT(std::abs(blockStart[pageRow] - pageRow * rowsPerPageRow), 1.0) << "page row " << pageRow;
    }
  }
}

}  // namespace
