#include "platform/code_page.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage, ATypedCharacterFindsTheCodeWhoseGlyphItIs) {
  for (int code = 32; code < 127; ++code) EXPECT_EQ(codePageCodeOf(cp437ToUnicode(code)), code);
  for (int code = 128; code < 255; ++code) EXPECT_EQ(codePageCodeOf(cp437ToUnicode(code)), code) << code;
  EXPECT_EQ(codePageCodeOf(U'\u00B6'), 20);  // pilcrow
  EXPECT_EQ(codePageCodeOf(U'\u00A7'), 21);  // section sign
  EXPECT_EQ(codePageCodeOf(U'\u00A0'), 255);
  EXPECT_EQ(codePageCodeOf(U'\u263A'), std::nullopt);  // a smiley is not typed as code 1
  EXPECT_EQ(codePageCodeOf(U'\u20AC'), std::nullopt);  // the euro sign has no code
}

}  // namespace
