// The trace lines of one status panel, as the tests expect them: the fixed texts in their order,
// with the speeds, the distance and the two selection blocks filled in.
#pragma once

#include <string>
#include <vector>

struct PanelTrace {
  std::string pitch, yaw, roll;  // right-aligned in 4
  std::string distance;          // right-aligned in 5
  std::vector<std::string> blockA, blockB;
};

inline std::vector<std::string> panelTraceLines(const PanelTrace& panel) {
  std::vector<std::string> lines{"setColour 15",
                                 "drawText 220 0 \"KESTRA Quendarilumen v1.0\"",
                                 "setColour 7",
                                 "drawText 280 10 \"by P.Hadro\"",
                                 "drawText 275 340 \"Esc to quit\"",
                                 "drawText 400 30 \"X: Increase pitch\"",
                                 "drawText 400 40 \"Y: Increase yaw\"",
                                 "drawText 400 50 \"Z: Increase roll\"",
                                 "drawText 400 60 \"Shift+X/Y/Z: Decrease same\"",
                                 "drawText 600 30 \"" + panel.pitch + "\"",
                                 "drawText 600 40 \"" + panel.yaw + "\"",
                                 "drawText 600 50 \"" + panel.roll + "\"",
                                 "drawText 440 175 \"Distance between points:\"",
                                 "drawText 480 185 \"" + panel.distance + "\"",
                                 "drawText 536 185 \"Light Years\"",
                                 "drawText 430 120 \"\\x18, \\x19, PgUp, PgDn\"",
                                 "drawText 430 240 \"\\x1b, \\x1a, Home, End\""};
  lines.insert(lines.end(), panel.blockA.begin(), panel.blockA.end());
  lines.insert(lines.end(), panel.blockB.begin(), panel.blockB.end());
  return lines;
}
