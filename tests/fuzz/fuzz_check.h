// What the fuzz targets share: a property check that stops the run with a message when it fails.
#pragma once

#include <cstdio>
#include <cstdlib>

// Not assert: the check must stay in release builds, where the corpora are replayed too.
#define FUZZ_CHECK(condition)                                                              \
  do {                                                                                     \
    if (!(condition)) {                                                                    \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                        \
    }                                                                                      \
  } while (false)
