#pragma once
/// \file
/// KORVEX_ASSERT(condition): a check of the engine's own invariants, the
/// things that can only go wrong through a bug in the program (a listener
/// list out of step, a state on two stacks, a component that is its own
/// ancestor), never through a file or a value from outside: bad input keeps
/// its neutral result and its log line. The check is live where
/// KORVEX_ASSERTIONS is defined (Debug and sanitizer builds, set by the
/// top-level CMakeLists.txt) and compiled out elsewhere, where the condition
/// is not evaluated at all.

#include "platform/Export.h"

#if defined(KORVEX_ASSERTIONS)
#define KORVEX_ASSERT(condition)                                                                   \
    ((condition) ? static_cast<void>(0) : KorvexAssertionFailed(#condition, __FILE__, __LINE__))
#else
#define KORVEX_ASSERT(condition) static_cast<void>(sizeof(!(condition)))
#endif

/// Says on stderr which check failed where ("korvex: assertion failed: ..."),
/// then aborts.
[[noreturn]] KORVEX_API void KorvexAssertionFailed(const char* condition, const char* file,
                                                   int line);
