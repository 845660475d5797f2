/*
 * Feeds key codes to handleKeyboard and speeds to advanceAngles, and compares the ViewState that
 * results. Codes either lie in the Keyboard's queue before the call or wait in FakeKeys until the
 * code blocks for a key, so the number of waits shows which way was taken. A loop that would hang
 * in real use ends here in an exception.
 */
#include "controls/controls.h"

#include <gtest/gtest.h>

#include <deque>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

// Keys queued up front, plus batches that arrive only while the program blocks for a key.
class FakeKeys : public KeySource {
 public:
  // Delivers nothing, so a loop that polls in place of blocking makes no progress and is stopped
  // at the 10001st call.
  void collectReadyKeys(KeyQueue&) override {
    if (++polls > 10000) throw std::runtime_error("polled for keys without blocking");
  }
  // Each wait releases one batch, whose codes arrive together. With no batch left a real wait
  // would never end, so the test fails by exception.
  void waitForKeys(KeyQueue& queue) override {
    ++waits;
    if (later.empty()) throw std::runtime_error("blocked with no key left to come");
    for (const uint8_t code : later.front()) queue.push(code);
    later.pop_front();
  }

  std::deque<std::vector<uint8_t>> later;
  int waits = 0;
  long polls = 0;
};

struct Speeds {
  int16_t yaw, pitch, roll;
};

struct KeyCase {
  std::string name;
  std::vector<uint8_t> keys;
  Speeds speedsBefore;
  int16_t selectionA, selectionB;  // before
  Speeds speedsAfter;
  int16_t selectionAAfter, selectionBAfter;
  // Codes still queued after the one command; a case names it only when some must remain.
  size_t keysLeft = 0;
};

TEST(HandleKeyboard, CarriesOutOneCommandFromTheTables) {
  // Speeds step by one within -180 to 180 and wrap by 360: 180 + 1 = 181 becomes -179. Selections
  // run from 1 to 749 in steps of one or ten and wrap by 749: PgUp takes 5 to -5, which becomes
  // 744, and PgDn takes 745 to 755, which becomes 6. A 0 announces a scan code, so 72 alone is the
  // letter H but 0, 72 is Up. Each case starts with some speed other than zero.
  const KeyCase cases[] = {
      {"x raises pitch", {'x'}, {1, 179, 0}, 1, 76, {1, 180, 0}, 1, 76},
      {"x wraps 180", {'x'}, {1, 180, 0}, 1, 76, {1, -179, 0}, 1, 76},
      {"X lowers pitch", {'X'}, {1, -179, 0}, 1, 76, {1, -180, 0}, 1, 76},
      {"X wraps -180", {'X'}, {1, -180, 0}, 1, 76, {1, 179, 0}, 1, 76},
      {"y raises yaw", {'y'}, {180, 0, 0}, 1, 76, {-179, 0, 0}, 1, 76},
      {"Y lowers yaw", {'Y'}, {1, 0, 0}, 1, 76, {0, 0, 0}, 1, 76},
      {"z raises roll", {'z'}, {1, 0, 179}, 1, 76, {1, 0, 180}, 1, 76},
      {"Z lowers roll", {'Z'}, {1, 0, -180}, 1, 76, {1, 0, 179}, 1, 76},
      {"only one key a frame", {'x', 'x', 'y'}, {1, 0, 0}, 1, 76, {1, 1, 0}, 1, 76, 2},
      {"a does nothing", {'a'}, {1, 2, 3}, 5, 9, {1, 2, 3}, 5, 9},
      {"Shift+h is not Up", {72}, {1, 0, 0}, 5, 9, {1, 0, 0}, 5, 9},
      {"Up", {0, 72}, {1, 0, 0}, 1, 76, {1, 0, 0}, 749, 76},
      {"Down", {0, 80}, {1, 0, 0}, 749, 76, {1, 0, 0}, 1, 76},
      {"PgUp", {0, 73}, {1, 0, 0}, 5, 76, {1, 0, 0}, 744, 76},
      {"PgDn", {0, 81}, {1, 0, 0}, 745, 76, {1, 0, 0}, 6, 76},
      {"Left", {0, 75}, {1, 0, 0}, 1, 1, {1, 0, 0}, 1, 749},
      {"Right", {0, 77}, {1, 0, 0}, 1, 749, {1, 0, 0}, 1, 1},
      {"Home", {0, 71}, {1, 0, 0}, 1, 3, {1, 0, 0}, 1, 742},
      {"End", {0, 79}, {1, 0, 0}, 1, 749, {1, 0, 0}, 1, 10},
      {"keypad centre", {0, 76}, {1, 0, 0}, 300, 5, {1, 0, 0}, 1, 76},
      {"unknown scan code", {0, 59}, {1, 0, 0}, 5, 9, {1, 0, 0}, 5, 9},
      {"scan code x is not x", {0, 'x'}, {1, 0, 0}, 5, 9, {1, 0, 0}, 5, 9},
      {"a lone prefix is used up", {0}, {1, 0, 0}, 5, 9, {1, 0, 0}, 5, 9},
      {"a prefix takes one scan code", {0, 72, 0, 72}, {1, 0, 0}, 5, 9, {1, 0, 0}, 4, 9, 2},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeKeys keys;
    Keyboard keyboard(keys);
    for (const uint8_t code : c.keys) keyboard.queue().push(code);
    ViewState view;
    view.yawSpeed = c.speedsBefore.yaw;
    view.pitchSpeed = c.speedsBefore.pitch;
    view.rollSpeed = c.speedsBefore.roll;
    view.selectionA = c.selectionA;
    view.selectionB = c.selectionB;
    // An angle other than 0 shows that these keys leave it alone, and that handling a key does not
    // itself turn the view.
    view.yawAngle = 1.0;
    handleKeyboard(keyboard, view);
    EXPECT_EQ(view.yawSpeed, c.speedsAfter.yaw);
    EXPECT_EQ(view.pitchSpeed, c.speedsAfter.pitch);
    EXPECT_EQ(view.rollSpeed, c.speedsAfter.roll);
    EXPECT_EQ(view.selectionA, c.selectionAAfter);
    EXPECT_EQ(view.selectionB, c.selectionBAfter);
    EXPECT_EQ(view.yawAngle, 1.0);
    EXPECT_FALSE(view.quitRequested);
    EXPECT_EQ(keyboard.queue().size(), c.keysLeft);
    EXPECT_EQ(keys.waits, 0);
  }
}

