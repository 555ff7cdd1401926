// An allocation that fails is logged, in a death-test child whose address
// space is capped (Linux's resource limits; Windows has no such cap for one
// process).

#include "imaging/ImageData.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace
{
using Lines = std::vector<std::string>;

// The address space of a death-test child is capped so that a size inside the
// limits still cannot be had. Sanitizers reserve far more than the cap.
#if defined(__SANITIZE_ADDRESS__)
#define KORVEX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVEX_ASAN 1
#endif
#endif

TEST(ImageDataDeathTest, FailedAllocationIsLogged)
{
#ifdef KORVEX_ASAN
    GTEST_SKIP() << "address space limits do not work under AddressSanitizer";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            long pages = 0;
            std::ifstream("/proc/self/statm") >> pages;
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = rlim_t(pages) * 4096 + (96u << 20);
            setrlimit(RLIMIT_AS, &limit);
            LogCapture log;
            ImageData image;
            bool created = image.CreateData(8192, 8000, IF_A8R8G8B8);
            bool logged =
                log.Lines() == Lines{"ImageData::CreateData new failed to alloc 262144000 bytes"};
            std::exit(!created && logged && image.GetData() == nullptr ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
#endif
}
} // namespace
