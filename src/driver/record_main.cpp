// quendarilumen-record: the viewer off-screen, with a scripted keyboard, a trace, PNG pages and a GIF.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "backends/offscreen/offscreen_backend.h"
#include "driver/recorder_files.h"
#include "driver/recorder_options.h"
#include "driver/standard_streams.h"
#include "driver/viewer.h"

namespace {

int badUsage(const std::string& message) {
  std::fprintf(stderr, "quendarilumen-record: %s\n%s", message.c_str(), kRecorderUsage);
  return 2;
}

// A file the recorder cannot use: the message alone, as the usage would not help.
int cannotUse(const std::string& message) {
  std::fprintf(stderr, "quendarilumen-record: %s\n", message.c_str());
  return 2;
}

}  // namespace

// Options, key script and output names are checked before the trace is opened, and the trace
// before the viewer starts, so a bad command line ends with status 2 and no run.
int main(int argc, char** argv) {
  openMissingStandardStreams();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const Result<RecorderOptions> read = readRecorderOptions(arguments);
  if (!read) return badUsage(read.failure().text());
  // Refers into read, which therefore has to stay alive and unmoved for the rest of main.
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
  if (options.gifFile) offscreen.gif = *options.gifFile;
  offscreen.gifRate = options.gifRate.value_or(kDisplayRate);
  // 0 means that no scale was asked for; the option itself accepts nothing below 1.
  offscreen.pictureScale = options.scale.value_or(0);
  if (options.keysFile) {
    const Result<std::string> text = readKeyScriptFile(*options.keysFile);
    if (!text) return cannotUse("cannot read key script " + text.failure().text());
    Result<KeyScript> script = readKeyScript(*text);
    if (!script) return badUsage(*options.keysFile + ":" + script.failure().text());
    offscreen.keys = std::move(*script);
  }

  // This has to come before TraceFile::open, which empties the file it opens: a trace named like
  // the catalogue would wipe out the stars before the viewer read them.
  for (const auto& output : {options.traceFile, options.screenshotFile, options.gifFile})
    if (output && namesTheCatalogue(*output)) return cannotUse("will not write over the catalogue " + *output);
  // Declared ahead of the display, which gets only a plain pointer to it, so that the trace is
  // destroyed after the display.
  std::unique_ptr<TraceFile> trace;
  if (options.traceFile) {
    Result<std::unique_ptr<TraceFile>> opened = TraceFile::open(*options.traceFile);
    if (!opened) return cannotUse("cannot write trace " + opened.failure().text());
    trace = std::move(*opened);
  }

  OffscreenBackend backend(std::move(offscreen));
  // On the heap: the Display holds two pages of 224 KB each.
  const auto display = std::make_unique<Display>(backend, trace.get());
  // Takes its keys from the same backend as the display, so the script and the pages share one
  // OffscreenBackend.
  Keyboard keyboard(backend, kNoTypeAheadLimit);  // a batch of the script, however long, reaches the program whole
  int status = 0;
  try {
    status = runViewer(*display, keyboard, options.words);
  } catch (const KeyScriptEnded&) {
    // The exception has cut runViewer short, so the animation is finished here. Standard output is
    // flushed before the message is printed, which keeps the two in order when both go to the same
    // place.
    backend.finishAnimation();
    std::fflush(stdout);
    std::fputs("key script ended\n", stderr);
    status = 3;
  }
  // Asked only after the run, when the pictures have had their chance to fail. A failed write
  // turns status 0 into 1 but leaves another status, such as 3 for an ended script, as it is.
  if (backend.writeFailure()) {
    std::fprintf(stderr, "quendarilumen-record: %s\n", backend.writeFailure()->text().c_str());
    if (status == 0) status = 1;
  }
  // Called explicitly because the destructor closes the file without reporting errors. Without a
  // trace the empty Result counts as success.
  if (const Result<void> written = trace ? trace->finish() : Result<void>{}; !written) {
    std::fprintf(stderr, "quendarilumen-record: cannot write trace %s\n", written.failure().text().c_str());
    if (status == 0) status = 1;
  }
  return status;
}
