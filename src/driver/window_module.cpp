#include "driver/window_module.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "backends/window/video_drivers.h"

namespace {

// The module's place, from the program's own file rather than anything outside it can name.
std::filesystem::path modulePath() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return (program.parent_path() / QUENDARILUMEN_WINDOW_MODULE).lexically_normal();
}

using MakeBackend = PlatformBackend* (*)();

// The module's backend; nothing, with one line on standard error, when the module cannot be loaded
// (an installation that lacks it or SDL2). The module is never closed: the backend's code lives in it.
std::unique_ptr<PlatformBackend> loadWindowBackend() {
  const std::filesystem::path path = modulePath();
  void* module = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  const auto make = module ? reinterpret_cast<MakeBackend>(dlsym(module, "quendarilumen_make_window_backend")) : nullptr;
  if (make == nullptr) {
    std::fprintf(stderr, "quendarilumen: the window cannot be shown: %s\n",
                 path.empty() ? "the program's own file is not known" : dlerror());
    return nullptr;
  }
  return std::unique_ptr<PlatformBackend>(make());
}

// Stands for the window backend until it opens, loading the module at that moment.
class WindowModuleBackend final : public ForwardingBackend {
 public:
  bool open() override {
    if (videoDriversHere().empty()) return false;
    if (!backend_) backend_ = loadWindowBackend();
    if (!backend_ || !backend_->open()) return false;
    forwardTo(backend_.get());
    return true;
  }

 private:
  std::unique_ptr<PlatformBackend> backend_;
};

}  // namespace

std::unique_ptr<PlatformBackend> makeWindowModuleBackend() { return std::make_unique<WindowModuleBackend>(); }
