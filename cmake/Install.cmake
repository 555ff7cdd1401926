# Installing the game: `cmake --install <build>` (prefix /usr/local unless
# --prefix says otherwise; DESTDIR is honoured, for packagers).
#
#   <prefix>/lib/ambrel/             the program folder: the program, the engine
#                                    library, the plug-ins, the log viewer and
#                                    the data, as the build lays them out
#   <prefix>/bin/ambrel              a link to the program, on PATH
#                                    (games/ambrel in Debian's package)
#   <prefix>/share/applications/     com.ozmigames.Ambrel.desktop, the menu entry
#   <prefix>/share/metainfo/         com.ozmigames.Ambrel.metainfo.xml, what
#                                    software centres show (AppStream)
#   <prefix>/share/icons/hicolor/    the icon in six sizes
#   <prefix>/share/man/man6/ambrel.6 the manual (gzipped in Debian's package)
#
# Everything in the program folder finds the rest through $ORIGIN rpaths,
# so the folder works wherever the prefix is. Test plug-ins and programs
# that the build also puts into its program folder are not installed.

# The game's rules form the component "game", the one `cmake --install`
# installs by default and Debian's package "ambrel" holds.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME game)

set(AMBREL_INSTALL_PROGRAM_DIR "lib/ambrel"
    CACHE STRING "The program folder, relative to the installation prefix")
# Debian keeps the launchers of games in /usr/games (cmake/Packaging.cmake).
if(KORVEX_DEBIAN_PACKAGES)
  set(AMBREL_INSTALL_BIN_DIR "games")
else()
  set(AMBREL_INSTALL_BIN_DIR "bin")
endif()
set(AMBREL_APP_ID com.ozmigames.Ambrel)
set(program_dir ${AMBREL_INSTALL_PROGRAM_DIR})

# A relative symbolic link <prefix>/link to <prefix>/target, right under
# any prefix.
function(korvex_install_link link target)
  get_filename_component(folder /prefix/${link} DIRECTORY)
  file(RELATIVE_PATH relative ${folder} /prefix/${target})
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${link}\")
    message(STATUS \"Installing: \${link} -> ${relative}\")
    get_filename_component(folder \"\${link}\" DIRECTORY)
    file(MAKE_DIRECTORY \"\${folder}\")
    file(CREATE_LINK \"${relative}\" \"\${link}\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${link}\")
  ")
endfunction()

# The program, the engine, the log viewer and every device plug-in.
get_property(plugin_targets TARGET korvex_plugins PROPERTY MANUALLY_ADDED_DEPENDENCIES)
set_target_properties(tracedock PROPERTIES INSTALL_RPATH "$ORIGIN")
# The engine goes as libkorvex.so.1.0 and the link of its SONAME, without
# the development link libkorvex.so, which only a linker asks for.
install(TARGETS ambrel korvex tracedock ${plugin_targets}
        RUNTIME DESTINATION ${program_dir}
        LIBRARY DESTINATION ${program_dir} NAMELINK_SKIP)

# The content the build made into the program folder. Debian's package
# links the console's font to the one of fonts-dejavu-core instead of
# holding a copy of it.
install(FILES ${KORVEX_PROGRAM_DIR}/Ambrel.assetproject DESTINATION ${program_dir})
set(system_fonts)
if(KORVEX_DEBIAN_PACKAGES)
  set(system_fonts PATTERN DejaVuSans.ttf EXCLUDE)
  # (The package's prefix is /usr, that of the font.)
  korvex_install_link(${program_dir}/fonts/DejaVuSans.ttf
                      share/fonts/truetype/dejavu/DejaVuSans.ttf)
endif()
foreach(folder images sounds fonts resources)
  install(DIRECTORY ${KORVEX_PROGRAM_DIR}/${folder} DESTINATION ${program_dir} ${system_fonts})
endforeach()
# The console's font is DejaVu Sans from Debian, whose licence asks for its
# notice to travel with the font.
find_file(AMBREL_DEJAVU_NOTICE copyright PATHS /usr/share/doc/fonts-dejavu-core NO_DEFAULT_PATH)
if(AMBREL_DEJAVU_NOTICE)
  install(FILES ${AMBREL_DEJAVU_NOTICE} DESTINATION ${program_dir}/fonts
          RENAME DejaVu-LICENSE.txt)
endif()

# The desktop's side: menu entry, software centre's metadata, icons, manual.
install(FILES ${CMAKE_SOURCE_DIR}/docs/${AMBREL_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/docs/${AMBREL_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(DIRECTORY ${KORVEX_ICON_DIR}/hicolor DESTINATION share/icons)
if(KORVEX_DEBIAN_PACKAGES)
  korvex_debian_gzip(${CMAKE_SOURCE_DIR}/docs/ambrel.6 ambrel.6.gz manual)
  install(FILES ${manual} DESTINATION share/man/man6)
else()
  install(FILES ${CMAKE_SOURCE_DIR}/docs/ambrel.6 DESTINATION share/man/man6)
endif()

# The launcher on PATH is a relative link: the program's folder is where its
# executable really lies.
korvex_install_link(${AMBREL_INSTALL_BIN_DIR}/ambrel ${program_dir}/ambrel)
