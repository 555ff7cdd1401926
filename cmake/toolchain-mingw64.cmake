# Cross-building for 64-bit Windows with Debian's mingw-w64 (scripts/build-windows
# passes this file as CMAKE_TOOLCHAIN_FILE). The posix-thread compilers, since
# the plug-ins use std::thread and std::mutex; 32-bit Windows is not built.
# Programs built here run under wine, so ctest and the build's own runs of them
# go through it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KORVEX_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${KORVEX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KORVEX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KORVEX_MINGW_TRIPLE}-windres)

# Headers and libraries come from the mingw root only, programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${KORVEX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(KORVEX_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KORVEX_WINE})