TEST(HandleKeyboard, SpaceStopsAndUnturnsTheViewButKeepsTheSelections) {
  FakeKeys keys;
  Keyboard keyboard(keys);
  keyboard.queue().push(' ');
  ViewState view;
  view.selectionA = 5;
  view.selectionB = 9;
  view.yawSpeed = -3;
  view.pitchSpeed = 7;
  view.rollSpeed = 180;
  view.yawAngle = 1.5;
  view.pitchAngle = 2.5;
  view.rollAngle = 3.5;
  view.pointColour = 11;
  handleKeyboard(keyboard, view);
  EXPECT_EQ(view.selectionA, 5);
  EXPECT_EQ(view.selectionB, 9);
  EXPECT_EQ(view.yawSpeed, 0);
  EXPECT_EQ(view.pitchSpeed, 0);
  EXPECT_EQ(view.rollSpeed, 0);
  EXPECT_EQ(view.yawAngle, 0.0);
  EXPECT_EQ(view.pitchAngle, 0.0);
  EXPECT_EQ(view.rollAngle, 0.0);
  EXPECT_EQ(view.pointColour, 11);
  EXPECT_EQ(view.lastKey, ' ');
}

TEST(HandleKeyboard, EscQuitsAndLeavesQueuedKeysUnread) {
  FakeKeys keys;
  Keyboard keyboard(keys);
  // The elements need one common type for the list to be deduced, hence the uint8_t around each
  // literal. After Esc the x and the two codes of Up must stay queued.
  for (const uint8_t code : {kEscape, uint8_t{'x'}, uint8_t{0}, uint8_t{72}}) keyboard.queue().push(code);
  ViewState view;
  handleKeyboard(keyboard, view);
  EXPECT_TRUE(view.quitRequested);
  EXPECT_EQ(view.pitchSpeed, 0);
  EXPECT_EQ(keyboard.queue().size(), 3u);
}

