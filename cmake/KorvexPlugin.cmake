# How a device plug-in is built, once for the real plug-ins (plugins/) and the
# test plug-ins (tests/): a loadable module named as the framework looks for
# it (gfxd3d.dll on Windows, gfxd3d.so for "gfxd3d.dll" elsewhere), that shows
# the program GetInterface and nothing else, and that resolves every symbol
# when it is linked.
#
# korvex_add_plugin(<target> <file name> SOURCES <file>...
#                   [USES <library>...]         what it links besides the engine
#                   [VIEWS <folder>...]         the folders whose headers it includes
#                                               besides those of the engine and its
#                                               libraries (see cmake/Layers.cmake)
#                   [OUTPUT_DIRECTORY <folder>] where it goes (the program folder)
#                   [RPATH <folder>])           where the engine library is found
#                                               when it is loaded ($ORIGIN: beside it;
#                                               not needed on Windows)
function(korvex_add_plugin target file)
  cmake_parse_arguments(PLUGIN "" "OUTPUT_DIRECTORY;RPATH" "SOURCES;USES;VIEWS" ${ARGN})
  if(PLUGIN_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "korvex_add_plugin(${target}): unknown arguments ${PLUGIN_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT PLUGIN_OUTPUT_DIRECTORY)
    set(PLUGIN_OUTPUT_DIRECTORY ${KORVEX_PROGRAM_DIR})
  endif()
  if(NOT PLUGIN_RPATH)
    set(PLUGIN_RPATH "$ORIGIN")
  endif()

  add_library(${target} MODULE ${PLUGIN_SOURCES})
  target_link_libraries(${target} PRIVATE korvex ${PLUGIN_USES})
  foreach(folder IN LISTS PLUGIN_VIEWS)
    korvex_folder_view(${target} PRIVATE ${folder})
  endforeach()
  target_compile_definitions(${target} PRIVATE KORVEX_PLUGIN_NAME="${file}")
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${file}
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${PLUGIN_OUTPUT_DIRECTORY}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  korvex_plugin_system_rules(${target} ${PLUGIN_RPATH})
endfunction()

# What the system's loader and linker need of a plug-in, all in one place.
#
# Windows: a DLL (gfxd3d.dll, no "lib" in front) exports what
# __declspec(dllexport) marks, which is GetInterface alone (PluginExport.h),
# and resolves every symbol when it is linked. It needs no run path:
# korvex.dll is already loaded by the program when a plug-in comes, and a
# DLL's imports are found among the loaded modules first.
#
# ELF: GetInterface is shown through a version script, every symbol is
# resolved at link time, only the libraries it calls are needed (a plug-in
# that uses a header of a shared library does not load FreeType for it), and
# the engine library is found by the run path. The run path is the same in
# the build and once installed: the build's own folders never leak into a
# plug-in.
function(korvex_plugin_system_rules target rpath)
  if(WIN32)
    target_link_options(${target} PRIVATE ${KORVEX_NO_UNDEFINED})
    return()
  endif()
  set(exports ${CMAKE_SOURCE_DIR}/plugins/PluginExports.map)
  target_link_options(${target} PRIVATE ${KORVEX_NO_UNDEFINED} -Wl,--as-needed
                      -Wl,--version-script=${exports})
  set_target_properties(${target} PROPERTIES
    LINK_DEPENDS ${exports}
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "${rpath}")
endfunction()
