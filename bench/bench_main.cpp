// quendarilumen_bench: a whole frame, projectEntry and the load, side by side in one run with the
// machine's floor for each (clearing one page, reading the catalogue file), then the ratios.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "backends/common/page_scaling.h"
#if QUENDARILUMEN_BENCH_TERMINAL
#include "backends/terminal/terminal_cells.h"
#endif
#include "bench_names.h"
#include "catalogue/catalogue_line.h"
#include "catalogue/load_catalogue.h"
#include "catalogue/number_texts.h"
#include "floor_summary.h"
#include "generated_catalogue.h"
#include "reference_star_field.h"
#include "platform/display.h"
#include "state/view_state.h"
#include "support/blank_backend.h"
#include "view/projection.h"
#include "view/star_field.h"
#include "view/status_panel.h"

namespace {

// A view turned about all three axes, so that every rotation does its full work.
ViewState turnedView() {
  ViewState view;
  view.yawAngle = 0.5;
  view.pitchAngle = 0.3;
  view.rollAngle = 0.2;
  return view;
}

StarTable loadedTable(const std::filesystem::path& path) {
  StarTable table;
  if (const Result<void> loaded = loadCatalogueFile(table, path); !loaded)
    std::fprintf(stderr, "quendarilumen_bench: cannot read %s\n", loaded.failure().text().c_str());
  return table;
}

// A table, an open off-screen display and a turned view: what every drawing benchmark starts from.
struct DrawingSetup {
  explicit DrawingSetup(const std::filesystem::path& path) : table(loadedTable(path)) { display.openDisplay(); }
  StarTable table;
  BlankBackend backend;
  Display display{backend};
  ViewState view = turnedView();
};

// Time per entry rather than per iteration.
benchmark::Counter perEntry(const StarTable& table) {
  return benchmark::Counter(table.entryCount(),
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void benchClearPage(benchmark::State& state) {
  BlankBackend backend;
  Display display(backend);
  display.openDisplay();
  for (auto _ : state) {
    display.clearActivePage();
    benchmark::ClobberMemory();
  }
}

// The order of the frame loop's drawing steps; the page swap only hands the page to the backend.
void benchFrame(benchmark::State& state, const std::filesystem::path& path) {
  DrawingSetup setup(path);
  for (auto _ : state) {
    setup.display.clearActivePage();
    drawStarField(setup.display, setup.table, setup.view);
    drawStatusPanel(setup.display, setup.table, setup.view);
    benchmark::ClobberMemory();
  }
  state.counters["entries"] = setup.table.entryCount();
  state.counters["per_entry"] = perEntry(setup.table);
}

// The frame's parts on their own, to show where its time goes.
void benchStarField(benchmark::State& state, const std::filesystem::path& path) {
  DrawingSetup setup(path);
  for (auto _ : state) {
    drawStarField(setup.display, setup.table, setup.view);
    benchmark::ClobberMemory();
  }
  state.counters["per_entry"] = perEntry(setup.table);
}

void benchStatusPanel(benchmark::State& state, const std::filesystem::path& path) {
  DrawingSetup setup(path);
  for (auto _ : state) {
    setup.display.clearActivePage();  // the text cells of one frame, not of every frame so far
    drawStatusPanel(setup.display, setup.table, setup.view);
    benchmark::ClobberMemory();
  }
}

void benchProjectEntry(benchmark::State& state, const std::filesystem::path& path) {
  const StarTable table = loadedTable(path);
  const ViewState view = turnedView();
  for (auto _ : state) {
    const ViewTurn turn = viewTurnFor(view);
    for (const StarEntry& entry : table.entries()) benchmark::DoNotOptimize(projectEntry(entry, turn));
  }
  state.counters["per_entry"] = perEntry(table);
}

// Only the reads of every entry's x, y and z that projecting needs: the memory the table walk costs.
void benchTableWalk(benchmark::State& state, const std::filesystem::path& path) {
  const StarTable table = loadedTable(path);
  for (auto _ : state) {
    double sum = 0.0;
    for (const StarPosition& position : table.coordinates()) sum += position.x + position.y + position.z;
    benchmark::DoNotOptimize(sum);
  }
  state.counters["per_entry"] = perEntry(table);
}

// std::from_chars on the four number fields of every line, already split: the part of the load that
// converting to the nearest double costs whatever the rest does.
void benchFromChars(benchmark::State& state, const std::filesystem::path& path) {
  const std::string text = generatedCatalogue(kGeneratedLines);
  std::vector<std::string_view> numbers;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\r', start);
    const std::string_view line(text.data() + start, end - start);
    size_t from = 0;
    for (int field = 0; field < 6; ++field) {
      const size_t comma = std::min(line.find(',', from), line.size());
      if (field != 3 && field != 4) numbers.push_back(line.substr(from, comma - from));
      from = comma + 1;
    }
    start = end + 2;
  }
  for (auto _ : state) {
    for (const std::string_view number : numbers) {
      double value = 0.0;
      std::from_chars(number.data(), number.data() + number.size(), value);
      benchmark::DoNotOptimize(value);
    }
  }
  state.counters["per_line"] = benchmark::Counter(kGeneratedLines, benchmark::Counter::kIsIterationInvariantRate |
                                                                      benchmark::Counter::kInvert);
  benchmark::DoNotOptimize(path.c_str());
}

void benchLoad(benchmark::State& state, const std::filesystem::path& path) {
  for (auto _ : state) {
    StarTable table;
    benchmark::DoNotOptimize(loadCatalogueFile(table, path));
    benchmark::DoNotOptimize(table.entries().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(path)));
}

// The whole file into freshly allocated memory with plain read calls: what any load must at least do.
void benchReadFile(benchmark::State& state, const std::filesystem::path& path) {
  for (auto _ : state) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    ::fstat(descriptor, &status);
    const auto size = static_cast<size_t>(status.st_size);
    const auto bytes = std::make_unique_for_overwrite<char[]>(size);
    size_t filled = 0;
    while (filled < size) {
      const ssize_t count = ::read(descriptor, bytes.get() + filled, size - filled);
      if (count <= 0) break;
      filled += static_cast<size_t>(count);
    }
    ::close(descriptor);
    benchmark::DoNotOptimize(bytes.get());
    if (filled != size) state.SkipWithError("short read");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(path)));
}

