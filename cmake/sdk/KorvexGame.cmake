# A game's program folder, as Korvex's own build lays out Ambrel's: the
# executable, the engine, the device plug-ins and the game's data side by
# side, so that the program starts where it lies and finds its plug-ins.
#
#   korvex_add_game(<target> DATA <folder> [PROGRAM_DIR <folder>])
#
# <target> is the game's executable (add_executable). It is linked with
# Korvex::korvex and built into PROGRAM_DIR (default: program/ in the current
# build folder), with the engine and every plug-in of the SDK copied beside it
# and the content tools run on the text sources of DATA:
#
#   DATA/PROJECT.assetproject   the asset project (exactly one), with the line
#                               <!-- artgen: images and sections --> where the
#                               art's images and sections go
#   DATA/art/*.art              artgen: images/, resources/icon-106.bmp, the
#                               project in the program folder
#   DATA/sounds/*.sfx           sfxgen: sounds/NAME.wav
#   DATA/music/*.tune           musicgen: sounds/NAME.ogg
#   any other file              copied to the same place in the program folder
#                               (a font: DATA/fonts/x.ttf -> fonts/x.ttf)
#
# A data folder without art gets its asset project copied as it is.
# korvex_program_folder(<target> <folder>) and
# korvex_add_content(<target> <data folder> <program folder>) are the two
# halves, for a game that wants only one of them.
#
#   korvex_add_plugin(<target> <file name> SOURCES <file>... [PROGRAM_DIR <folder>])
#
# A device plug-in of the game's own, into the program folder (default as
# above) under the file name the engine looks for: <file name>.so for
# "<file name>.dll" (the .dll itself on Windows).

# A check, not cmake_minimum_required, which would reset the policies of the
# project that finds the package.
if(CMAKE_VERSION VERSION_LESS 3.20)
  message(FATAL_ERROR "The Korvex package needs CMake 3.20 or later (this is ${CMAKE_VERSION})")
endif()

set(_korvex_plugin_exports ${CMAKE_CURRENT_LIST_DIR}/PluginExports.map)

