// quendarilumen-record: the viewer off-screen, with a scripted keyboard, a trace and PNG pages.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "backends/offscreen/offscreen_backend.h"
#include "driver/recorder_options.h"
#include "driver/viewer.h"

namespace {

class FileTrace : public TraceSink {
 public:
  explicit FileTrace(std::FILE* file) : file_(file) {}
  void traceLine(std::string_view line) override {
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
  }

 private:
  std::FILE* file_;
};

int badUsage(const std::string& message) {
  std::fprintf(stderr, "quendarilumen-record: %s\n%s", message.c_str(), kRecorderUsage);
  return 2;
}

Result<std::string> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Failure{path, "cannot be opened"};
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct TraceFile {
  std::FILE* file = nullptr;
  bool owned = false;
  ~TraceFile() {
    if (owned) std::fclose(file);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const Result<RecorderOptions> read = readRecorderOptions(arguments);
  if (!read) return badUsage(read.failure().text());
  const RecorderOptions& options = *read;
  if (options.help) {
    std::fputs(kRecorderUsage, stdout);
    return 0;
  }

  OffscreenOptions offscreen;
  offscreen.failOpen = options.noDisplay;
  offscreen.frameLimit = options.frames;
  if (options.pngFolder) offscreen.pngFolder = *options.pngFolder;
  if (options.screenshotFile) offscreen.screenshot = *options.screenshotFile;
  offscreen.pictureScale = options.scale.value_or(0);
  if (options.keysFile) {
    const Result<std::string> text = readWholeFile(*options.keysFile);
    if (!text) return badUsage("cannot read key script '" + *options.keysFile + "'");
    Result<KeyScript> script = readKeyScript(*text);
    if (!script) return badUsage(*options.keysFile + ":" + script.failure().text());
    offscreen.keys = std::move(*script);
  }

  TraceFile traceFile;
  std::unique_ptr<FileTrace> trace;
  if (options.traceFile) {
    traceFile.owned = *options.traceFile != "-";
    traceFile.file = traceFile.owned ? std::fopen(options.traceFile->c_str(), "w") : stdout;
    if (!traceFile.file) return badUsage("cannot write trace '" + *options.traceFile + "'");
    trace = std::make_unique<FileTrace>(traceFile.file);
  }

  OffscreenBackend backend(std::move(offscreen));
  // On the heap: the Display holds two pages of 224 KB each.
  const auto display = std::make_unique<Display>(backend, trace.get());
  Keyboard keyboard(backend);
  int status = 0;
  try {
    status = runViewer(*display, keyboard, options.words);
  } catch (const KeyScriptEnded&) {
    std::fflush(stdout);
    std::fputs("key script ended\n", stderr);
    status = 3;
  }
  if (backend.writeFailure()) {
    std::fprintf(stderr, "quendarilumen-record: %s\n", backend.writeFailure()->text().c_str());
    if (status == 0) status = 1;
  }
  if (traceFile.file && std::fflush(traceFile.file) != 0) {
    std::fputs("quendarilumen-record: cannot write the trace\n", stderr);
    if (status == 0) status = 1;
  }
  return status;
}