#if defined(QUENDARILUMEN_RECORDER)
// Runs a program in folder with its output thrown away and waits for it; false when it could not run
// or did not exit with 0.
bool runInFolder(const char* program, std::vector<const char*> arguments, const std::filesystem::path& folder) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  arguments.insert(arguments.begin(), program);
  arguments.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program, &actions, nullptr, const_cast<char* const*>(arguments.data()), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return spawned == 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A process that does nothing: what starting any program costs here.
void benchEmptyProcess(benchmark::State& state) {
  for (auto _ : state)
    if (!runInFolder("/bin/true", {}, "/")) state.SkipWithError("cannot run /bin/true");
}

// The recorder from its start to its exit after the first frame, in a folder with the catalogue.
void benchStartUp(benchmark::State& state, const std::filesystem::path& folder) {
  for (auto _ : state)
    if (!runInFolder(QUENDARILUMEN_RECORDER, {"--frames", "1"}, folder)) state.SkipWithError("the recorder failed");
}

// A folder holding catalogue as vintelso.dat.
std::filesystem::path folderWithCatalogue(const std::filesystem::path& folder, const std::filesystem::path& catalogue) {
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(catalogue, folder / kCatalogueFileName, std::filesystem::copy_options::overwrite_existing);
  return folder;
}
#endif

// The page of one frame drawn at the view's angles.
Page framePage(DrawingSetup& setup) {
  setup.display.clearActivePage();
  drawStarField(setup.display, setup.table, setup.view);
  drawStatusPanel(setup.display, setup.table, setup.view);
  return setup.display.screen().activePage();
}

