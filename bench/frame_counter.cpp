// A preloaded library for measured runs of the viewer: counts the pages it puts on screen, so that a
// script can read a frame rate from outside without the program keeping any count of its own.
//
// Each call through which a backend finishes a page (a window's present or surface update, a
// terminal's doupdate) adds one to a 64-bit counter in the file QUENDARILUMEN_FRAME_COUNTER names,
// shared with the reader by mmap, then goes on to the real function.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace {

std::atomic<uint64_t>* mappedCounter() {
  const char* path = std::getenv("QUENDARILUMEN_FRAME_COUNTER");
  if (path == nullptr || *path == '\0') return nullptr;
  const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  void* mapped = MAP_FAILED;
  if (ftruncate(fd, sizeof(uint64_t)) == 0)
    mapped = mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  return mapped == MAP_FAILED ? nullptr : static_cast<std::atomic<uint64_t>*>(mapped);
}

void countFrame() {
  static std::atomic<uint64_t>* const counter = mappedCounter();
  if (counter) counter->fetch_add(1, std::memory_order_relaxed);
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// The signatures as the libraries declare them, with their own types reduced to opaque pointers.
extern "C" void SDL_RenderPresent(void* renderer) {
  static const auto real = next<void (*)(void*)>("SDL_RenderPresent");
  countFrame();
  real(renderer);
}

extern "C" int SDL_UpdateWindowSurface(void* window) {
  static const auto real = next<int (*)(void*)>("SDL_UpdateWindowSurface");
  countFrame();
  return real(window);
}

extern "C" int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
  static const auto real = next<int (*)(void*, const void*, int)>("SDL_UpdateWindowSurfaceRects");
  countFrame();
  return real(window, rects, count);
}

extern "C" int doupdate() {
  static const auto real = next<int (*)()>("doupdate");
  countFrame();
  return real();
}
