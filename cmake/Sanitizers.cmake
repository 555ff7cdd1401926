# The instrumented builds, for GCC and clang alike:
#
#   KORVEX_SANITIZE  AddressSanitizer (with LeakSanitizer) and
#                    UndefinedBehaviorSanitizer in every object and every link;
#                    scripts/test builds it with clang
#   KORVEX_FUZZ      the same sanitizers and libFuzzer's coverage (clang only)
#
# KORVEX_NO_UNDEFINED is the link option that makes a shared library resolve
# every symbol itself, so that a missing one fails the build and not the
# program's start. The engine and the plug-ins are linked with it wherever it
# can hold.

set(KORVEX_NO_UNDEFINED -Wl,--no-undefined)
# The folder every module's run path names for its sanitizer runtime, if any.
set(KORVEX_SANITIZER_RUNTIME_DIR "")

if(KORVEX_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # The coverage callbacks of every object are libFuzzer's, which only the
  # fuzzing programs link: the engine leaves them for the program to resolve.
  set(KORVEX_NO_UNDEFINED)
endif()

if(KORVEX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # One sanitizer runtime for the process, a shared library that the engine
    # and every plug-in link as the programs do (GCC's way): clang's default,
    # a runtime inside each program only, leaves the shared libraries with
    # undefined symbols. That library lies in clang's own folder, which the
    # loader does not search, so every module names the folder in its run path.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} --print-runtime-dir
                    OUTPUT_VARIABLE clang_runtime_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
    file(GLOB clang_asan_runtime ${clang_runtime_dir}/libclang_rt.asan*.so)
    if(NOT clang_asan_runtime)
      message(FATAL_ERROR "clang's sanitizer runtimes are not in '${clang_runtime_dir}' "
                          "(Debian's libclang-rt-14-dev, which scripts/setup installs)")
    endif()
    set(KORVEX_SANITIZER_RUNTIME_DIR ${clang_runtime_dir})
    add_link_options(-shared-libsan -Wl,-rpath,${clang_runtime_dir})
  endif()
endif()

# KORVEX_ASSERT (foundation/Assert.h) checks the engine's invariants in Debug
# and instrumented builds; elsewhere it is compiled out.
if(KORVEX_SANITIZE OR KORVEX_FUZZ)
  add_compile_definitions(KORVEX_ASSERTIONS)
else()
  add_compile_definitions($<$<CONFIG:Debug>:KORVEX_ASSERTIONS>)
endif()
