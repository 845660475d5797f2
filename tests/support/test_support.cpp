/*
 * Runs a program in a folder and collects its exit status, peak memory and both output streams,
 * with helpers around that to make the input files and to turn text and PNG results into values a
 * test can compare. runRecorder and traceRun both end in runProgram, which captures the streams in
 * a ScratchFolder of its own, so the folder under test gains no extra files. The PNG readers map
 * colours back to palette indexes and give nullopt on failure. Separately, WithoutRootFileAccess
 * makes file permissions bind even for root while it lives.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/securebits.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include <png.h>

#include <cstring>

extern char** environ;

namespace {

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The calling thread's effective capabilities, as the kernel's two 32-bit words.
struct Capabilities {
  // Pid 0 means the calling thread, and version 3 of the interface fills two data words, hence the
  // array below.
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
};

bool readCapabilities(Capabilities& capabilities) {
  return syscall(SYS_capget, &capabilities.header, capabilities.data) == 0;
}

bool writeCapabilities(Capabilities& capabilities) {
  return syscall(SYS_capset, &capabilities.header, capabilities.data) == 0;
}

}  // namespace

// For a user other than root there is nothing to drop, and asRoot_ stays false so that the
// destructor changes nothing. For root, inForce_ turns true only once the reduced set is accepted.
WithoutRootFileAccess::WithoutRootFileAccess() {
  if (geteuid() != 0) {
    inForce_ = true;
    return;
  }
  Capabilities capabilities;
  secureBits_ = prctl(PR_GET_SECUREBITS);
  if (secureBits_ < 0 || !readCapabilities(capabilities)) return;
  // Without SECBIT_NOROOT a program started as root would get every capability back.
  if (prctl(PR_SET_SECUREBITS, secureBits_ | SECBIT_NOROOT) != 0) return;
  // Set as soon as the secure bits have changed, so the destructor puts them back even if writing
  // the capabilities fails.
  asRoot_ = true;
  for (int word = 0; word < 2; ++word) savedEffective_[word] = capabilities.data[word].effective;
  // Capabilities 1 and 2 both fall in word 0, where the masks clear bits 1 and 2. The permitted
  // set is left alone, which is what lets the destructor raise them again.
  for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
    capabilities.data[capability / 32].effective &= ~(1u << (capability % 32));
  inForce_ = writeCapabilities(capabilities);
}

WithoutRootFileAccess::~WithoutRootFileAccess() {
  if (!asRoot_) return;
  Capabilities capabilities;
  if (readCapabilities(capabilities)) {
    for (int word = 0; word < 2; ++word) capabilities.data[word].effective = savedEffective_[word];
    writeCapabilities(capabilities);
  }
  prctl(PR_SET_SECUREBITS, secureBits_);
}

ScratchFolder::ScratchFolder() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // create_directory returns false when the name is already there, so a clash draws a new number
    // and a folder is never shared.
    path_ = std::filesystem::temp_directory_path() / ("quendarilumen-test-" + std::to_string(random()));
    if (std::filesystem::create_directory(path_)) return;
  }
  throw std::runtime_error("cannot make a scratch folder");
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // A test may have taken permissions off the folder itself, which would stop its removal. Errors
  // are swallowed because a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void ScratchFolder::write(std::string_view name, std::string_view bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + (path_ / name).string());
}

std::string ScratchFolder::read(std::string_view name) const { return readFile(path_ / name); }

// The program path is used as given, with no PATH search, and the child changes folder before it
// is executed, so a relative path is resolved from the given folder.
ProcessResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& folder) {
  const ScratchFolder capture;
  const std::string outPath = capture / "out", errPath = capture / "err";
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers reach into the strings of words, which must not be changed or resized until the
  // spawn is done.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t child = 0;
  const int failed = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) throw std::runtime_error("cannot start " + program);
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0) {
  }
  ProcessResult result;
  // Death by a signal is reported the way a shell does: signal 11 gives 139.
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.peakKilobytes = usage.ru_maxrss;
  result.out = readFile(outPath);
  result.err = readFile(errPath);
  return result;
}

ProcessResult runRecorder(const std::filesystem::path& folder, const std::vector<std::string>& arguments) {
  return runProgram(QUENDARILUMEN_RECORDER, arguments, folder);
}

ProcessResult traceRun(const ScratchFolder& folder, std::string_view keys, std::vector<std::string> extra) {
  // Replaces any keys.txt already in the folder.
  folder.write("keys.txt", keys);
  std::vector<std::string> arguments{"--keys", (folder / "keys.txt").string(), "--trace", "-"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  return runRecorder(folder.path(), arguments);
}

std::string catalogueText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A final newline adds no empty line: "a\n\nb\n" gives "a", "" and "b", and empty text gives no
// lines. A carriage return stays on its line.
std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Only an exact match counts; if two entries share a colour, the lower index wins.
int paletteIndexOf(const Rgb& colour) {
  for (int index = 0; index < kPaletteSize; ++index)
    if (kPalette[index].red == colour.red && kPalette[index].green == colour.green && kPalette[index].blue == colour.blue)
      return index;
  return -1;
}

std::optional<Picture> readPicturePng(const std::filesystem::path& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  std::vector<Rgb> pixels(static_cast<size_t>(image.width) * image.height);
  // libpng writes three bytes a pixel straight into the vector, so Rgb must be exactly red, green,
  // blue without padding. A stride of 0 means rows follow each other with no gap.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  Picture picture{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  picture.pixels.reserve(pixels.size());
  for (const Rgb& pixel : pixels) {
    const int index = paletteIndexOf(pixel);
    // One colour outside the palette rejects the whole picture.
    if (index < 0) return std::nullopt;
    picture.pixels.push_back(static_cast<uint8_t>(index));
  }
  return picture;
}

std::optional<std::vector<uint8_t>> readPagePng(const std::filesystem::path& path) {
  std::optional<Picture> picture = readPicturePng(path);
  if (!picture || picture->width != kScreenWidth || picture->height != kScreenHeight) return std::nullopt;
  return std::move(picture->pixels);
}

std::filesystem::path sourcePath(std::string_view relative) {
  return std::filesystem::path(QUENDARILUMEN_SOURCE_DIR) / relative;
}
