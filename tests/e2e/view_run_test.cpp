// Whole runs of the recorder: small catalogues and key scripts, checked line by line in the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/panel_trace.h"
#include "support/test_support.h"

namespace {

using Lines = std::vector<std::string>;

// One frame's Display calls: the star field, then the panel from its first colour on.
struct Frame {
  Lines starField;
  // Starts with the setColour line just before the title; empty if the frame has no title line.
  Lines panel;
};

// The panel's first text, which framesOf looks for to tell the panel from the star field.
const std::string kTitleLine = "drawText 220 0 \"KESTRA Quendarilumen v1.0\"";

// Frames run from clearActivePage to the page swap's setVisualPage.
std::vector<Frame> framesOf(const std::string& trace) {
  std::vector<Frame> frames;
  Lines current;
  // Guards against the setVisualPage of the start-up, which comes before any clearActivePage and
  // so closes no frame. A frame still open when the trace ends is dropped.
  bool inFrame = false;
  for (const std::string& line : splitLines(trace)) {
    if (line == "clearActivePage") {
      inFrame = true;
      current.clear();
    } else if (inFrame && line.starts_with("setVisualPage")) {
      inFrame = false;
      Frame frame;
      // Without a title line this default puts the whole frame into starField. The search starts
      // at 1 so that index - 1, the colour set for the title, always exists.
      size_t panelStart = current.size();
      for (size_t index = 1; index < current.size(); ++index)
        if (current[index] == kTitleLine) panelStart = index - 1;
      frame.starField.assign(current.begin(), current.begin() + static_cast<long>(panelStart));
      frame.panel.assign(current.begin() + static_cast<long>(panelStart), current.end());
      frames.push_back(frame);
    } else if (inFrame) {
      current.push_back(line);
    }
  }
  return frames;
}

// The text the panel writes at (x, y), or a note that it wrote none there.
std::string panelText(const Frame& frame, int x, int y) {
  // The prefix takes in the opening quote, and the length below leaves off the closing one: from
  // drawText 448 280 "76" comes 76. The first match wins. An empty text gives an empty string,
  // which a test can tell from the note for no text at all.
  const std::string prefix = "drawText " + std::to_string(x) + ' ' + std::to_string(y) + " \"";
  for (const std::string& line : frame.panel)
    if (line.starts_with(prefix)) return line.substr(prefix.size(), line.size() - prefix.size() - 1);
  return "<nothing at " + std::to_string(x) + "," + std::to_string(y) + ">";
}

// Pitch, yaw and roll from top to bottom, each with its padding, as in "   0|   1|   0".
std::string speeds(const Frame& frame) {
  return panelText(frame, 600, 30) + "|" + panelText(frame, 600, 40) + "|" + panelText(frame, 600, 50);
}

std::string padded(int value) {
  std::string text = std::to_string(value);
  // Right-aligns to four places as the panel does: 7 becomes "   7" and -179 fills the field. The
  // size is unsigned, so the comparison keeps 4 - size from wrapping round for longer numbers.
  return std::string(text.size() < 4 ? 4 - text.size() : 0, ' ') + text;
}

// Stored positions (40, -20, 100), (-100, 60, -500) and (-10.75, 2.5, -0.5) in light years.
const Lines kWorkedExample = {"0,0,0,Sol,g2v,0", "10,-5,25,Tarsel B,m4v,10.2", "-25,15,-125,Far,k,0",
                              "-2.6875,0.625,-0.125,Near,,0"};

// The columns agree with 220 + x * (1024 + z) / 1024, the offset cut toward zero: 40 * 1124 / 1024
// gives 43 and column 263, -100 * 524 / 1024 gives -51 and column 169. The order counts, as later
// pixels cover earlier ones at the same place.
const Lines kWorkedExampleStarField = {"putPixel 220 175 15", "putPixel 220 175 14",  "putPixel 263 160 15",
                                       "setColour 11",        "drawRectangle 260 158 266 162",
                                       "putPixel 263 160 11", "putPixel 169 196 11", "putPixel 210 176 15"};

TEST(ViewRun, DrawsOneFrameAndLeavesOnEscWithKeysStillQueued) {
  const ScratchFolder folder;
  folder.write("vintelso.dat", catalogueText(kWorkedExample));
  // All three keys are queued before the first frame. Esc must end the run after that frame,
  // without x or up drawing another. The word "2" sets the first selection and leaves the second
  // at 76.
  const ProcessResult run = traceRun(folder, "esc x up", {"--png", folder.path().string(), "2"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;

  Lines expected = {"openDisplay ok", "setVisualPage 1", "setActivePage 0", "clearActivePage"};
  expected.insert(expected.end(), kWorkedExampleStarField.begin(), kWorkedExampleStarField.end());
  // Entry 76 is not in the catalogue, so there is no distance.
  const Lines panel = panelTraceLines({"   0", "   1", "   0", "  ---",
                                       {"setColour 3", "drawText 400 80 \"Tarsel B\"", "drawText 420 90 \"M4 V\"",
                                        "drawText 440 100 \"#\"", "drawText 448 100 \"2\""},
                                       {"setColour 5", "drawText 400 260 \"\"", "drawText 420 270 \"\"",
                                        "drawText 440 280 \"#\"", "drawText 448 280 \"76\""}});
  expected.insert(expected.end(), panel.begin(), panel.end());
  // The finished page is still swapped into view before the display closes, so Esc does not cut
  // off the frame.
  expected.insert(expected.end(), {"setVisualPage 0", "setActivePage 1", "closeDisplay", "restoreTextScreen"});
  EXPECT_EQ(splitLines(run.out), expected);

  // On the page itself, away from every text cell, only the star field's pixels are lit.
  const auto page = readPagePng(folder / "frame-000001.png");
  ASSERT_TRUE(page);
  // Holds the final colour of each pixel, not the sequence of calls: 14 has replaced 15 at (220,
  // 175), and 11 has replaced 15 in the middle of the box.
  std::vector<int> want(kScreenWidth * kScreenHeight, 0);
  for (int x = 260; x <= 266; ++x) want[158 * kScreenWidth + x] = want[162 * kScreenWidth + x] = 11;
  for (int y = 158; y <= 162; ++y) want[y * kScreenWidth + 260] = want[y * kScreenWidth + 266] = 11;
  want[160 * kScreenWidth + 263] = 11;
  want[175 * kScreenWidth + 220] = 14;
  want[196 * kScreenWidth + 169] = 11;
  want[176 * kScreenWidth + 210] = 15;
  // Glyph shapes are not predicted here, so each text's 8 by 8 cells are left out of the
  // comparison.
  std::vector<bool> textCell(want.size(), false);
  for (const std::string& line : panel) {
    int x = 0, y = 0, length = 0;
    // %n stores the offset of the first character after the opening quote and does not count as a
    // conversion, so a drawText line returns 2 and lines such as setColour are skipped.
    if (std::sscanf(line.c_str(), "drawText %d %d \"%n", &x, &y, &length) != 2) continue;
    const int cells = static_cast<int>(line.size()) - length - 1;  // escapes only widen the mask
    for (int row = y; row < y + 8; ++row)
      for (int column = x; column < std::min(x + 8 * cells, kScreenWidth); ++column)
        textCell[row * kScreenWidth + column] = true;
  }
  // Counts every difference outside the text, while only the first five are printed.
  int mismatches = 0;
  for (size_t index = 0; index < want.size(); ++index)
    if (!textCell[index] && (*page)[index] != want[index] && ++mismatches <= 5)
      ADD_FAILURE() << "pixel (" << index % kScreenWidth << ", " << index / kScreenWidth << ") is "
                    << int((*page)[index]) << ", not " << want[index];
  EXPECT_EQ(mismatches, 0);
}

TEST(ViewRun, StopsWaitsForKeysAndRedrawsTheUnturnedView) {
  const ScratchFolder folder;
  folder.write("vintelso.dat", catalogueText(kWorkedExample));
  // Space comes with frame 2; the later batches join only because the program blocks for them.
  const ProcessResult run = traceRun(folder, "@2 space @50 a @60 esc", {"2"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const std::vector<Frame> frames = framesOf(run.out);
  // Two frames while turning, one after Space and one after "a". Esc is read while the program
  // waits and draws nothing more.
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[0].starField, kWorkedExampleStarField);
  EXPECT_NE(frames[1].starField, kWorkedExampleStarField);  // turned by one degree of yaw
  EXPECT_EQ(frames[2].starField, kWorkedExampleStarField);
  EXPECT_EQ(frames[3].starField, kWorkedExampleStarField);
  EXPECT_EQ(speeds(frames[1]), "   0|   1|   0");
  EXPECT_EQ(speeds(frames[2]), "   0|   0|   0");
  // "a" changes no speed and no selection, so the redrawn panel must match line for line.
  EXPECT_EQ(frames[3].panel, frames[2].panel);

  // With nothing left to come the program is still waiting when the script runs out.
  const ProcessResult stranded = traceRun(folder, "space", {"2"});
  // Status 3 marks a script that ran out, as opposed to a normal end with Esc.
  EXPECT_EQ(stranded.exitStatus, 3);
  EXPECT_EQ(stranded.err, "key script ended\n");
  EXPECT_EQ(framesOf(stranded.out).size(), 2u);
}

TEST(ViewRun, ShowsEachSpeedChangeInTheNextFrameAndWrapsAtTheHalfTurn) {
  const ScratchFolder folder;
  folder.write("vintelso.dat", catalogueText({"0,0,0,Sol,g2v,0"}));
  std::string keys = "space";
  struct Expected {
    int pitch, yaw, roll;
  };
  // The first frame shows the starting yaw speed of 1, and the second shows Space having set it to
  // 0. From there each key accounts for one frame.
  std::vector<Expected> expected = {{0, 1, 0}, {0, 0, 0}};
  for (int pitch = 1; pitch <= 180; ++pitch) {
    keys += " x";
    expected.push_back({pitch, 0, 0});
  }
  // One more x takes pitch from 180 to -179, and the two X after it give -180 and then 179. So
  // both 180 and -180 can be shown, and only a step beyond them wraps. The y and z keys then take
  // yaw and roll through zero into negative speeds.
  keys += " x X X y Y Y z Z Z Z esc";
  for (const Expected& step : {Expected{-179, 0, 0}, {-180, 0, 0}, {179, 0, 0}, {179, 1, 0}, {179, 0, 0},
                               {179, -1, 0}, {179, -1, 1}, {179, -1, 0}, {179, -1, -1}, {179, -1, -2}})
    expected.push_back(step);

  const ProcessResult run = traceRun(folder, keys);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const std::vector<Frame> frames = framesOf(run.out);
  // 2 + 180 + 10 = 192 frames; Esc adds none.
  ASSERT_EQ(frames.size(), expected.size());
  for (size_t index = 0; index < frames.size(); ++index)
    EXPECT_EQ(speeds(frames[index]),
              padded(expected[index].pitch) + "|" + padded(expected[index].yaw) + "|" + padded(expected[index].roll))
        << "frame " << index + 1;
}

TEST(ViewRun, MeasuresTheSelectedPairAndBlanksASelectionBeyondTheTable) {
  const ScratchFolder folder;
  folder.write("vintelso.dat", catalogueText({"0,0,0,Sol,g2v,0", "2.25,0,0,Half,k,0", "9.96,0,0,Carry,m,0"}));
  // Home goes back ten and End forward ten, wrapping over 749 entries: 3 - 10 + 749 = 742, and 742
  // + 10 - 749 = 3. Entry 742 lies beyond this table of three, so its name is empty and its
  // distance is dashes.
  const ProcessResult run = traceRun(folder, "right home end left left esc", {"1", "2"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const std::vector<Frame> frames = framesOf(run.out);
  // The distances are picked for their rounding: 2.25 is an exact tie and goes up to 2.3, and 9.96
  // carries into the whole part to give 10.0.
  const struct {
    const char *number, *name, *distance;
  } expected[] = {{"2", "Half", "  2.3"}, {"3", "Carry", " 10.0"}, {"742", "", "  ---"},
                  {"3", "Carry", " 10.0"}, {"2", "Half", "  2.3"}, {"1", "Sol", "  0.0"}};
  ASSERT_EQ(frames.size(), std::size(expected));
  for (size_t index = 0; index < frames.size(); ++index) {
    SCOPED_TRACE("frame " + std::to_string(index + 1));
    EXPECT_EQ(panelText(frames[index], 448, 280), expected[index].number);
    EXPECT_EQ(panelText(frames[index], 400, 260), expected[index].name);
    EXPECT_EQ(panelText(frames[index], 480, 185), expected[index].distance);
  }
  // Equal selections: a single cyan marker on entry 1, and no yellow pixel. Five frames of yaw have
  // turned entry 3, stored at (39.84, 0, 0), to (39, 0, -3): far, and 39 * 1021 / 1024 gives column 258.
  EXPECT_EQ(frames[5].starField, (Lines{"putPixel 220 175 15", "setColour 11", "drawRectangle 217 173 223 177",
                                        "putPixel 220 175 11", "putPixel 228 175 15", "putPixel 258 175 7"}));
}

TEST(ViewRun, StepsTheFirstSelectionWithWrapsAndIgnoresShiftH) {
  const ScratchFolder folder;
  folder.write("vintelso.dat", catalogueText({"0,0,0,Sol,g2v,0"}));
  const ProcessResult run = traceRun(folder, "H up down pgup pgdn centre up down pgdn pgup esc", {"5", "9"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const std::vector<Frame> frames = framesOf(run.out);
  // Up and down step by one, pgup and pgdn by ten, over 1 to 749: 5 - 10 + 749 = 744, and 1 - 1
  // wraps to 749. Centre brings back the defaults 1 and 76 for both selections. The ignored H
  // still costs a frame, which repeats 5 and 9.
  const std::pair<const char*, const char*> expected[] = {{"5", "9"},   {"5", "9"},  {"4", "9"},  {"5", "9"},
                                                          {"744", "9"}, {"5", "9"},  {"1", "76"}, {"749", "76"},
                                                          {"1", "76"},  {"11", "76"}, {"1", "76"}};
  ASSERT_EQ(frames.size(), std::size(expected));
  for (size_t index = 0; index < frames.size(); ++index) {
    EXPECT_EQ(panelText(frames[index], 448, 100), expected[index].first) << "frame " << index + 1;
    EXPECT_EQ(panelText(frames[index], 448, 280), expected[index].second) << "frame " << index + 1;
  }
}

TEST(ViewRun, DrawsExtremeCoordinatesHarmlessly) {
  const ScratchFolder folder;
  // 1e308 light years overflows to an infinite map position; 1e300 and 1e150 stay finite.
  folder.write("vintelso.dat", catalogueText({"1e308,1e308,1e308,Edge,k,0", "-1e308,0,1e308,Edge,k,0",
                                          "1e300,0,0,Far,k,0", "-1e300,0,0,Far,k,0", "1e150,0,0,Wide,k,0",
                                          "0,0,0,Sol,g2v,0"}));
  // Entries 1 and 2 are both infinite in z, and infinity minus infinity is not a number, hence the
  // dashes. In the other two pairs the positions are finite but the squared difference overflows,
  // hence inf.
  const struct {
    const char *a, *b;
    std::string distance;
  } cases[] = {{"1", "2", "  ---"}, {"3", "4", "  inf"}, {"5", "4", "  inf"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b);
    const ProcessResult run = traceRun(folder, "esc", {c.a, c.b});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::vector<Frame> frames = framesOf(run.out);
    // Must hold before frames[0] is read, since Esc allows exactly one frame.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(panelText(frames[0], 480, 185), c.distance);
  }
  // The double nearest 1e150 light years, written out to its last digit however far past the screen edge.
  const ProcessResult wide = traceRun(folder, "esc", {"5", "6"});
  ASSERT_EQ(wide.exitStatus, 0) << wide.err;
  // at(0) throws if the trace holds no frame, so the test fails instead of reading past the end of
  // the vector.
  const std::string distance = panelText(framesOf(wide.out).at(0), 480, 185);
  EXPECT_EQ(distance,
            "99999999999999998083559617243737459057312001403031879309116481015410011220367858297629826861622115196270"
            "2060266176005440567032331208403948233373515776.0");
}

}  // namespace
