/*
 * Prints the failed check, then ends the process without unwinding.
 */
#include "foundation/Assert.h"

#include <cstdio>
#include <cstdlib>

void KorvexAssertionFailed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "korvex: assertion failed: %s (%s:%d)\n", condition, file, line);
    // abort need not flush streams.
    std::fflush(stderr);
    std::abort();
}
