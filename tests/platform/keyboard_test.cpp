#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Hands out its keys one code per collect, as a slow typist would.
class TypedKeys : public KeySource {
 public:
  explicit TypedKeys(std::vector<int> codes) : codes_(std::move(codes)) {}
  void collectReadyKeys(KeyQueue& queue) override { collect(queue, false); }
  void waitForKeys(KeyQueue& queue) override { collect(queue, true); }
  void collect(KeyQueue& queue, bool wait) {
    ++collects;
    if (wait) ++waits;
    if (next_ >= codes_.size()) {
      if (wait) throw std::runtime_error("would wait for ever");
      return;
    }
    const int code = codes_[next_++];
    if (code < 0)
      queue.pushBreak();
    else
      queue.push(static_cast<uint8_t>(code));
  }
  int collects = 0;
  int waits = 0;

 private:
  std::vector<int> codes_;
  size_t next_ = 0;
};

TEST(Keyboard, ReadsKeysInOrderAndExtendedKeysAsTwoCodes) {
  TypedKeys source({'x', 0, 72});
  Keyboard keyboard(source);
  EXPECT_EQ(keyboard.readKey(), 'x');
  EXPECT_EQ(keyboard.readKey(), 0);
  EXPECT_TRUE(keyboard.keyWaiting());
  EXPECT_EQ(keyboard.readKey(), 72);
  EXPECT_FALSE(keyboard.keyWaiting());
}

TEST(Keyboard, WaitForKeyBlocksInTheSourceNotInALoop) {
  TypedKeys source({'a'});
  Keyboard keyboard(source);
  keyboard.waitForKey();
  EXPECT_TRUE(keyboard.keyWaiting());
  EXPECT_LE(source.waits, 1);
}

TEST(Keyboard, BreakOvertakesQueuedKeysAndEmptiesTheQueue) {
  TypedKeys source({});
  Keyboard keyboard(source);
  keyboard.queue().push('a');
  keyboard.queue().push('b');
  keyboard.queue().pushBreak();
  EXPECT_THROW(keyboard.readKey(), BreakRequest);
  EXPECT_FALSE(keyboard.keyWaiting());
}

TEST(KeyQueue, PushFrontGoesAheadButNotBetweenPrefixAndScanCode) {
  KeyQueue queue;
  queue.push('a');
  queue.pushExtended(72);
  queue.pushFront(kEscape);
  EXPECT_EQ(queue.pop(), kEscape);
  EXPECT_EQ(queue.pop(), 'a');
  EXPECT_EQ(queue.pop(), 0);
  queue.pushFront(kEscape);  // the scan code still belongs to the prefix just read
  EXPECT_EQ(queue.pop(), 72);
  EXPECT_EQ(queue.pop(), kEscape);
  EXPECT_FALSE(queue.hasKey());
}

// Only the scan code of a prefix read with it waiting comes first; a scan code of 0 is no new prefix,
// and a prefix read alone ended its command.
TEST(KeyQueue, PushFrontWaitsOnlyForTheScanCodeOfThePrefixJustRead) {
  struct Case {
    std::vector<uint8_t> codes;
    int pops;
    std::vector<uint8_t> later;  // arrive after the pops, before the Esc
    std::vector<uint8_t> after;  // what the queue then gives
  };
  const Case cases[] = {
      {{0, 0, 'x'}, 2, {}, {kEscape, 'x'}},  // prefix, then its scan code 0
      {{0, 72, 'x'}, 1, {}, {72, kEscape, 'x'}},
      {{0, 0, 0, 72, 'x'}, 3, {}, {72, kEscape, 'x'}},
      {{'a', 0}, 2, {'y'}, {kEscape, 'y'}},  // a prefix read with nothing behind it
  };
  for (const Case& c : cases) {
    KeyQueue queue(kNoTypeAheadLimit);
    for (const uint8_t code : c.codes) queue.push(code);
    for (int pop = 0; pop < c.pops; ++pop) queue.pop();
    for (const uint8_t code : c.later) queue.push(code);
    queue.pushFront(kEscape);
    std::vector<uint8_t> after;
    while (queue.hasKey()) after.push_back(queue.pop());
    EXPECT_EQ(after, c.after) << c.codes.size() << " codes, " << c.pops << " read";
  }
}

TEST(KeyQueue, TypedKeysThatDoNotFitAreDroppedWhole) {
  KeyQueue queue;
  for (int key = 0; key < 40; ++key) queue.push('x');
  EXPECT_EQ(queue.size(), kTypeAheadCodes);
  queue.pop();
  queue.pushExtended(72);  // one code of room: the key is dropped, not cut in half
  EXPECT_EQ(queue.size(), kTypeAheadCodes - 1);
  queue.pop();
  queue.pushExtended(72);
  EXPECT_EQ(queue.size(), kTypeAheadCodes);
  // A close and a break still get in, and go first.
  queue.requestClose();
  EXPECT_EQ(queue.pop(), kEscape);
  queue.pushBreak();
  EXPECT_TRUE(queue.breakPending());
}

TEST(KeyQueue, WithoutALimitEveryKeyGetsIn) {
  KeyQueue queue(kNoTypeAheadLimit);
  for (int key = 0; key < 10000; ++key) queue.push('x');
  EXPECT_EQ(queue.size(), 10000u);
}

}  // namespace
