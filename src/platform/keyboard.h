// The Keyboard service: a queue of character codes fed by a backend's key source. An extended key is
// two codes, 0 and then its scan code; a break request overtakes everything queued.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/key_codes.h"

// Thrown by readKey when it meets a break request; the program then ends without its shut-down.
struct BreakRequest {};

// How many codes typed keys may hold in the queue: 32 characters, or 16 extended keys (a PC's keyboard
// buffer held 15 keys). A key that does not fit is dropped, so that a paste neither grows memory nor
// keeps the user waiting while it is worked off, one key a frame.
inline constexpr std::size_t kTypeAheadCodes = 32;
// For keys that are not typed (the recorder's script): every key of a batch reaches the program.
inline constexpr std::size_t kNoTypeAheadLimit = SIZE_MAX;

class KeyQueue {
 public:
  explicit KeyQueue(std::size_t capacity = kTypeAheadCodes) : capacity_(capacity) {}

  // A key that does not fit whole is dropped.
  void push(uint8_t code) {
    if (codes_.size() < capacity_) codes_.push_back(code);
  }
  void pushExtended(uint8_t scanCode) {
    if (capacity_ - std::min(capacity_, codes_.size()) < 2) return;
    codes_.push_back(kExtendedPrefix);
    codes_.push_back(scanCode);
  }
  // A break request and the codes put in front are never dropped.
  void pushBreak() { breakPending_ = true; }
  // Puts a code ahead of everything queued (window closed, frame limit reached), but never between
  // an extended key's prefix and its scan code.
  void pushFront(uint8_t code);
  // The window was closed (or asked to end): an Esc ahead of the queue, once, and a note that a
  // load in progress reads as the end of the run.
  void requestClose();

  bool hasKey() const { return breakPending_ || !codes_.empty(); }
  bool breakPending() const { return breakPending_; }
  bool closeRequested() const { return closeRequested_; }
  // The oldest code; only when hasKey() and no break is pending.
  uint8_t pop();
  void clear() {
    codes_.clear();
    breakPending_ = false;
    scanCodeNext_ = false;
  }
  std::size_t size() const { return codes_.size(); }

 private:
  std::size_t capacity_;
  std::deque<uint8_t> codes_;
  bool breakPending_ = false;
  bool closeRequested_ = false;
  // The code just read was a prefix whose scan code was already queued, so that the same command reads
  // that scan code next: nothing may come between them.
  bool scanCodeNext_ = false;
};

// What a platform provides to deliver keys.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // Moves the keys the platform has ready into the queue, without waiting.
  virtual void collectReadyKeys(KeyQueue& queue) = 0;
  // Blocks, sleeping and never spinning, until at least one key has been added to the queue.
  virtual void waitForKeys(KeyQueue& queue) = 0;
  // While the program reads a file: sleeps until descriptor has bytes to read (or is at its end or
  // failed), or until a break request or a close request is in the queue; keys that arrive meanwhile
  // join the queue. This one takes the keys that are ready and then waits for the file alone; a
  // platform whose keys can arrive during the wait wakes for them too.
  virtual void waitForReadable(int descriptor, KeyQueue& queue);
};

class Keyboard {
 public:
  explicit Keyboard(KeySource& source, std::size_t typeAhead = kTypeAheadCodes) : source_(source), queue_(typeAhead) {}

  // True while a key, or the second code of an extended key, is waiting.
  bool keyWaiting();
  // Blocks until keyWaiting() would be true.
  void waitForKey();
  // The oldest key, waiting for one if there is none; throws BreakRequest after emptying the queue.
  uint8_t readKey();
  // Waits until descriptor can be read, heeding the keys meanwhile: true then, false when the window
  // was closed instead; throws BreakRequest after emptying the queue.
  bool waitForReadable(int descriptor);
  bool closeRequested() const { return queue_.closeRequested(); }

  KeyQueue& queue() { return queue_; }

 private:
  void endOnBreak();

  KeySource& source_;
  KeyQueue queue_;
};
