/*
 * Passes argument lists to readRecorderOptions and checks the fields it fills, the words it leaves
 * over and the lists it turns down. The cases also fix where the options end: at a "--", which is
 * itself dropped, or at the first word.
 */
#include "driver/recorder_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RecorderOptions, OptionsThenWords) {
  // Scale 8 and rate 100 sit right at the upper bound, since 9 and 101 are turned down in the last
  // test.
  const std::vector<std::string> arguments{"--keys", "k", "--frames", "3", "--trace", "-", "--no-display",
                                           "--scale", "8", "--gif", "g", "--gif-rate", "100", "--", "--png", "5"};
  const Result<RecorderOptions> read = readRecorderOptions(arguments);
  ASSERT_TRUE(read);
  const RecorderOptions& options = *read;
  EXPECT_EQ(options.keysFile, "k");
  EXPECT_EQ(options.frames, 3);
  EXPECT_EQ(options.traceFile, "-");
  EXPECT_TRUE(options.noDisplay);
  EXPECT_EQ(options.scale, 8);
  EXPECT_EQ(options.gifFile, "g");
  EXPECT_EQ(options.gifRate, 100);
  EXPECT_EQ(options.words, (std::vector<std::string>{"--png", "5"}));
}

TEST(RecorderOptions, TheFirstWordEndsTheOptions) {
  // "-3" starts with a dash yet counts as a word, so the "--frames" behind it is kept as a word
  // too and frames stays empty.
  const std::vector<std::string> arguments{"--png", "out", "-3", "--frames", "2"};
  const Result<RecorderOptions> read = readRecorderOptions(arguments);
  ASSERT_TRUE(read);
  const RecorderOptions& options = *read;
  EXPECT_EQ(options.pngFolder, "out");
  EXPECT_FALSE(options.frames);
  EXPECT_EQ(options.words, (std::vector<std::string>{"-3", "--frames", "2"}));
}

TEST(RecorderOptions, RejectsUnknownOptionsAndBadValues) {
  const std::vector<std::vector<std::string>> bad{
      {"--colour"}, {"--frames"}, {"--frames", "x"}, {"--frames", "-1"}, {"--keys"}, {"--trace", ""},
      {"--scale", "0"}, {"--scale", "9"}, {"--scale", "2x"}, {"--gif"}, {"--gif-rate", "0"}, {"--gif-rate", "101"}};
  for (const auto& arguments : bad) {
    EXPECT_FALSE(readRecorderOptions(arguments)) << arguments[0];
  }
}

}  // namespace
