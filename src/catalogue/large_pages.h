// Storage for the star table's arrays: megabytes of it are asked to lie in the processor's large
// pages where the system has them, so that first touching them costs a handful of page faults
// rather than one for every 4 KiB (some 1,700 for a full table, a third of the start-up).
#pragma once

#include <cstddef>

// Memory for bytes, suitably aligned for any type; throws std::bad_alloc when there is none.
void* allocateLargePages(size_t bytes);
// Gives back what allocateLargePages gave for the same number of bytes.
void freeLargePages(void* memory, size_t bytes);

template <typename T>
struct LargePageAllocator {
  using value_type = T;

  LargePageAllocator() = default;
  template <typename U>
  LargePageAllocator(const LargePageAllocator<U>&) {}

  T* allocate(size_t count) { return static_cast<T*>(allocateLargePages(count * sizeof(T))); }
  void deallocate(T* memory, size_t count) { freeLargePages(memory, count * sizeof(T)); }

  friend bool operator==(const LargePageAllocator&, const LargePageAllocator&) { return true; }
};