function(korvex_add_game target)
  cmake_parse_arguments(GAME "" "DATA;PROGRAM_DIR" "" ${ARGN})
  if(GAME_UNPARSED_ARGUMENTS OR NOT GAME_DATA)
    message(FATAL_ERROR "usage: korvex_add_game(<target> DATA <folder> [PROGRAM_DIR <folder>])")
  endif()
  if(NOT GAME_PROGRAM_DIR)
    set(GAME_PROGRAM_DIR ${CMAKE_CURRENT_BINARY_DIR}/program)
  endif()
  get_filename_component(data ${GAME_DATA} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(program ${GAME_PROGRAM_DIR} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  korvex_program_folder(${target} ${program})
  korvex_add_content(${target} ${data} ${program})
endfunction()

# Rules that copy each file into the folder under its own name; the copies
# are appended to the list variable.
function(_korvex_copy_files variable folder)
  set(copies ${${variable}})
  foreach(file IN LISTS ARGN)
    get_filename_component(name ${file} NAME)
    add_custom_command(OUTPUT ${folder}/${name}
      COMMAND ${CMAKE_COMMAND} -E copy ${file} ${folder}/${name}
      DEPENDS ${file}
      VERBATIM)
    list(APPEND copies ${folder}/${name})
  endforeach()
  set(${variable} ${copies} PARENT_SCOPE)
endfunction()

# The executable and the engine with its plug-ins. The program finds the
# engine beside itself ($ORIGIN), in the build as once copied elsewhere.
function(korvex_program_folder target folder)
  target_link_libraries(${target} PRIVATE Korvex::korvex)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${folder}
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN")

  set(copies)
  if(WIN32)
    # korvex.dll and the compiler's runtime DLLs it needs, from the SDK's bin/.
    file(GLOB engine_files LIST_DIRECTORIES false ${KORVEX_BIN_DIR}/*.dll)
    _korvex_copy_files(copies ${folder} ${engine_files})
  else()
    # Under the name the program asks for, its SONAME (libkorvex.so.1).
    get_target_property(configs Korvex::korvex IMPORTED_CONFIGURATIONS)
    list(GET configs 0 config)
    get_target_property(engine_name Korvex::korvex IMPORTED_SONAME_${config})
    add_custom_command(OUTPUT ${folder}/${engine_name}
      COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Korvex::korvex> ${folder}/${engine_name}
      DEPENDS $<TARGET_FILE:Korvex::korvex>
      COMMENT "Copying the engine into ${folder}"
      VERBATIM)
    list(APPEND copies ${folder}/${engine_name})
  endif()
  file(GLOB plugins LIST_DIRECTORIES false ${KORVEX_PLUGIN_DIR}/*)
  _korvex_copy_files(copies ${folder} ${plugins})
  add_custom_target(${target}_program_folder DEPENDS ${copies})
  add_dependencies(${target} ${target}_program_folder)
endfunction()

# A content tool: the SDK's own, or in a cross build (whose SDK has no
# programs of the build machine) the one in KORVEX_CONTENT_TOOLS, the bin
# folder of a native SDK.
function(_korvex_content_tool tool variable)
  if(TARGET Korvex::${tool})
    set(${variable} Korvex::${tool} PARENT_SCOPE)
  elseif(KORVEX_CONTENT_TOOLS AND EXISTS ${KORVEX_CONTENT_TOOLS}/${tool})
    set(${variable} ${KORVEX_CONTENT_TOOLS}/${tool} PARENT_SCOPE)
  else()
    message(FATAL_ERROR "The content tool ${tool} is not in this SDK (a cross build's): set "
                        "KORVEX_CONTENT_TOOLS to the bin folder of a native Korvex SDK")
  endif()
endfunction()

# The game's content, made from its text sources by the SDK's tools.
function(korvex_add_content target data folder)
  file(GLOB projects CONFIGURE_DEPENDS ${data}/*.assetproject)
  list(LENGTH projects count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "korvex_add_content(${target}): ${data} needs one .assetproject, "
                        "the asset project (found ${count})")
  endif()
  get_filename_component(project_name ${projects} NAME)
  set(outputs ${folder}/${project_name})

  file(GLOB art CONFIGURE_DEPENDS ${data}/art/*.art)
  if(art)
    _korvex_content_tool(artgen artgen)
    # artgen writes the images its sheets name with the project, so the
    # project stands for them; the desktop icons stay in the build folder.
    add_custom_command(OUTPUT ${folder}/${project_name}
      COMMAND ${artgen} ${data} ${folder} ${CMAKE_CURRENT_BINARY_DIR}/${target}-icons
      DEPENDS ${art} ${projects} ${artgen}
      COMMENT "Drawing the images of ${target} from ${data}/art"
      VERBATIM)
  else()
    add_custom_command(OUTPUT ${folder}/${project_name}
      COMMAND ${CMAKE_COMMAND} -E copy ${projects} ${folder}/${project_name}
      DEPENDS ${projects}
      VERBATIM)
  endif()

  file(GLOB recipes CONFIGURE_DEPENDS ${data}/sounds/*.sfx)
  if(recipes)
    _korvex_content_tool(sfxgen sfxgen)
    set(sounds)
    foreach(recipe IN LISTS recipes)
      get_filename_component(name ${recipe} NAME_WE)
      list(APPEND sounds ${folder}/sounds/${name}.wav)
    endforeach()
    add_custom_command(OUTPUT ${sounds}
      COMMAND ${sfxgen} ${data}/sounds ${folder}/sounds
      DEPENDS ${recipes} ${sfxgen}
      COMMENT "Synthesising the sounds of ${target} from ${data}/sounds"
      VERBATIM)
    list(APPEND outputs ${sounds})
  endif()

  file(GLOB tunes CONFIGURE_DEPENDS ${data}/music/*.tune)
  if(tunes)
    _korvex_content_tool(musicgen musicgen)
  endif()
  foreach(tune IN LISTS tunes)
    get_filename_component(name ${tune} NAME_WE)
    add_custom_command(OUTPUT ${folder}/sounds/${name}.ogg
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/sounds
      COMMAND ${musicgen} ${tune} ${folder}/sounds/${name}.ogg
      DEPENDS ${tune} ${musicgen}
      COMMENT "Composing ${name} of ${target} from ${tune}"
      VERBATIM)
    list(APPEND outputs ${folder}/sounds/${name}.ogg)
  endforeach()

  # What is no source of a tool goes into the program folder as it is.
  file(GLOB_RECURSE others LIST_DIRECTORIES false CONFIGURE_DEPENDS RELATIVE ${data} ${data}/*)
  list(FILTER others EXCLUDE REGEX "^[^/]*\\.assetproject$|^art/[^/]*\\.art$|^sounds/[^/]*\\.sfx$|^music/[^/]*\\.tune$")
  foreach(file IN LISTS others)
    get_filename_component(place ${folder}/${file} DIRECTORY)
    _korvex_copy_files(outputs ${place} ${data}/${file})
  endforeach()

  add_custom_target(${target}_content ALL DEPENDS ${outputs})
  add_dependencies(${target} ${target}_content)
endfunction()

# As the engine expects a plug-in: a module without "lib" in front that links
# the engine, shows GetInterface alone (hidden visibility, and on ELF a
# version script), resolves every symbol when it is linked and finds the
# engine beside itself.
function(korvex_add_plugin target file)
  cmake_parse_arguments(PLUGIN "" "PROGRAM_DIR" "SOURCES" ${ARGN})
  if(PLUGIN_UNPARSED_ARGUMENTS OR NOT PLUGIN_SOURCES)
    message(FATAL_ERROR "usage: korvex_add_plugin(<target> <file name> SOURCES <file>... "
                        "[PROGRAM_DIR <folder>])")
  endif()
  if(NOT PLUGIN_PROGRAM_DIR)
    set(PLUGIN_PROGRAM_DIR ${CMAKE_CURRENT_BINARY_DIR}/program)
  endif()
  add_library(${target} MODULE ${PLUGIN_SOURCES})
  target_link_libraries(${target} PRIVATE Korvex::korvex)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${file}
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${PLUGIN_PROGRAM_DIR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN")
  target_link_options(${target} PRIVATE -Wl,--no-undefined)
  if(NOT WIN32)
    target_link_options(${target} PRIVATE -Wl,--version-script=${_korvex_plugin_exports})
    set_target_properties(${target} PROPERTIES LINK_DEPENDS ${_korvex_plugin_exports})
  endif()
endfunction()
