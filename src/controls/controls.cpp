// Placeholder until the controls land: the idle wait and Esc.
#include "controls/controls.h"

void advanceAngles(ViewState&) {}

void handleKeyboard(Keyboard& keyboard, ViewState& view) {
  if (view.yawSpeed == 0 && view.pitchSpeed == 0 && view.rollSpeed == 0) keyboard.waitForKey();
  if (!keyboard.keyWaiting()) return;
  view.lastKey = keyboard.readKey();
  if (view.lastKey == kEscape) view.quitRequested = true;
}
