// The recorder's animated GIF end to end: decoded with the library's own decoder and compared, frame
// by frame, with the PNG pages of the same run.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

struct Animation {
  std::vector<Picture> frames;  // each as it looks once drawn over the ones before
  std::vector<int> delays;      // 1/100 s
  bool loopsForEver = false;
  bool paletteIsTheScreens = false;
};

bool loopsForEver(const SavedImage& image) {
  for (int index = 0; index + 1 < image.ExtensionBlockCount; ++index) {
    const ExtensionBlock& block = image.ExtensionBlocks[index];
    const ExtensionBlock& next = image.ExtensionBlocks[index + 1];
    if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
        std::string(reinterpret_cast<const char*>(block.Bytes), 11) == "NETSCAPE2.0")
      return next.ByteCount == 3 && next.Bytes[0] == 1 && next.Bytes[1] == 0 && next.Bytes[2] == 0;
  }
  return false;
}

bool isTheScreensPalette(const ColorMapObject* colours) {
  if (!colours || colours->ColorCount != kPaletteSize) return false;
  for (int index = 0; index < kPaletteSize; ++index) {
    const GifColorType& colour = colours->Colors[index];
    const Rgb& expected = kPalette[index];
    if (colour.Red != expected.red || colour.Green != expected.green || colour.Blue != expected.blue) return false;
  }
  return true;
}

std::optional<Animation> readGif(const fs::path& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) return std::nullopt;
  if (DGifSlurp(gif) == GIF_ERROR || gif->ImageCount == 0) {
    DGifCloseFile(gif, &error);
    return std::nullopt;
  }
  Animation animation;
  animation.loopsForEver = loopsForEver(gif->SavedImages[0]);
  animation.paletteIsTheScreens = isTheScreensPalette(gif->SColorMap);
  Picture canvas{gif->SWidth, gif->SHeight, std::vector<uint8_t>(static_cast<size_t>(gif->SWidth) * gif->SHeight)};
  for (int index = 0; index < gif->ImageCount; ++index) {
    const SavedImage& image = gif->SavedImages[index];
    const GifImageDesc& box = image.ImageDesc;
    if (box.ColorMap) animation.paletteIsTheScreens = false;
    for (int y = 0; y < box.Height; ++y)
      for (int x = 0; x < box.Width; ++x)
        canvas.pixels[static_cast<size_t>(box.Top + y) * canvas.width + box.Left + x] =
            image.RasterBits[static_cast<size_t>(y) * box.Width + x];
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, index, &control);
    animation.frames.push_back(canvas);
    animation.delays.push_back(control.DelayTime);
  }
  DGifCloseFile(gif, &error);
  return animation;
}

// The PNG pages of a run, identical neighbours taken together: a picture and how many pages showed it.
struct PageRun {
  Picture picture;
  long pages = 0;
};

std::vector<PageRun> pageRunsIn(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<PageRun> runs;
  for (const fs::path& file : files) {
    std::optional<Picture> picture = readPicturePng(file);
    EXPECT_TRUE(picture) << file;
    if (!picture) return {};
    if (!runs.empty() && runs.back().picture == *picture)
      ++runs.back().pages;
    else
      runs.push_back({std::move(*picture), 1});
  }
  return runs;
}

// The GIF holds one frame for each run of identical pages, and each frame ends within half a 1/100 s
// of where its last page ends on a clock of rate pages a second.
void expectTheGifShowsThePages(const fs::path& gif, const fs::path& pngFolder, int rate) {
  const std::optional<Animation> animation = readGif(gif);
  ASSERT_TRUE(animation) << gif;
  const std::vector<PageRun> runs = pageRunsIn(pngFolder);
  ASSERT_EQ(animation->frames.size(), runs.size());
  EXPECT_TRUE(animation->loopsForEver);
  EXPECT_TRUE(animation->paletteIsTheScreens);
  long pages = 0, centiseconds = 0;
  for (size_t index = 0; index < runs.size(); ++index) {
    SCOPED_TRACE("frame " + std::to_string(index));
    EXPECT_TRUE(animation->frames[index] == runs[index].picture);
    pages += runs[index].pages;
    centiseconds += animation->delays[index];
    EXPECT_LE(2 * std::labs(centiseconds * rate - pages * 100), rate) << centiseconds << " for " << pages;
  }
}

