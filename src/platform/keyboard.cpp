#include "platform/keyboard.h"

#include "state/precondition.h"

void KeyQueue::pushFront(uint8_t code) {
  if (prefixJustRead_ && !codes_.empty())
    codes_.insert(codes_.begin() + 1, code);
  else
    codes_.push_front(code);
}

uint8_t KeyQueue::pop() {
  QUENDARILUMEN_EXPECTS(!codes_.empty() && !breakPending_);
  const uint8_t code = codes_.front();
  codes_.pop_front();
  prefixJustRead_ = code == 0;
  return code;
}

bool Keyboard::keyWaiting() {
  source_.collectReadyKeys(queue_);
  return queue_.hasKey();
}

void Keyboard::waitForKey() {
  while (!keyWaiting()) source_.waitForKeys(queue_);
}

uint8_t Keyboard::readKey() {
  waitForKey();
  if (queue_.breakPending()) {
    queue_.clear();
    throw BreakRequest{};
  }
  return queue_.pop();
}
