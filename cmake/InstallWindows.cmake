# The Windows program folder: `cmake --install <build> --prefix <folder>
# --strip` lays out what a player unpacks and starts (scripts/build-windows
# makes dist/ambrel-<version>-windows-x64/ so, and zips it):
#
#   ambrel.exe, korvex.dll, tracedock.exe, the plug-in DLLs
#   libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll
#   Ambrel.assetproject, images/, sounds/, fonts/
#   README.txt, the player's page (docs/windows/README.txt), and LICENSE.txt,
#   the project's licence (LICENSE); the fonts' licences are in fonts/
#
# No installer and no registry: the folder runs wherever it is unpacked, and
# the game keeps its settings in the user's AppData folder. Test plug-ins and
# programs of the build are left out, and so is the engine's import library.

get_property(plugin_targets TARGET korvex_plugins PROPERTY MANUALLY_ADDED_DEPENDENCIES)
install(TARGETS ambrel korvex tracedock ${plugin_targets}
        RUNTIME DESTINATION .
        LIBRARY DESTINATION .
        ARCHIVE DESTINATION lib EXCLUDE_FROM_ALL)

# GCC's runtime, stripped like the program with --strip: most of its bytes
# are debugging sections.
install(FILES ${KORVEX_RUNTIME_DLLS} DESTINATION .)
set(runtime_names)
foreach(dll IN LISTS KORVEX_RUNTIME_DLLS)
  get_filename_component(name ${dll} NAME)
  list(APPEND runtime_names ${name})
endforeach()
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(dll ${runtime_names})
      execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${dll}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()
")

# The content the build made into the program folder. The window icon is a
# resource of ambrel.exe here, so resources/ stays behind.
install(FILES ${KORVEX_PROGRAM_DIR}/Ambrel.assetproject DESTINATION .)
foreach(folder images sounds fonts)
  install(DIRECTORY ${KORVEX_PROGRAM_DIR}/${folder} DESTINATION .)
endforeach()

# What a player reads first, and the project's licence beside it (the fonts'
# licences are in fonts/), with Windows' line ends so that Notepad of any age
# shows them as written.
function(korvex_install_windows_text source name)
  # A change of the source configures again, which writes the copy anew.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${CMAKE_BINARY_DIR}/windows-text/${name} "${text}")
  install(FILES ${CMAKE_BINARY_DIR}/windows-text/${name} DESTINATION .)
endfunction()
korvex_install_windows_text(${CMAKE_SOURCE_DIR}/docs/windows/README.txt README.txt)
if(EXISTS ${CMAKE_SOURCE_DIR}/LICENSE)
  korvex_install_windows_text(${CMAKE_SOURCE_DIR}/LICENSE LICENSE.txt)
endif()
