// A platform backend shows pages and delivers keys; the program picks one when the display opens.
#pragma once

#include <memory>
#include <vector>

#include "platform/display.h"
#include "platform/keyboard.h"

class PlatformBackend : public DisplayBackend, public KeySource {};

// Hands everything but open on to another backend once there is one; restoreTextScreen before that
// does nothing, as nothing was taken over.
class ForwardingBackend : public PlatformBackend {
 public:
  void show(const Page& page) override { target_->show(page); }
  void close() override { target_->close(); }
  void restoreTextScreen() override {
    if (target_) target_->restoreTextScreen();
  }
  void abandon() override { target_->abandon(); }
  void collectReadyKeys(KeyQueue& queue) override { target_->collectReadyKeys(queue); }
  void waitForKeys(KeyQueue& queue) override { target_->waitForKeys(queue); }
  void waitForReadable(int descriptor, KeyQueue& queue) override { target_->waitForReadable(descriptor, queue); }

 protected:
  void forwardTo(PlatformBackend* target) { target_ = target; }

 private:
  PlatformBackend* target_ = nullptr;
};

// Opens the first candidate that can open here and hands everything on to it.
class FirstAvailableBackend final : public ForwardingBackend {
 public:
  explicit FirstAvailableBackend(std::vector<std::unique_ptr<PlatformBackend>> candidates)
      : candidates_(std::move(candidates)) {}

  bool open() override {
    for (auto& candidate : candidates_) {
      if (candidate->open()) {
        forwardTo(candidate.get());
        return true;
      }
    }
    return false;
  }

 private:
  std::vector<std::unique_ptr<PlatformBackend>> candidates_;
};
