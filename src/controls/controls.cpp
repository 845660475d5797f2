/*
 * Turns key presses into speeds, selections and a quit flag, and speeds into angles.
 * handleKeyboard and advanceAngles meet only in the ViewState: a speed set by a key moves nothing
 * until advanceAngles next runs. An extended key arrives as two codes, the prefix and then a scan
 * code, and both pass through lastKey.
 */
#include "controls/controls.h"

#include <numbers>

#include "platform/key_codes.h"

namespace {

constexpr double kFullTurn = 2.0 * std::numbers::pi;
constexpr int16_t kSpeedBound = 180;  // degrees per frame, either way

// The speed is in degrees and the angle in radians: a speed of 90 adds pi/2.
void advanceAngle(double& angle, int16_t speed) { angle += (static_cast<double>(speed) / 180.0) * std::numbers::pi; }

// One turn added or taken away is enough, since a speed kept by stepSpeed moves an angle by half a
// turn at most. An angle of exactly one full turn is left as it is.
void wrapAngle(double& angle) {
  if (angle > kFullTurn)
    angle -= kFullTurn;
  else if (angle < 0.0)
    angle += kFullTurn;
}

// Raising 180 gives -179 and lowering -180 gives 179.
void stepSpeed(int16_t& speed, int step) {
  int value = speed + step;
  if (value > kSpeedBound) value -= 360;
  if (value < -kSpeedBound) value += 360;
  speed = static_cast<int16_t>(value);
}

// Stepping modulo kMaxSelection within 1..kMaxSelection.
void stepSelection(int16_t& selection, int step) {
  int value = selection + step;
  // A single correction suffices for steps of up to 10: from 5, a step of -10 gives -5, which
  // becomes 744 when kMaxSelection is 749.
  if (value < 1) value += kMaxSelection;
  if (value > kMaxSelection) value -= kMaxSelection;
  selection = static_cast<int16_t>(value);
}

void stopView(ViewState& view) {
  view.yawAngle = view.pitchAngle = view.rollAngle = 0.0;
  view.yawSpeed = view.pitchSpeed = view.rollSpeed = 0;
}

void carryOutScanCode(ViewState& view) {
  switch (view.lastKey) {
    case kScanUp: stepSelection(view.selectionA, -1); break;
    case kScanDown: stepSelection(view.selectionA, 1); break;
    case kScanPageUp: stepSelection(view.selectionA, -10); break;
    case kScanPageDown: stepSelection(view.selectionA, 10); break;
    case kScanLeft: stepSelection(view.selectionB, -1); break;
    case kScanRight: stepSelection(view.selectionB, 1); break;
    case kScanHome: stepSelection(view.selectionB, -10); break;
    case kScanEnd: stepSelection(view.selectionB, 10); break;
    case kScanKeypadCentre:
      view.selectionA = kDefaultSelectionA;
      view.selectionB = kDefaultSelectionB;
      break;
    default: break;
  }
}

// A prefix with no scan code behind it leaves lastKey 0, which names no key.
void carryOutExtendedKey(Keyboard& keyboard, ViewState& view) {
  // Reads only when a key is waiting, so a prefix that comes alone cannot block a turning view.
  if (keyboard.keyWaiting()) view.lastKey = keyboard.readKey();
  carryOutScanCode(view);
}

}  // namespace

void advanceAngles(ViewState& view) {
  advanceAngle(view.yawAngle, view.yawSpeed);
  advanceAngle(view.pitchAngle, view.pitchSpeed);
  advanceAngle(view.rollAngle, view.rollSpeed);
  wrapAngle(view.yawAngle);
  wrapAngle(view.pitchAngle);
  wrapAngle(view.rollAngle);
}

void handleKeyboard(Keyboard& keyboard, ViewState& view) {
  // Blocks only while the view stands still; with any speed set, the call returns at once when no
  // key waits, so the motion goes on.
  if (view.yawSpeed == 0 && view.pitchSpeed == 0 && view.rollSpeed == 0) keyboard.waitForKey();
  if (!keyboard.keyWaiting()) return;
  view.lastKey = keyboard.readKey();
  switch (view.lastKey) {
    case 'x': stepSpeed(view.pitchSpeed, 1); break;
    case 'X': stepSpeed(view.pitchSpeed, -1); break;
    case 'y': stepSpeed(view.yawSpeed, 1); break;
    case 'Y': stepSpeed(view.yawSpeed, -1); break;
    case 'z': stepSpeed(view.rollSpeed, 1); break;
    case 'Z': stepSpeed(view.rollSpeed, -1); break;
    case kSpace: stopView(view); break;
    case kEscape: view.quitRequested = true; break;
    case kExtendedPrefix: carryOutExtendedKey(keyboard, view); break;
    default: break;
  }
}
