// The console report, then each figure against its floor from the same run, and whether its target holds.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

// Keeps each benchmark's real time per iteration, in nanoseconds: the median when repeated.
class FloorReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  // Nanoseconds for the benchmark of that name; negative when it did not run.
  double nanoseconds(const std::string& name) const;

 private:
  std::map<std::string, double> medians_;
  std::map<std::string, double> singles_;
};

// Prints the figures and targets; returns false when a target does not hold.
bool printFloorSummary(const FloorReporter& report, double generatedEntries);
