#include "platform/keyboard.h"

#include <poll.h>

#include "state/precondition.h"

void KeyQueue::pushFront(uint8_t code) {
  if (scanCodeNext_)
    codes_.insert(codes_.begin() + 1, code);
  else
    codes_.push_front(code);
}

void KeyQueue::requestClose() {
  if (closeRequested_) return;
  closeRequested_ = true;
  pushFront(kEscape);
}

uint8_t KeyQueue::pop() {
  QUENDARILUMEN_EXPECTS(!codes_.empty() && !breakPending_);
  const uint8_t code = codes_.front();
  codes_.pop_front();
  // A code read right after such a prefix is its scan code, even when it is 0; a prefix read with
  // nothing behind it ends its command, as the controls read a scan code only while one is waiting.
  scanCodeNext_ = !scanCodeNext_ && code == kExtendedPrefix && !codes_.empty();
  return code;
}

bool Keyboard::keyWaiting() {
  source_.collectReadyKeys(queue_);
  return queue_.hasKey();
}

void Keyboard::waitForKey() {
  while (!keyWaiting()) source_.waitForKeys(queue_);
}

void KeySource::waitForReadable(int descriptor, KeyQueue& queue) {
  collectReadyKeys(queue);
  if (queue.breakPending() || queue.closeRequested()) return;
  pollfd file{descriptor, POLLIN, 0};
  poll(&file, 1, -1);  // an interrupted wait returns early, and the reader then simply waits again
}

void Keyboard::endOnBreak() {
  if (!queue_.breakPending()) return;
  queue_.clear();
  throw BreakRequest{};
}

uint8_t Keyboard::readKey() {
  waitForKey();
  endOnBreak();
  return queue_.pop();
}

bool Keyboard::waitForReadable(int descriptor) {
  source_.waitForReadable(descriptor, queue_);
  endOnBreak();
  return !queue_.closeRequested();
}