TEST(HandleKeyboard, BlocksForAKeyOnlyWhileAllSpeedsAreZero) {
  // Only the first case stands still. The others have one speed each that is not zero, and the
  // negative one shows that turning backwards counts as moving.
  for (const Speeds speeds : {Speeds{0, 0, 0}, Speeds{1, 0, 0}, Speeds{0, -1, 0}, Speeds{0, 0, 180}}) {
    FakeKeys keys;
    // The batch is there in every case, but a moving view must not fetch it, so its pitch and
    // lastKey stay as they were.
    keys.later.push_back({'x'});
    Keyboard keyboard(keys);
    ViewState view;
    view.yawSpeed = speeds.yaw;
    view.pitchSpeed = speeds.pitch;
    view.rollSpeed = speeds.roll;
    handleKeyboard(keyboard, view);
    const bool still = speeds.yaw == 0 && speeds.pitch == 0 && speeds.roll == 0;
    EXPECT_EQ(keys.waits, still ? 1 : 0);
    EXPECT_EQ(view.pitchSpeed, still ? 1 : speeds.pitch);
    EXPECT_EQ(view.lastKey, still ? 'x' : 0);
  }
}

TEST(HandleKeyboard, TakesAScanCodeThatArrivesAfterTheWait) {
  FakeKeys keys;
  // Prefix and scan code come in one batch during a single wait and must be read as one command.
  // lastKey then holds the scan code 80, not the 0 before it.
  keys.later.push_back({0, 80});
  Keyboard keyboard(keys);
  ViewState view;
  // With every speed at zero the call blocks, which is what brings the batch in.
  view.yawSpeed = 0;
  handleKeyboard(keyboard, view);
  EXPECT_EQ(view.selectionA, 2);
  EXPECT_EQ(view.lastKey, 80);
}

TEST(AdvanceAngles, TurnsEachAngleByItsOwnSpeed) {
  ViewState view;
  view.yawSpeed = 1;
  view.pitchSpeed = -2;
  view.rollSpeed = 90;
  advanceAngles(view);
  EXPECT_EQ(view.yawAngle, 1.0 / 180.0 * kPi);
  // -2 degrees falls below 0, so one full turn is added. The comparison is exact, so the order of
  // operations in these expressions matters: another order may round differently.
  EXPECT_EQ(view.pitchAngle, -2.0 / 180.0 * kPi + 2 * kPi);
  EXPECT_EQ(view.rollAngle, 90.0 / 180.0 * kPi);
}

TEST(AdvanceAngles, WrapsOnceWithStrictTests) {
  // Only an angle strictly above a full turn or strictly below 0 is wrapped, so both 0 and 2 pi
  // can remain as results.
  const struct {
    double before;
    int16_t speed;
    double after;
  } cases[] = {
      {kPi, 180, 2 * kPi},                        // exactly a full turn stays
      {kPi, -180, 0.0},                           // exactly 0 stays
      {kPi + 0.1, 180, (kPi + 0.1 + kPi) - 2 * kPi},  // a little past a full turn
      {kPi - 0.1, -180, (kPi - 0.1 - kPi) + 2 * kPi}, // a little below 0
      {2 * kPi, 0, 2 * kPi},
      {0.0, 0, 0.0},
  };
  for (const auto& c : cases) {
    ViewState view;
    view.yawAngle = view.pitchAngle = view.rollAngle = c.before;
    view.yawSpeed = view.pitchSpeed = view.rollSpeed = c.speed;
    advanceAngles(view);
    EXPECT_EQ(view.yawAngle, c.after) << c.before << " + " << c.speed;
    EXPECT_EQ(view.pitchAngle, c.after);
    EXPECT_EQ(view.rollAngle, c.after);
  }
  // The table's wrapped values are formulas, so these two lines check that they come to about 0.1
  // and 2 pi - 0.1. Rounding in the sums calls for the tolerance.
  EXPECT_NEAR((kPi + 0.1 + kPi) - 2 * kPi, 0.1, 1e-12);
  EXPECT_NEAR((kPi - 0.1 - kPi) + 2 * kPi, 2 * kPi - 0.1, 1e-12);
}

}  // namespace
