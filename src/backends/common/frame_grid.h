// The pace at which a backend puts pages on screen: a fixed grid of 60 slots a second.
#pragma once

#include <chrono>
#include <cstdint>

inline constexpr int kPagesPerSecond = 60;

// Each show waits for the next slot of the grid, so pages never come faster than 60 a second however
// quickly they are drawn or presented. A show that comes a slot or more late goes at once, and the
// grid moves on from the slot it missed, keeping its phase: late shows never burst to catch up.
class FrameGrid {
 public:
  using Clock = std::chrono::steady_clock;

  // Sleeps until the next slot (at once for the first show and for a late one).
  void waitForSlot();

  // The slot a show at now goes in (now itself for the first show), which it takes; what waitForSlot sleeps until.
  Clock::time_point takeSlot(Clock::time_point now);

 private:
  Clock::time_point start_{};
  int64_t slot_ = -1;  // the slot the last show took; -1 before the first
};