class GifRun : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(sourcePath("data/vintelso.dat"), folder / "vintelso.dat");
    fs::create_directory(folder / "pages");
  }
  ProcessResult record(const std::string& keys, std::vector<std::string> extra) {
    folder.write("keys", keys);
    std::vector<std::string> arguments{"--keys", "keys", "--png", "pages", "--gif", "run.gif"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return runRecorder(folder.path(), arguments);
  }
  ScratchFolder folder;
};

// The view turns, stops (Space), is drawn again unchanged for keys that do nothing, and turns again.
TEST_F(GifRun, EveryRunOfIdenticalPagesIsOneFrameAtSixtyASecond) {
  const ProcessResult run = record("@3 space a a a y @12 esc", {});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const std::vector<PageRun> runs = pageRunsIn(folder / "pages");
  ASSERT_TRUE(std::any_of(runs.begin(), runs.end(), [](const PageRun& each) { return each.pages > 1; }));
  ASSERT_GT(runs.size(), 5u);
  expectTheGifShowsThePages(folder / "run.gif", folder / "pages", 60);
}

TEST_F(GifRun, FramesEndsTheAnimationAndScaleAndRateApply) {
  for (const int rate : {60, 50}) {
    SCOPED_TRACE(rate);
    fs::remove_all(folder / "pages");
    fs::create_directory(folder / "pages");
    const ProcessResult run = record("", {"--frames", "5", "--scale", "2", "--gif-rate", std::to_string(rate)});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::optional<Animation> animation = readGif(folder / "run.gif");
    ASSERT_TRUE(animation);
    ASSERT_EQ(animation->frames.size(), 5u);
    EXPECT_EQ(animation->frames[0].width, 1280);
    EXPECT_EQ(animation->frames[0].height, 960);
    expectTheGifShowsThePages(folder / "run.gif", folder / "pages", rate);
  }
}

// A break request and a key script that runs out end the run without the shut-down; the GIF still
// holds every page shown.
TEST_F(GifRun, RunsThatSkipTheShutDownStillWriteTheWholeGif) {
  const struct {
    const char* keys;
    int status;
  } cases[] = {{"@4 break", 255}, {"@4 space", 3}};
  for (const auto& each : cases) {
    SCOPED_TRACE(each.keys);
    fs::remove_all(folder / "pages");
    fs::create_directory(folder / "pages");
    const ProcessResult run = record(each.keys, {});
    ASSERT_EQ(run.exitStatus, each.status) << run.err;
    expectTheGifShowsThePages(folder / "run.gif", folder / "pages", 60);
  }
}

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A file size limit of a few kilobytes stops the writing part way through the first frame.
TEST_F(GifRun, AWriteCutShortLeavesNoPartOfTheFileAndTheOldOneAsItWas) {
  folder.write("run.gif", "the old animation");
  const ProcessResult tooLarge = runProgram(
      "/bin/sh", {"-c", "trap '' XFSZ; ulimit -f 8; exec \"$0\" \"$@\"", QUENDARILUMEN_RECORDER, "--frames", "3",
                  "--gif", "run.gif"},
      folder.path());
  EXPECT_EQ(tooLarge.exitStatus, 1);
  EXPECT_NE(tooLarge.err.find("run.gif: File too large"), std::string::npos) << tooLarge.err;
  EXPECT_EQ(folder.read("run.gif"), "the old animation");
  EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"pages", "run.gif", "vintelso.dat"}));
}

}  // namespace
