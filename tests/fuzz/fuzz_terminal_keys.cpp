// The terminal key decoder, fed bytes and, from the bytes 230..255, the keys a terminal library
// recognised itself (the first byte says whether those bytes stand for such keys).
//
// Checks that every key it gives is one the program knows: a character code is never 0 (which would
// pose as the prefix of an extended key), an extended key carries a scan code of a named key, and after
// the end of the input no sequence is left open. Decoding in one go and in two calls agrees.
#include <cstdint>
#include <set>
#include <span>
#include <vector>

#include "backends/terminal/terminal_keys.h"
#include "fuzz_check.h"

namespace {

constexpr int kNamedKeyCount = static_cast<int>(NamedKey::Resize) + 1;
constexpr uint8_t kFirstNamedKeyByte = 256 - kNamedKeyCount;

std::set<uint8_t> knownScanCodes() {
  std::set<uint8_t> codes;
  for (int key = 0; key < kNamedKeyCount; ++key)
    if (const uint8_t code = scanCodeOf(static_cast<NamedKey>(key))) codes.insert(code);
  return codes;
}

std::vector<TerminalKey> decode(std::span<const uint8_t> bytes, bool namedKeys) {
  TerminalKeyDecoder decoder;
  std::vector<TerminalKey> keys;
  for (const uint8_t byte : bytes) {
    if (namedKeys && byte >= kFirstNamedKeyByte)
      decoder.feedKey(static_cast<NamedKey>(byte - kFirstNamedKeyByte), keys);
    else
      decoder.feedByte(byte, keys);
  }
  decoder.endOfInput(keys);
  FUZZ_CHECK(!decoder.insideSequence());
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool namedKeys = data[0] & 1;
  const std::span<const uint8_t> bytes(data + 1, size - 1);
  const std::vector<TerminalKey> keys = decode(bytes, namedKeys);
  const std::set<uint8_t> scanCodes = knownScanCodes();
  for (const TerminalKey& key : keys) {
    switch (key.kind) {
      case TerminalKey::Kind::Code: FUZZ_CHECK(key.value != 0); break;
      case TerminalKey::Kind::Extended: FUZZ_CHECK(scanCodes.count(key.value) == 1); break;
      case TerminalKey::Kind::Break:
      case TerminalKey::Kind::Suspend:
      case TerminalKey::Kind::Redraw: FUZZ_CHECK(key.value == 0); break;
      default: FUZZ_CHECK(false);
    }
  }
  if (!namedKeys) {
    FUZZ_CHECK(keys == decodeTerminalBytes(bytes));
    // A read that ends between keys leaves nothing pending, so two reads give what one does.
    const size_t cut = bytes.size() / 2;
    TerminalKeyDecoder decoder;
    std::vector<TerminalKey> split;
    for (const uint8_t byte : bytes.first(cut)) decoder.feedByte(byte, split);
    TerminalKeyDecoder probe = decoder;
    std::vector<TerminalKey> pending;
    probe.endOfInput(pending);
    if (!decoder.insideSequence() && pending.empty()) {
      const std::vector<TerminalKey> rest = decodeTerminalBytes(bytes.subspan(cut));
      split.insert(split.end(), rest.begin(), rest.end());
      FUZZ_CHECK(split == keys);
    }
  }
  return 0;
}
