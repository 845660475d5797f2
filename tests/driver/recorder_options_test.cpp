#include "driver/recorder_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RecorderOptions, OptionsThenWords) {
  RecorderOptions options;
  const std::vector<std::string> arguments{"--keys", "k", "--frames", "3", "--trace", "-", "--no-display",
                                           "--", "--png", "5"};
  ASSERT_EQ(readRecorderOptions(arguments, options), std::nullopt);
  EXPECT_EQ(options.keysFile, "k");
  EXPECT_EQ(options.frames, 3);
  EXPECT_EQ(options.traceFile, "-");
  EXPECT_TRUE(options.noDisplay);
  EXPECT_EQ(options.words, (std::vector<std::string>{"--png", "5"}));
}

TEST(RecorderOptions, TheFirstWordEndsTheOptions) {
  RecorderOptions options;
  const std::vector<std::string> arguments{"--png", "out", "-3", "--frames", "2"};
  ASSERT_EQ(readRecorderOptions(arguments, options), std::nullopt);
  EXPECT_EQ(options.pngFolder, "out");
  EXPECT_FALSE(options.frames);
  EXPECT_EQ(options.words, (std::vector<std::string>{"-3", "--frames", "2"}));
}

TEST(RecorderOptions, RejectsUnknownOptionsAndBadValues) {
  const std::vector<std::vector<std::string>> bad{
      {"--colour"}, {"--frames"}, {"--frames", "x"}, {"--frames", "-1"}, {"--keys"}, {"--trace", ""}};
  for (const auto& arguments : bad) {
    RecorderOptions options;
    EXPECT_TRUE(readRecorderOptions(arguments, options).has_value()) << arguments[0];
  }
}

}  // namespace
