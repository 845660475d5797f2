// Preconditions of the house: checked in Debug and sanitizer builds, where NDEBUG is not set, and
// compiled out of release builds, where the callers' own guards make them hold.
#pragma once

#ifdef NDEBUG
#define QUENDARILUMEN_EXPECTS(condition) static_cast<void>(0)
#else
#define QUENDARILUMEN_EXPECTS(condition) \
  ((condition) ? static_cast<void>(0) : failedPrecondition(#condition, __FILE__, __LINE__))
#endif

// Reports the broken precondition on standard error and aborts.
[[noreturn]] void failedPrecondition(const char* condition, const char* file, int line);