// The window's software presenting at 1280 x 960: two pages a degree of turn apart, scaled in turn
// into one surface, so that each scale writes what one frame of turning changes.
void benchWindowSurface(benchmark::State& state, const std::filesystem::path& path) {
  DrawingSetup setup(path);
  const Page first = framePage(setup);
  setup.view.yawAngle += 3.14159265358979 / 180;
  const Page second = framePage(setup);
  std::vector<uint32_t> pixels(1280 * 960);
  const PixelSurface surface{pixels.data(), 1280 * 4, 1280, 960};
  const PixelPalette palette{};
  PageScaler scaler;
  bool odd = false;
  for (auto _ : state) {
    benchmark::DoNotOptimize(scaler.scale(odd ? second : first, palette, surface).size());
    odd = !odd;
    benchmark::ClobberMemory();
  }
}

#if QUENDARILUMEN_BENCH_TERMINAL
// The terminal's layout of one page at 200 x 60: what it works out for every frame before curses.
void benchTerminalLayout(benchmark::State& state, const std::filesystem::path& path) {
  DrawingSetup setup(path);
  const Page page = framePage(setup);
  for (auto _ : state) benchmark::DoNotOptimize(layoutPage(page, 200, 60).cells.data());
}
#endif

// Positions at the edges of the projection: beyond the 16-bit and 32-bit ranges, far enough from the
// origin that a turn takes them beyond 16 bits, at depth -1024 and below, with fractions, around the
// band limits.
StarTable edgeTable() {
  StarTable table;
  const double positions[][3] = {{0, 0, 0},        {40000, 0, 0},    {1e10, -3e9, 5e15}, {-2.5e9, 1e9, 2.2e9},
                                 {100, 50, -2048}, {10, 20, -1024},  {-10.75, 2.5, -0.5}, {0, -100, 0},
                                 {0, 0, 300},      {0, 0, 301},      {0, 0, -300},       {0, 0, -301},
                                 {1e300, -1e300, 1}, {32767.9, -32768.9, 65535.5}, {-7, 3, 299.99}, {5, 5, -1},
                                 {30000, 20000, 0}, {25000, -25000, 10000}, {0, 31999, 100}, {22000, 22000, 9000}};
  for (int copy = 0; copy < 60; ++copy)
    for (const auto& position : positions) {
      StarEntry entry;
      entry.x = position[0] * (copy % 3 == 2 ? -1 : 1);
      entry.y = position[1] + copy;
      entry.z = position[2];
      table.append(entry);
    }
  return table;
}

// Positions from 31,000 to 40,000 map units from the origin in every direction, a batch of them at a
// time: around the distance within which no turn takes a value beyond 16 bits.
StarTable boundaryTable() {
  StarTable table;
  uint64_t state = 12345;
  const auto next = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state >> 11) / 9007199254740992.0;  // 0..1
  };
  for (int entry = 0; entry < 2048; ++entry) {
    const double distance = 31000 + 9000 * next(), up = 2 * next() - 1, around = 6.283185307179586 * next();
    const double across = std::sqrt(1 - up * up);
    StarEntry star;
    star.x = distance * across * std::cos(around);
    star.y = distance * up;
    star.z = distance * across * std::sin(around);
    table.append(star);
  }
  return table;
}

// The fast star field against the one drawn entry by entry; false, with what differs, when a frame is
// not the same.
bool starFieldDrawsTheSame(const std::filesystem::path& bundled, const std::filesystem::path& generated) {
  long frames = 0;
  for (const StarTable& table : {loadedTable(bundled), loadedTable(generated), edgeTable(), boundaryTable()}) {
    const long compared = checkStarFieldAgainstEntryByEntry(table);
    if (compared < 0) return false;
    frames += compared;
  }
  std::printf("star field check: %ld frames drawn the same as entry by entry (pages, colours, traced calls)\n", frames);
  return true;
}

