// The recorder's key script: batches of keys that join the queue after a given number of page swaps.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "state/result.h"

struct KeyBatch {
  long afterSwaps = 0;        // joins once this many page swaps have happened
  std::vector<uint8_t> codes;  // in script order; an extended key is 0 and its scan code
  bool breakRequest = false;   // a break request joins with the batch
};

struct KeyScript {
  std::vector<KeyBatch> batches;  // in script order
};

// Tokens: 0..255, one non-digit character, esc space enter, up down left right pgup pgdn home end
// centre, break, and @N; '#' comments to the end of the line. A failure's subject is the number of the
// line that holds the first token meaning nothing.
Result<KeyScript> readKeyScript(std::string_view text);
