# Installing the game: `cmake --install <build>` (prefix /usr/local unless
# --prefix says otherwise; DESTDIR is honoured, for packagers).
#
#   <prefix>/lib/ambrel/             the program folder: the program, the engine
#                                    library, the plug-ins, the log viewer and
#                                    the data, as the build lays them out
#   <prefix>/bin/ambrel              a link to the program, on PATH
#   <prefix>/share/applications/     ambrel.desktop, for the desktop's menu
#   <prefix>/share/icons/hicolor/    the icon in six sizes
#   <prefix>/share/man/man6/ambrel.6 the manual
#
# Everything in the program folder finds the rest through $ORIGIN rpaths,
# so the folder works wherever the prefix is. Test plug-ins and programs
# that the build also puts into its program folder are not installed.

set(AMBREL_INSTALL_PROGRAM_DIR "lib/ambrel"
    CACHE STRING "The program folder, relative to the installation prefix")
set(AMBREL_INSTALL_BIN_DIR "bin")
set(program_dir ${AMBREL_INSTALL_PROGRAM_DIR})

# The program, the engine, the log viewer and every device plug-in.
get_property(plugin_targets TARGET korvex_plugins PROPERTY MANUALLY_ADDED_DEPENDENCIES)
set_target_properties(tracedock PROPERTIES INSTALL_RPATH "$ORIGIN")
# The engine goes as libkorvex.so.1.0 and the link of its SONAME, without
# the development link libkorvex.so, which only a linker asks for.
install(TARGETS ambrel korvex tracedock ${plugin_targets}
        RUNTIME DESTINATION ${program_dir}
        LIBRARY DESTINATION ${program_dir} NAMELINK_SKIP)

# The content the build made into the program folder.
install(FILES ${KORVEX_PROGRAM_DIR}/Ambrel.assetproject DESTINATION ${program_dir})
foreach(folder images sounds fonts resources)
  install(DIRECTORY ${KORVEX_PROGRAM_DIR}/${folder} DESTINATION ${program_dir})
endforeach()
# The console's font is DejaVu Sans from Debian, whose licence asks for its
# notice to travel with the font.
find_file(AMBREL_DEJAVU_NOTICE copyright PATHS /usr/share/doc/fonts-dejavu-core NO_DEFAULT_PATH)
if(AMBREL_DEJAVU_NOTICE)
  install(FILES ${AMBREL_DEJAVU_NOTICE} DESTINATION ${program_dir}/fonts
          RENAME DejaVu-LICENSE.txt)
endif()

# The desktop's side: menu entry, icons, manual.
install(FILES ${CMAKE_SOURCE_DIR}/docs/ambrel.desktop DESTINATION share/applications)
install(DIRECTORY ${KORVEX_ICON_DIR}/hicolor DESTINATION share/icons)
install(FILES ${CMAKE_SOURCE_DIR}/docs/ambrel.6 DESTINATION share/man/man6)

# The launcher on PATH is a relative link: the program's folder is where its
# executable really lies, and the link stays right under any prefix.
file(RELATIVE_PATH launcher_target /prefix/${AMBREL_INSTALL_BIN_DIR}
     /prefix/${program_dir}/ambrel)
install(CODE "
  set(launcher \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${AMBREL_INSTALL_BIN_DIR}/ambrel\")
  message(STATUS \"Installing: \${launcher} -> ${launcher_target}\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${AMBREL_INSTALL_BIN_DIR}\")
  file(CREATE_LINK \"${launcher_target}\" \"\${launcher}\" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${launcher}\")
")
