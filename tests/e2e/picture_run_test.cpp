// The recorder's pictures end to end: pages scaled to the screen's 4:3 shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

Page pageOf(const std::vector<uint8_t>& pixels) {
  Page page;
  std::copy(pixels.begin(), pixels.end(), page.pixels.begin());
  return page;
}

// The PNG files in a folder, by name.
std::vector<fs::path> framesIn(const fs::path& folder) {
  std::vector<fs::path> frames;
  for (const auto& entry : fs::directory_iterator(folder)) frames.push_back(entry.path());
  std::sort(frames.begin(), frames.end());
  return frames;
}

class PictureRun : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(sourcePath("data/vintelso.dat"), folder / "vintelso.dat");
    folder.write("keys", "x @2 z right");
  }
  // Runs the bundled catalogue for three frames, writing every page to a folder of its own and the
  // last one to a screenshot beside it.
  void record(const std::string& name, std::vector<std::string> extra = {}) {
    fs::create_directory(folder / name);
    std::vector<std::string> arguments{"--keys", "keys", "--frames", "3", "--png", name, "--screenshot", name + ".png"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const ProcessResult run = runRecorder(folder.path(), arguments);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
  }
  ScratchFolder folder;
};

TEST_F(PictureRun, ScaledPicturesAreTheRawPagesAtFourToThree) {
  record("raw");
  for (const int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    const std::string name = "scaled" + std::to_string(scale);
    record(name, {"--scale", std::to_string(scale)});
    std::vector<fs::path> raw = framesIn(folder / "raw");
    std::vector<fs::path> scaled = framesIn(folder / name);
    ASSERT_EQ(raw.size(), 3u);
    ASSERT_EQ(scaled.size(), raw.size());
    raw.push_back(folder / "raw.png");
    scaled.push_back(folder / (name + ".png"));
    for (size_t index = 0; index < raw.size(); ++index) {
      const std::optional<std::vector<uint8_t>> page = readPagePng(raw[index]);
      const std::optional<Picture> picture = readPicturePng(scaled[index]);
      ASSERT_TRUE(page && picture) << raw[index] << " " << scaled[index];
      EXPECT_EQ(picture->width, 640 * scale);
      EXPECT_EQ(picture->height, 480 * scale);
      EXPECT_TRUE(*picture == pictureOfPage(pageOf(*page), scale)) << scaled[index];
    }
  }
}

}  // namespace
