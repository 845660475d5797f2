/*
 * Reads the recorder's arguments from left to right and stops at the first mistake. One index is
 * shared by the loop and nextValue, and where it comes to rest the viewer's own words begin. An
 * option given twice keeps its last value. Whether the named files can be used is not looked at
 * here.
 */
#include "driver/recorder_options.h"

#include <charconv>

#include "backends/offscreen/gif_file.h"
#include "backends/offscreen/picture.h"

// The limits 100 and 8 are typed out in this text, while the parser takes them from kMaxGifRate
// and kMaxPictureScale, so a change to either constant has to be repeated here.
const char* const kRecorderUsage =
    "usage: quendarilumen-record [OPTIONS] [--] [WORD ...]\n"
    "Runs the viewer off-screen on ./vintelso.dat with WORD ... as its command line.\n"
    "  --keys FILE        key script (without it no key is ever pressed)\n"
    "  --frames N         send Esc ahead of the queue after the N-th page swap\n"
    "  --trace FILE       write every display operation, one a line ('-' for standard output)\n"
    "  --png DIR          write each page put on view as DIR/frame-NNNNNN.png\n"
    "  --screenshot FILE  write the page on view when the display closes\n"
    "  --gif FILE         write every page put on view into FILE, one looping GIF at 60 pages a second\n"
    "  --gif-rate N       show the GIF's pages at N a second (1 to 100); web browsers slow down\n"
    "                     frames under 2/100 s, so a GIF for a web page wants 50 or less\n"
    "  --scale N          write pictures as the page looks on a 4:3 screen, 640N x 480N pixels\n"
    "                     (N 1 to 8); without it pictures are the raw 640 x 350 page\n"
    "  --no-display       make opening the display fail\n"
    "Exit status: the viewer's (0, 1, 255), 2 for a bad option, 3 when the key script ran out.\n";

namespace {

// The number must fill the whole text: from_chars stops at the x of "12x", so end falls short and
// the text is refused. It skips no leading space and takes no plus sign, and a number too large
// for long comes back as a problem. 0 is accepted.
std::optional<long> readCount(const std::string& text) {
  long value = 0;
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (problem != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

}  // namespace

Result<RecorderOptions> readRecorderOptions(std::span<const std::string> arguments) {
  RecorderOptions options;
  size_t index = 0;
  // Moves index onto the value, and the loop's own increment then steps past it: with --keys at
  // index 3 the value is at 4 and the next option is looked for at 5. The value is taken as it
  // stands, even when it starts with "--".
  auto nextValue = [&]() -> std::optional<std::string> {
    if (index + 1 >= arguments.size()) return std::nullopt;
    return arguments[++index];
  };
  for (; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    if (argument == "--") {
      // Steps over the "--" itself, which would otherwise become the viewer's first word.
      ++index;
      break;
    }
    // A single dash does not make an option, so "-5" already begins the words.
    if (argument.rfind("--", 0) != 0) break;
    if (argument == "--no-display") {
      options.noDisplay = true;
    } else if (argument == "--help") {
      // Reading goes on after --help, so a bad option behind it still fails.
      options.help = true;
    } else if (argument == "--keys" || argument == "--trace" || argument == "--png" || argument == "--screenshot" ||
               argument == "--gif" || argument == "--gif-rate" || argument == "--frames" ||
               argument == "--scale") {
      const std::optional<std::string> text = nextValue();
      if (!text || text->empty()) return Failure{"", argument + " needs a value"};
      if (argument == "--keys") options.keysFile = *text;
      if (argument == "--trace") options.traceFile = *text;
      if (argument == "--png") options.pngFolder = *text;
      if (argument == "--screenshot") options.screenshotFile = *text;
      if (argument == "--gif") options.gifFile = *text;
      if (argument == "--frames") {
        // 0 passes here, unlike for the two options below, which start at 1.
        options.frames = readCount(*text);
        if (!options.frames) return Failure{"", "--frames needs a whole number, not '" + *text + "'"};
      }
      if (argument == "--scale" || argument == "--gif-rate") {
        const int most = argument == "--scale" ? kMaxPictureScale : kMaxGifRate;
        const std::optional<long> number = readCount(*text);
        // The range is tested while the number is still a long, so the cast to int below cannot
        // lose anything.
        if (!number || *number < 1 || *number > most)
          return Failure{"", argument + " needs a whole number from 1 to " + std::to_string(most) + ", not '" +
                                 *text + "'"};
        (argument == "--scale" ? options.scale : options.gifRate) = static_cast<int>(*number);
      }
    } else {
      return Failure{"", "unknown option '" + argument + "'"};
    }
  }
  // index is at most arguments.size(), also after a final "--", and then the words are empty. Any
  // later "--" is kept as a word.
  options.words.assign(arguments.begin() + static_cast<long>(index), arguments.end());
  return options;
}
