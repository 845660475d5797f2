#include "floor_summary.h"

#include <cstdio>

#include "bench_names.h"

void FloorReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    if (run.error_occurred) continue;
    const double ns = run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    if (run.run_type == Run::RT_Aggregate) {
      if (run.aggregate_name == "median") medians_[run.run_name.function_name] = ns;
    } else {
      singles_[run.run_name.function_name] = ns;
    }
  }
  ConsoleReporter::ReportRuns(runs);
}

double FloorReporter::nanoseconds(const std::string& name) const {
  if (const auto it = medians_.find(name); it != medians_.end()) return it->second;
  if (const auto it = singles_.find(name); it != singles_.end()) return it->second;
  return -1.0;
}

namespace {

struct Line {
  const char* figure;
  double value;
  const char* unit;
  const char* against;
  double ratio;
  const char* target;
  bool holds;
};

void printLine(const Line& line) {
  std::printf("%-34s %11.3f %-3s  %-22s %8.2f  %-14s %s\n", line.figure, line.value, line.unit, line.against, line.ratio,
              line.target, line.holds ? "holds" : "MISSED");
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
  if (clear <= 0 || read <= 0 || frameSmall <= 0 || frameLarge <= 0 || load <= 0 || project <= 0) {
    std::puts("\nfloor summary: a benchmark it needs was filtered out or failed; no ratios.");
    return true;
  }
  const double perEntry = (frameLarge - clear) / generatedEntries;
  std::puts("\nFigures against the floor of this machine, measured in this run (medians of real time):");
  std::printf("%-34s %15s  %-22s %8s  %-14s %s\n", "figure", "value", "floor", "ratio", "target", "");
  printLine({"clearActivePage, one page", clear / 1e3, "us", "(floor)", 1.0, "-", true});
  printLine({"read the 65,535-line file", read / 1e6, "ms", "(floor)", 1.0, "-", true});
  printLine({"frame, 749 entries", frameSmall / 1e3, "us", "x clearActivePage", frameSmall / clear, "<= 12", frameSmall <= 12 * clear});
  printLine({"frame, 65,535 entries", frameLarge / 1e6, "ms", "x clearActivePage", frameLarge / clear, "-", true});
  printLine({"  per entry on top of the clear", perEntry, "ns", "ns per entry", perEntry, "<= 25 ns", perEntry <= 25.0});
  printLine({"projectEntry, one call an entry", project / generatedEntries, "ns", "x frame per entry",
             project / generatedEntries / perEntry, "-", true});
  printLine({"load, 65,535 lines", load / 1e6, "ms", "x plain read", load / read, "<= 10", load <= 10 * read});
  if (fromChars > 0) {
    printLine({"  from_chars of its numbers alone", fromChars / 1e6, "ms", "x plain read", fromChars / read, "-", true});
    printLine({"  load against from_chars alone", load / 1e6, "ms", "x from_chars", load / fromChars, "-", true});
  }
  const bool all = frameSmall <= 12 * clear && perEntry <= 25.0 && load <= 10 * read;
  std::puts(all ? "All targets hold." : "A target is MISSED (see docs/performance.md).");
  return all;
}
