# What building for Windows (mingw-w64, cmake/toolchain-mingw64.cmake) needs
# beyond the rules every system shares, in one place.
#
#   korvex.dll           the engine, with its import library in lib/ of the
#                        build; KORVEX_API (platform/Export.h) exports its
#                        public symbols and nothing else
#   runtime DLLs         GCC's C++ runtime and winpthread, copied beside the
#                        program: a program that misses one does not start
#                        (wine exits with 53 and says nothing)
#   resources            .rc files compile with windres (the game's icon)
#   deps                 FreeType, from Debian's source package; stb's headers
#   wine                 what the build runs goes through wine, finding the
#                        engine and the runtime DLLs in the program folder

enable_language(RC)

# What Debian has no mingw package of, built from its source packages by
# scripts/build-windows (FreeType), is found there as in the mingw root.
set(KORVEX_WINDOWS_DEPS "" CACHE PATH "Libraries built for Windows from Debian's sources")
if(KORVEX_WINDOWS_DEPS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${KORVEX_WINDOWS_DEPS})
endif()

set_target_properties(korvex PROPERTIES
  PREFIX ""
  ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)

# Programs of the build run under wine (the toolchain's emulator: ctest, the
# build's own runs) and find korvex.dll and the runtime DLLs in the program
# folder through WINEPATH, as a program beside them finds them there.
string(REPLACE "/" "\\" program_folder "Z:${KORVEX_PROGRAM_DIR}")
set(CMAKE_CROSSCOMPILING_EMULATOR env "WINEPATH=${program_folder}" ${KORVEX_WINE})

# stb (libstb-dev) is headers alone, the same for every compiler; the mingw
# root has none of the build machine's headers, so a folder of the build
# shows this one: #include <stb/stb_vorbis.h> with korvex_stb linked.
set(stb_view ${CMAKE_BINARY_DIR}/stb-include)
file(MAKE_DIRECTORY ${stb_view})
file(CREATE_LINK /usr/include/stb ${stb_view}/stb SYMBOLIC)
add_library(korvex_stb INTERFACE)
target_include_directories(korvex_stb SYSTEM INTERFACE ${stb_view})

# GCC may keep AVX values on the stack with aligned moves where Win64 aligns
# the stack to 16 bytes only; the assembler writes every such move unaligned
# (as fast where the address is aligned after all). For all files, so that a
# file that gains AVX code needs no rule of its own.
add_compile_options(-Wa,-muse-unaligned-vector-move)

# The C++ runtime the compiler links against, found where the compiler keeps
# it, and copied into the program folder with the program.
set(KORVEX_RUNTIME_DLLS)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "The compiler's runtime ${dll} was not found (mingw-w64, which "
                        "scripts/build-windows installs)")
  endif()
  get_filename_component(path ${path} REALPATH)
  list(APPEND KORVEX_RUNTIME_DLLS ${path})
endforeach()
set(runtime_copies)
foreach(dll IN LISTS KORVEX_RUNTIME_DLLS)
  get_filename_component(name ${dll} NAME)
  add_custom_command(OUTPUT ${KORVEX_PROGRAM_DIR}/${name}
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${dll} ${KORVEX_PROGRAM_DIR}/${name}
                     DEPENDS ${dll}
                     COMMENT "Copying ${name} into the program folder")
  list(APPEND runtime_copies ${KORVEX_PROGRAM_DIR}/${name})
endforeach()
add_custom_target(korvex_runtime_dlls DEPENDS ${runtime_copies})
add_dependencies(korvex korvex_runtime_dlls)
