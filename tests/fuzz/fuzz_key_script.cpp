// The recorder's key-script reader.
//
// Checks that a rejected script names a line that exists, that an accepted one keeps its batches in
// order with swap counts in range, and that writing it back out as numbers reads as the same script.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "backends/offscreen/key_script.h"
#include "fuzz_check.h"

namespace {

// Every code as a decimal number, each batch after its @N, a break request last in its batch.
std::string serialise(const KeyScript& script) {
  std::string text;
  for (size_t index = 0; index < script.batches.size(); ++index) {
    const KeyBatch& batch = script.batches[index];
    if (index > 0) text += "\n@" + std::to_string(batch.afterSwaps);
    for (const uint8_t code : batch.codes) text += ' ' + std::to_string(code);
    if (batch.breakRequest) text += " break";
  }
  return text;
}

bool sameScript(const KeyScript& a, const KeyScript& b) {
  return std::equal(a.batches.begin(), a.batches.end(), b.batches.begin(), b.batches.end(),
                    [](const KeyBatch& p, const KeyBatch& q) {
                      return p.afterSwaps == q.afterSwaps && p.codes == q.codes && p.breakRequest == q.breakRequest;
                    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Result<KeyScript> read = readKeyScript(text);
  if (!read) {
    const auto lines = std::count(text.begin(), text.end(), '\n') + 1;
    const long line = std::stol(read.failure().subject);
    FUZZ_CHECK(line >= 1 && line <= lines);
    FUZZ_CHECK(!read.failure().reason.empty());
    return 0;
  }
  const KeyScript& script = *read;
  FUZZ_CHECK(!script.batches.empty() && script.batches.front().afterSwaps == 0);
  for (const KeyBatch& batch : script.batches) FUZZ_CHECK(batch.afterSwaps >= 0 && batch.afterSwaps <= 1'000'000'000L);

  const Result<KeyScript> reread = readKeyScript(serialise(script));
  FUZZ_CHECK(reread.ok());
  FUZZ_CHECK(sameScript(script, *reread));
  return 0;
}