// The number reader against the one that checked the grammar before from_chars, on millions of texts.
bool numberReaderReadsTheSame() {
  constexpr long kTexts = 5'000'000;
  std::string first;
  const long differences = countNumberDifferences(readCatalogueNumber, 0x5eed, kTexts, first);
  if (differences != 0) {
    std::printf("number reader check: %ld of %ld field texts read differently, first %s\n", differences, kTexts,
                first.c_str());
    return false;
  }
  std::printf("number reader check: %ld field texts (edge cases, then random) read bit for bit as the grammar-first reader\n",
              kTexts);
  return true;
}

// Repeated and interleaved so that a busy moment of the machine falls on floors and figures alike.
std::vector<char*> withDefaultFlags(int argc, char** argv, std::vector<std::string>& storage) {
  storage = {"--benchmark_repetitions=9", "--benchmark_enable_random_interleaving=true",
             "--benchmark_report_aggregates_only=true", "--benchmark_min_time=0.2"};
  std::vector<char*> arguments(argv, argv + argc);
  for (std::string& flag : storage) arguments.insert(arguments.begin() + 1, flag.data());
  return arguments;  // later flags win, so the caller's own come after these
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path bundled = QUENDARILUMEN_BUNDLED_CATALOGUE;
  const std::filesystem::path generated =
      std::filesystem::temp_directory_path() / ("quendarilumen-bench-" + std::to_string(::getpid()) + ".dat");
  if (!writeGeneratedCatalogue(generated, kGeneratedLines)) {
    std::fprintf(stderr, "quendarilumen_bench: cannot write %s\n", generated.c_str());
    return 1;
  }

  // A whole run checks first that the fast code gives what the plain code gives; a run of some of the
  // benchmarks (a --benchmark_filter, as for callgrind) leaves the checks out.
  const bool partial = std::any_of(argv + 1, argv + argc, [](const char* argument) {
    return std::string_view(argument).starts_with("--benchmark_filter");
  });
  if (!partial && (!starFieldDrawsTheSame(bundled, generated) || !numberReaderReadsTheSame())) {
    std::filesystem::remove(generated);
    return 1;
  }

  benchmark::RegisterBenchmark(kClearPage, benchClearPage)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(kReadFile, benchReadFile, generated)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(kFrameBundled, benchFrame, bundled)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(kFrameGenerated, benchFrame, generated)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(kStarFieldBundled, benchStarField, bundled)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(kStatusPanel, benchStatusPanel, bundled)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(kStarFieldGenerated, benchStarField, generated)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(kProjectGenerated, benchProjectEntry, generated)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(kTableWalkGenerated, benchTableWalk, generated)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(kFromCharsGenerated, benchFromChars, generated)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(kLoadGenerated, benchLoad, generated)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(kWindowSurface, benchWindowSurface, bundled)->Unit(benchmark::kMicrosecond);
#if QUENDARILUMEN_BENCH_TERMINAL
  benchmark::RegisterBenchmark(kTerminalLayout, benchTerminalLayout, bundled)->Unit(benchmark::kMicrosecond);
#endif
#if defined(QUENDARILUMEN_RECORDER)
  const std::filesystem::path runs = std::filesystem::path(generated) += "-runs";
  benchmark::RegisterBenchmark(kEmptyProcess, benchEmptyProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark(kStartUpBundled, benchStartUp, folderWithCatalogue(runs / "749", bundled))
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark(kStartUpGenerated, benchStartUp, folderWithCatalogue(runs / "65535", generated))
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
#endif

  std::vector<std::string> flagStorage;
  std::vector<char*> arguments = withDefaultFlags(argc, argv, flagStorage);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 2;

  FloorReporter report;
  benchmark::RunSpecifiedBenchmarks(&report);
  benchmark::Shutdown();
  std::filesystem::remove(generated);
#if defined(QUENDARILUMEN_RECORDER)
  std::filesystem::remove_all(runs);
#endif
  printFloorSummary(report, static_cast<double>(kGeneratedLines));
  return 0;
}
