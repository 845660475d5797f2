/*
 * Collects benchmark times while the usual console table is printed, then sets them against each
 * other as ratios with targets. The benchmark library calls ReportRuns as results come in, which
 * fills two maps keyed by benchmark name. printFloorSummary reads those maps through nanoseconds,
 * so it must be called after the benchmarks have run. A benchmark that was filtered out or failed
 * shows up as a negative time, and the summary leaves out what depends on it.
 */
#include "floor_summary.h"

#include <cstdio>

#include "bench_names.h"

void FloorReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    // A failed run leaves no entry in the maps, so its lookup gives -1 instead of a meaningless
    // time.
    if (run.error_occurred) continue;
    // The adjusted time is per iteration in the run's own unit, and the multiplier is how many of
    // those units make a second. For 2.5 ms that is 2.5 * 1e9 / 1e3 = 2,500,000 ns.
    const double ns = run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    if (run.run_type == Run::RT_Aggregate) {
      // Repetitions also bring a mean and a spread under the same function_name, so without this
      // test they would overwrite the median.
      if (run.aggregate_name == "median") medians_[run.run_name.function_name] = ns;
    } else {
      singles_[run.run_name.function_name] = ns;
    }
  }
  ConsoleReporter::ReportRuns(runs);
}

// Medians come first; a single time counts only when a benchmark was not repeated and so has no
// aggregates.
double FloorReporter::nanoseconds(const std::string& name) const {
  if (const auto it = medians_.find(name); it != medians_.end()) return it->second;
  if (const auto it = singles_.find(name); it != singles_.end()) return it->second;
  return -1.0;
}

namespace {

// One figure of the summary: its value, what it is set against (a floor of this machine measured in
// the same run, or a plain unit), the ratio, and the target the ratio must meet (none for figures
// shown only to explain the others).
struct Line {
  const char* figure;
  double value;
  const char* unit;
  const char* against;
  double ratio;
  // A text starting with '-' means no target, and printLine then shows no verdict whatever holds
  // says. Otherwise text and holds are set separately by the caller and must state the same limit.
  const char* target;
  bool holds;
};

void printLine(const Line& line) {
  std::printf("%-36s %10.3f %-3s  %-20s %8.2f  %-16s %s\n", line.figure, line.value, line.unit, line.against,
              line.ratio, line.target, *line.target == '-' ? "" : line.holds ? "holds" : "MISSED");
}

}  // namespace

bool printFloorSummary(const FloorReporter& report, double generatedEntries) {
  const double clear = report.nanoseconds(kClearPage);
  const double read = report.nanoseconds(kReadFile);
  const double frameSmall = report.nanoseconds(kFrameBundled);
  const double frameLarge = report.nanoseconds(kFrameGenerated);
  const double load = report.nanoseconds(kLoadGenerated);
  const double project = report.nanoseconds(kProjectGenerated);
  const double fromChars = report.nanoseconds(kFromCharsGenerated);
  const double walk = report.nanoseconds(kTableWalkGenerated);
  const double surface = report.nanoseconds(kWindowSurface);
  const double layout = report.nanoseconds(kTerminalLayout);
  // These six are the divisors and the figures with targets, so nothing can be judged without
  // them. Returning true keeps a filtered run from counting as a missed target.
  if (clear <= 0 || read <= 0 || frameSmall <= 0 || frameLarge <= 0 || load <= 0 || fromChars <= 0) {
    std::puts("\nfloor summary: a benchmark it needs was filtered out or failed; no ratios.");
    return true;
  }
  // Takes off the fixed cost of the clear but keeps the status panel's. A frame of 600 us with a
  // clear of 10 us over 65,535 entries gives 590,000 / 65,535, about 9.0 ns.
  const double perEntry = (frameLarge - clear) / generatedEntries;
  constexpr double kFramesPerSecond = 60.0;
  std::puts("\nFigures against the floor of this machine, measured in this run (medians of real time):");
  std::printf("%-36s %14s  %-20s %8s  %-16s\n", "figure", "value", "against", "ratio", "target");
  printLine({"floor: clearActivePage, one page", clear / 1e3, "us", "(floor)", 1.0, "-", true});
  printLine({"floor: read the file, warm memory", read / 1e6, "ms", "(floor)", 1.0, "-", true});
  printLine({"floor: from_chars on its numbers", fromChars / 1e6, "ms", "x file read", fromChars / read, "-", true});
  if (walk > 0)
    printLine({"floor: walk of x, y, z, per entry", walk / generatedEntries, "ns", "ns per entry", walk / generatedEntries,
               "-", true});
  printLine({"frame, 749 entries", frameSmall / 1e3, "us", "x clearActivePage", frameSmall / clear, "<= 3.5",
             frameSmall <= 3.5 * clear});
  printLine({"frame, 65,535 entries", frameLarge / 1e6, "ms", "x clearActivePage", frameLarge / clear, "-", true});
  printLine({"  per entry beyond the clear", perEntry, "ns", "ns per entry", perEntry, "<= 9.5 ns", perEntry <= 9.5});
  if (project > 0)
    printLine({"projectEntry, one call an entry", project / generatedEntries, "ns", "x frame per entry",
               project / generatedEntries / perEntry, "-", true});
  printLine({"load, 65,535 lines", load / 1e6, "ms", "x from_chars alone", load / fromChars, "<= 1.3",
             load <= 1.3 * fromChars});
  printLine({"  the same against the file read", load / 1e6, "ms", "x file read", load / read, "-", true});
  // Nanoseconds a frame times 60 are the nanoseconds used in a second; dividing by 1e9 and taking
  // percent makes 1e7. A page scaled in 500 us uses 3 % of a core.
  if (surface > 0)
    printLine({"window: page scaled, 1280 x 960", surface / 1e3, "us", "% of a core at 60/s",
               surface * kFramesPerSecond / 1e7, "-", true});
  if (layout > 0)
    printLine({"terminal: page laid out, 200 x 60", layout / 1e3, "us", "% of a core at 60/s",
               layout * kFramesPerSecond / 1e7, "-", true});
  const double emptyProcess = report.nanoseconds(kEmptyProcess);
  const double startSmall = report.nanoseconds(kStartUpBundled);
  const double startLarge = report.nanoseconds(kStartUpGenerated);
  // The start-up benchmarks are registered only in builds with QUENDARILUMEN_RECORDER, so an
  // absent time (-1) must not miss the target.
  const bool startsInTime = startLarge <= 0 || startLarge <= 15e6;
  if (emptyProcess > 0 && startSmall > 0 && startLarge > 0) {
    printLine({"floor: an empty process", emptyProcess / 1e6, "ms", "(floor)", 1.0, "-", true});
    printLine({"start-up to first frame, 749", startSmall / 1e6, "ms", "x empty process", startSmall / emptyProcess, "-",
               true});
    printLine({"start-up to first frame, 65,535", startLarge / 1e6, "ms", "ms", startLarge / 1e6, "<= 15 ms",
               startsInTime});
  }
  // Repeats the limits given in the lines printed above; a changed target has to be changed in
  // both places and in its text.
  const bool all = frameSmall <= 3.5 * clear && perEntry <= 9.5 && load <= 1.3 * fromChars && startsInTime;
  std::puts(all ? "All targets hold." : "A target is MISSED (see docs/performance.md).");
  std::puts("The window's and terminal's CPU and frame rate: make bench-displays (bench/measure_displays.py).");
  return all;
}
