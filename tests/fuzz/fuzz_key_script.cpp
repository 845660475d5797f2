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
  std::optional<KeyScriptError> error;
  const KeyScript script = readKeyScript(text, error);
  if (error) {
    const auto lines = std::count(text.begin(), text.end(), '\n') + 1;
    FUZZ_CHECK(error->line >= 1 && error->line <= lines);
    FUZZ_CHECK(!error->message.empty());
    return 0;
  }
  FUZZ_CHECK(!script.batches.empty() && script.batches.front().afterSwaps == 0);
  for (const KeyBatch& batch : script.batches) FUZZ_CHECK(batch.afterSwaps >= 0 && batch.afterSwaps <= 1'000'000'000L);

  std::optional<KeyScriptError> again;
  const KeyScript reread = readKeyScript(serialise(script), again);
  FUZZ_CHECK(!again);
  FUZZ_CHECK(sameScript(script, reread));
  return 0;
}
