/*
 * Checks the code page in both directions: cp437ToUnicode over all 256 codes, and codePageCodeOf
 * mostly by sending a code's glyph back through it.
 */
#include "backends/common/code_page.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage, GivesAGlyphForEveryCodeAndNeverAControl) {
  for (int code = 0; code < 256; ++code) {
    const char32_t glyph = cp437ToUnicode(static_cast<uint8_t>(code));
    // Bars the control ranges 0 to 0x1f and 0x7f to 0x9f.
    EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7f && glyph < 0xa0)) << "code " << code;
    // No surrogates and nothing above 0xffff, so each glyph fits in one UTF-16 unit.
    EXPECT_TRUE(glyph < 0xd800 || (glyph > 0xdfff && glyph < 0x10000)) << "code " << code;
  }
  const std::pair<uint8_t, char32_t> known[] = {
      {0, U' '},       {7, U'\u2022'},  {24, U'\u2191'}, {25, U'\u2193'}, {26, U'\u2192'}, {27, U'\u2190'},
      {'A', U'A'},     {'~', U'~'},     {127, U'\u2302'}, {128, U'\u00C7'}, {176, U'\u2591'}, {219, U'\u2588'},
      {224, U'\u03B1'}, {254, U'\u25A0'}, {255, U' '}};
  for (const auto& [code, glyph] : known) EXPECT_EQ(cp437ToUnicode(code), glyph) << "code " << int(code);
}

TEST(CodePage, ATypedCharacterFindsTheCodeWhoseGlyphItIs) {
  for (int code = 32; code < 127; ++code) EXPECT_EQ(codePageCodeOf(cp437ToUnicode(code)), code);
  // Stops before 255, whose glyph is a plain space and so cannot lead back to it; the no-break
  // space below does.
  for (int code = 128; code < 255; ++code) EXPECT_EQ(codePageCodeOf(cp437ToUnicode(code)), code) << code;
  EXPECT_EQ(codePageCodeOf(U'\u00B6'), 20);  // pilcrow
  EXPECT_EQ(codePageCodeOf(U'\u00A7'), 21);  // section sign
  EXPECT_EQ(codePageCodeOf(U'\u00A0'), 255);
  EXPECT_EQ(codePageCodeOf(U'\u263A'), std::nullopt);  // a smiley is not typed as code 1
  EXPECT_EQ(codePageCodeOf(U'\u20AC'), std::nullopt);  // the euro sign has no code
}

}  // namespace
