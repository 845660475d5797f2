// The one record of what the viewer shows and how it moves; main owns its single instance.
#pragma once

#include <cstdint>

inline constexpr int16_t kDefaultSelectionA = 1;
inline constexpr int16_t kDefaultSelectionB = 76;
// Both selections always lie in 1..kMaxSelection, whatever the catalogue holds.
inline constexpr int16_t kMaxSelection = 749;

// Colour of points in no depth band until a band has chosen one: white, like a near star.
inline constexpr uint8_t kInitialPointColour = 15;

struct ViewState {
  int16_t selectionA = kDefaultSelectionA;
  int16_t selectionB = kDefaultSelectionB;
  int16_t yawSpeed = 1;  // degrees per frame
  int16_t pitchSpeed = 0;
  int16_t rollSpeed = 0;
  double yawAngle = 0.0;  // radians
  double pitchAngle = 0.0;
  double rollAngle = 0.0;
  int16_t activePage = 0;
  int16_t visualPage = 1;
  uint8_t pointColour = kInitialPointColour;
  uint8_t lastKey = 0;
  bool quitRequested = false;
};
