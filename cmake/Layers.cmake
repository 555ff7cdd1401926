# Include boundaries. Every folder's headers are reached from the repository
# root ("framework/AppState.h", "plugins/common/AudioOutput.h"), but through a
# view of the source tree that holds that one folder alone
# (build/layers/<folder>/<folder> links to it). A target sees the folders it
# is given views of, and those of what it links, nothing else: the build holds
# the layering the READMEs promise, and an include against it does not
# compile (the Layering.* tests hold a few such cases).

# korvex_folder_view(<target> <PUBLIC|PRIVATE|INTERFACE> <folder>): <target>
# (and, unless PRIVATE, whoever links it) sees the headers of <folder>, a
# path relative to the repository root.
function(korvex_folder_view target scope folder)
  set(view ${CMAKE_BINARY_DIR}/layers/${folder})
  get_filename_component(parent ${view}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${view}/${folder} SYMBOLIC)
  # Views are the build's: an installed engine gives its headers from
  # include/korvex instead (cmake/InstallSdk.cmake).
  target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${view}>)
endfunction()

# korvex_system_sources(<variable> <file>...): the files of this system. A
# file below a folder named win32 is for Windows only, one below posix or sdl
# for the others only (the platform layer's backends); every other file is
# for all. Paths may be relative to the current source folder or absolute.
function(korvex_system_sources variable)
  if(WIN32)
    set(foreign "(^|/)(posix|sdl)/")
  else()
    set(foreign "(^|/)win32/")
  endif()
  set(kept)
  foreach(file IN LISTS ARGN)
    get_filename_component(absolute ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH relative ${CMAKE_CURRENT_SOURCE_DIR} ${absolute})
    if(NOT relative MATCHES "${foreign}")
      list(APPEND kept ${file})
    endif()
  endforeach()
  set(${variable} ${kept} PARENT_SCOPE)
endfunction()

# korvex_layer(<folder> [USES <folder>...]): every .cpp below the folder for
# this system (korvex_system_sources) as the object library korvex_<folder>,
# joined into the engine library. Inside the engine a folder sees its own
# headers and those of the folders it uses (and what they use); the engine's
# users see every engine folder.
function(korvex_layer folder)
  cmake_parse_arguments(LAYER "" "" "USES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  korvex_system_sources(sources ${sources})
  set(target korvex_${folder})
  add_library(${target} OBJECT ${sources})
  # Its public symbols are the engine library's own (KORVEX_API, platform/Export.h).
  target_compile_definitions(${target} PRIVATE KORVEX_BUILDING_ENGINE)
  korvex_folder_view(${target} PUBLIC ${folder})
  korvex_folder_view(korvex INTERFACE ${folder})
  foreach(used IN LISTS LAYER_USES)
    target_link_libraries(${target} PUBLIC korvex_${used})
  endforeach()
  target_link_libraries(korvex PRIVATE ${target})
endfunction()
