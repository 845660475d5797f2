#include "backends/common/page_scaling.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

constexpr uint32_t kUntouched = 0xdeadbeef;

// Each colour as a value no other colour has, and never the untouched marker.
PixelPalette distinctPalette() {
  PixelPalette palette{};
  for (int index = 0; index < kPaletteSize; ++index) palette[static_cast<size_t>(index)] = 0xff000000u + index * 0x010101u;
  return palette;
}

struct TestSurface {
  TestSurface(int width, int height) : width(width), height(height), pitch(width + 3) {
    pixels.assign(static_cast<size_t>(pitch) * height, kUntouched);
  }
  PixelSurface view() { return {pixels.data(), pitch * 4, width, height}; }
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * pitch + x]; }

  int width, height, pitch;  // pitch in pixels, wider than a row, so that rows cannot run together
  std::vector<uint32_t> pixels;
};

// A page of scattered dots and some text, as a frame is; the seed moves the dots.
Page dottedPage(unsigned seed) {
  Page page;
  std::mt19937 random(seed);
  for (int dot = 0; dot < 900; ++dot)
    page.pixels[random() % page.pixels.size()] = static_cast<uint8_t>(random() % kPaletteSize);
  for (int x = 400; x < 600; ++x) page.pixels[static_cast<size_t>(20) * kScreenWidth + x] = 14;
  return page;
}

// Every pixel of the place shows the page pixel under its centre, and nothing around it is touched.
std::string mismatches(const TestSurface& surface, const Page& page, const PixelPalette& palette) {
  const SurfaceRect place = pagePlaceIn(surface.width, surface.height);
  for (int y = 0; y < surface.height; ++y)
    for (int x = 0; x < surface.width; ++x) {
      const bool inside = x >= place.x && x < place.x + place.width && y >= place.y && y < place.y + place.height;
      uint32_t wanted = kUntouched;
      if (inside) {
        const long pageX = (2L * (x - place.x) + 1) * kScreenWidth / (2L * place.width);
        const long pageY = (2L * (y - place.y) + 1) * kScreenHeight / (2L * place.height);
        wanted = palette[page.pixel(static_cast<int>(pageX), static_cast<int>(pageY))];
      }
      if (surface.at(x, y) != wanted)
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ") of " + std::to_string(surface.width) + " x " +
               std::to_string(surface.height);
    }
  return "";
}

bool inside(const std::vector<SurfaceRect>& rects, int x, int y) {
  for (const SurfaceRect& rect : rects)
    if (x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height) return true;
  return false;
}

TEST(PageScaling, ThePageFillsTheLargestCentred4By3Rectangle) {
  EXPECT_EQ(pagePlaceIn(1280, 960).width, 1280);
  const SurfaceRect wide = pagePlaceIn(1200, 720);
  EXPECT_EQ((std::array{wide.x, wide.y, wide.width, wide.height}), (std::array{120, 0, 960, 720}));
  const SurfaceRect tall = pagePlaceIn(640, 600);
  EXPECT_EQ((std::array{tall.x, tall.y, tall.width, tall.height}), (std::array{0, 60, 640, 480}));
}

// Whole factors, fractions, a size smaller than the page and odd sizes with bars on either side.
TEST(PageScaling, EachPixelShowsThePagePixelUnderItsCentreAndOnlyChangesAreWritten) {
  const PixelPalette palette = distinctPalette();
  for (const auto& [width, height] : {std::pair{1280, 960}, {640, 480}, {1920, 1440}, {1200, 720}, {1001, 1203},
                                      {320, 240}, {641, 481}}) {
    TestSurface surface(width, height);
    PageScaler scaler;
    Page page = dottedPage(1);
    const std::vector<SurfaceRect> whole = scaler.scale(page, palette, surface.view());
    ASSERT_EQ(mismatches(surface, page, palette), "") << "first page";
    ASSERT_EQ(whole.size(), 1u);
    for (unsigned frame = 2; frame < 5; ++frame) {
      const std::vector<uint32_t> before = surface.pixels;
      page = dottedPage(frame);
      const std::vector<SurfaceRect> written = scaler.scale(page, palette, surface.view());
      ASSERT_EQ(mismatches(surface, page, palette), "") << "page " << frame;
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const bool changed = surface.at(x, y) != before[static_cast<size_t>(y) * surface.pitch + x];
          ASSERT_TRUE(!changed || inside(written, x, y)) << "(" << x << ", " << y << ") changed outside the rectangles";
        }
      }
    }
    EXPECT_TRUE(scaler.scale(page, palette, surface.view()).empty()) << "the same page again writes nothing";
  }
}

TEST(PageScaling, AfterForgetOrOnAnotherSizeTheWholePlaceIsWrittenAgain) {
  const PixelPalette palette = distinctPalette();
  const Page page = dottedPage(7);
  PageScaler scaler;
  TestSurface surface(1280, 960);
  scaler.scale(page, palette, surface.view());
  TestSurface painted(1280, 960);  // a new surface of the same size, as after a resize and back
  scaler.forget();
  EXPECT_EQ(scaler.scale(page, palette, painted.view()).size(), 1u);
  EXPECT_EQ(mismatches(painted, page, palette), "");
  TestSurface smaller(800, 600);
  scaler.scale(page, palette, smaller.view());
  EXPECT_EQ(mismatches(smaller, page, palette), "");
}

}  // namespace
