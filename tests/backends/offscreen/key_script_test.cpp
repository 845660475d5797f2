/*
 * Feeds short scripts to readKeyScript and compares the batches of codes it gives, or the
 * failure's subject when a token is bad. Good scripts go through read, which records a failure and
 * still hands back an empty script, so a test asserts the number of batches before it indexes
 * them.
 */
#include "backends/offscreen/key_script.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

KeyScript read(std::string_view text) {
  const Result<KeyScript> script = readKeyScript(text);
  EXPECT_TRUE(script) << text << ": " << (script ? "" : script.failure().text());
  return script ? *script : KeyScript{};
}

TEST(KeyScript, TokensBecomeCodes) {
  const KeyScript script = read("x X a 0 72 255 esc space enter # a comment: up down\n"
                                "up down left right pgup pgdn home end centre ~");
  ASSERT_EQ(script.batches.size(), 1u);
  // A named cursor key gives two codes, a 0 and then its scan code, so up is 0, 72, while the
  // plain number 72 gives that one code. The words after # give nothing up to the line end, which
  // is why up and down appear once.
  const std::vector<uint8_t> expected{'x', 'X', 'a', 0, 72, 255, 27, 32, 13, 0, 72, 0, 80, 0, 75,
                                      0,   77,  0,   73, 0,  81, 0,  71, 0,  79, 0, 76, '~'};
  EXPECT_EQ(script.batches[0].codes, expected);
  EXPECT_EQ(script.batches[0].afterSwaps, 0);
}

TEST(KeyScript, AtStartsABatchAndBreakJoinsItsBatch) {
  const KeyScript script = read("x @2 y break @5\tz");
  ASSERT_EQ(script.batches.size(), 3u);
  EXPECT_EQ(script.batches[1].afterSwaps, 2);
  EXPECT_EQ(script.batches[1].codes, std::vector<uint8_t>{'y'});
  EXPECT_TRUE(script.batches[1].breakRequest);
  EXPECT_FALSE(script.batches[0].breakRequest);
  EXPECT_EQ(script.batches[2].afterSwaps, 5);
}

TEST(KeyScript, NamesTheLineOfAnUnknownToken) {
  for (const char* bad : {"x\n\nescape", "x\n\n256", "x\n\n@", "x\n\n@x", "x\n\n-1", "x\n\n12a"}) {
    const Result<KeyScript> script = readKeyScript(bad);
    ASSERT_FALSE(script) << bad;
    EXPECT_EQ(script.failure().subject, "3") << bad;
  }
}

}  // namespace
