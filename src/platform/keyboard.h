// The Keyboard service: a queue of character codes fed by a backend's key source. An extended key is
// two codes, 0 and then its scan code; a break request overtakes everything queued.
#pragma once

#include <cstdint>
#include <cstddef>
#include <deque>

#include "platform/key_codes.h"

// Thrown by readKey when it meets a break request; the program then ends without its shut-down.
struct BreakRequest {};

class KeyQueue {
 public:
  void push(uint8_t code) { codes_.push_back(code); }
  void pushExtended(uint8_t scanCode) {
    codes_.push_back(0);
    codes_.push_back(scanCode);
  }
  void pushBreak() { breakPending_ = true; }
  // Puts a code ahead of everything queued (window closed, frame limit reached), but never between
  // an extended key's prefix and its scan code.
  void pushFront(uint8_t code);

  bool hasKey() const { return breakPending_ || !codes_.empty(); }
  bool breakPending() const { return breakPending_; }
  // The oldest code; only when hasKey() and no break is pending.
  uint8_t pop();
  void clear() {
    codes_.clear();
    breakPending_ = false;
  }
  std::size_t size() const { return codes_.size(); }

 private:
  std::deque<uint8_t> codes_;
  bool breakPending_ = false;
  bool prefixJustRead_ = false;
};

// What a platform provides to deliver keys.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // Moves the keys the platform has ready into the queue, without waiting.
  virtual void collectReadyKeys(KeyQueue& queue) = 0;
  // Blocks, sleeping and never spinning, until at least one key has been added to the queue.
  virtual void waitForKeys(KeyQueue& queue) = 0;
};

class Keyboard {
 public:
  explicit Keyboard(KeySource& source) : source_(source) {}

  // True while a key, or the second code of an extended key, is waiting.
  bool keyWaiting();
  // Blocks until keyWaiting() would be true.
  void waitForKey();
  // The oldest key, waiting for one if there is none; throws BreakRequest after emptying the queue.
  uint8_t readKey();

  KeyQueue& queue() { return queue_; }

 private:
  KeySource& source_;
  KeyQueue queue_;
};
