#include "backends/common/frame_grid.h"

#include <algorithm>
#include <thread>

namespace {

using Duration = FrameGrid::Clock::duration;

constexpr int64_t kTicksPerSecond = std::chrono::duration_cast<Duration>(std::chrono::seconds(1)).count();

// Slot n lies n / 60 seconds after the start, counted from the start each time so that no rounding adds up.
Duration offsetOf(int64_t slot) { return Duration(slot * kTicksPerSecond / kPagesPerSecond); }

// The last slot at or before the time since the start.
int64_t slotAt(Duration sinceStart) {
  int64_t slot = sinceStart.count() * kPagesPerSecond / kTicksPerSecond;
  while (offsetOf(slot + 1) <= sinceStart) ++slot;  // the rounding of offsetOf can leave it one short
  return slot;
}

}  // namespace

FrameGrid::Clock::time_point FrameGrid::takeSlot(Clock::time_point now) {
  if (slot_ < 0) {
    start_ = now;
    slot_ = 0;
  } else {
    slot_ = std::max(slot_ + 1, now > start_ ? slotAt(now - start_) : 0);
  }
  return start_ + offsetOf(slot_);
}

void FrameGrid::waitForSlot() { std::this_thread::sleep_until(takeSlot(Clock::now())); }
