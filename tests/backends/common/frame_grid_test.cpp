#include "backends/common/frame_grid.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Clock = FrameGrid::Clock;

// Slot n of a grid, after its start.
std::chrono::nanoseconds slot(int64_t n) { return std::chrono::nanoseconds(n * 1'000'000'000 / kPagesPerSecond); }

TEST(FrameGrid, ShowsComeOnAFixedGridOfSixtyASecondHoweverFastTheyAreAskedFor) {
  FrameGrid grid;
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(grid.takeSlot(start), start);  // the first at once
  Clock::time_point due = start;
  for (int show = 1; show <= 120; ++show) due = grid.takeSlot(due + 1ms);  // each asked for just after the last went
  EXPECT_EQ(due - start, 2s);
  EXPECT_EQ(grid.takeSlot(start + 2s + 3ms) - start, slot(121));  // asked for early: waits for its slot
}

TEST(FrameGrid, ALateShowGoesAtOnceAndTheGridKeepsItsPhase) {
  FrameGrid grid;
  const Clock::time_point start = Clock::now();
  grid.takeSlot(start);
  const Clock::time_point late = start + slot(5) + 4ms;  // four slots missed
  EXPECT_EQ(grid.takeSlot(late), start + slot(5));         // at once, in the slot it came in
  EXPECT_EQ(grid.takeSlot(late), start + slot(6));         // no burst: the next waits for the next slot
  const Clock::time_point afterIdle = start + 10min + 1ms;  // a key after the view stood still
  EXPECT_LE(grid.takeSlot(afterIdle), afterIdle);
}

}  // namespace
