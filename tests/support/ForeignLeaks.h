#pragma once
// Mesa's GL driver, which SDL loads for an accelerated renderer and unloads
// again, leaves allocations that no code of ours owns; once it is unloaded
// LeakSanitizer cannot even name the module to suppress it. Tests that start
// such a renderer hold an IgnoreForeignLeaks for as long as it may be loaded.

#if defined(__SANITIZE_ADDRESS__)
#define KORVEX_HAS_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVEX_HAS_LSAN 1
#endif
#endif

#if defined(KORVEX_HAS_LSAN)
#include <sanitizer/lsan_interface.h>
#endif

class IgnoreForeignLeaks
{
public:
#if defined(KORVEX_HAS_LSAN)
    IgnoreForeignLeaks()
    {
        __lsan_disable();
    }
    ~IgnoreForeignLeaks()
    {
        __lsan_enable();
    }
#else
    IgnoreForeignLeaks() {}
    ~IgnoreForeignLeaks() {}
#endif
    IgnoreForeignLeaks(const IgnoreForeignLeaks&) = delete;
    IgnoreForeignLeaks& operator=(const IgnoreForeignLeaks&) = delete;
};
