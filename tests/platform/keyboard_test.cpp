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

}  // namespace
