// A platform backend shows pages and delivers keys; the program picks one when the display opens.
#pragma once

#include <memory>
#include <vector>

#include "platform/display.h"
#include "platform/keyboard.h"

class PlatformBackend : public DisplayBackend, public KeySource {};

// Opens the first candidate that can open here and hands everything on to it.
class FirstAvailableBackend : public PlatformBackend {
 public:
  explicit FirstAvailableBackend(std::vector<std::unique_ptr<PlatformBackend>> candidates)
      : candidates_(std::move(candidates)) {}

  bool open() override {
    for (auto& candidate : candidates_) {
      if (candidate->open()) {
        chosen_ = candidate.get();
        return true;
      }
    }
    return false;
  }
  void show(const Page& page) override { chosen_->show(page); }
  void close() override { chosen_->close(); }
  void restoreTextScreen() override {
    if (chosen_) chosen_->restoreTextScreen();
  }
  void abandon() override { chosen_->abandon(); }
  void collectReadyKeys(KeyQueue& queue) override { chosen_->collectReadyKeys(queue); }
  void waitForKeys(KeyQueue& queue) override { chosen_->waitForKeys(queue); }
  void waitForReadable(int descriptor, KeyQueue& queue) override { chosen_->waitForReadable(descriptor, queue); }

 private:
  std::vector<std::unique_ptr<PlatformBackend>> candidates_;
  PlatformBackend* chosen_ = nullptr;
};
