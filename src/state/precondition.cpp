/*
 * Reports the broken condition and its place on standard error, then aborts.
 */
#include "state/precondition.h"

#include <cstdio>
#include <cstdlib>

void failedPrecondition(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: precondition failed: %s\n", file, line, condition);
  std::abort();
}
