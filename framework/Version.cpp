#include "framework/Version.h"

// KORVEX_VERSION comes from the build (framework/CMakeLists.txt).
const char* GetKorvexVersion()
{
    return KORVEX_VERSION;
}
