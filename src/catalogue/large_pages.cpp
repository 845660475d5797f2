#include "catalogue/large_pages.h"

#include <cstdlib>
#include <new>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

namespace {

constexpr size_t kLargePage = size_t{2} << 20;
// From half a large page up a whole one costs less to fault in and clear than its small pages
// (some 256 faults) do, though it clears what is never used.
constexpr size_t kLargePageFrom = kLargePage / 2;

}  // namespace

void* allocateLargePages(size_t bytes) {
  if (bytes < kLargePageFrom) return ::operator new(bytes);
  const size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
  void* memory = std::aligned_alloc(kLargePage, rounded);
  if (memory == nullptr) throw std::bad_alloc();
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(MADV_HUGEPAGE)
  madvise(memory, rounded, MADV_HUGEPAGE);  // advice only: in small pages the memory serves as well
#endif
  return memory;
}

void freeLargePages(void* memory, size_t bytes) {
  if (bytes < kLargePageFrom)
    ::operator delete(memory);
  else
    std::free(memory);
}
