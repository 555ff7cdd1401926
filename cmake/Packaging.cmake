# Debian's packages, made by `cpack -G DEB` in a build configured with
# -DKORVEX_DEBIAN_PACKAGES=ON and the prefix /usr (scripts/make-packages
# does both; packaging/README.md says what goes where and why). Included
# before the install rules, which it changes a little for Debian.
#
#   ambrel          the game: the install's component "game" (cmake/Install.cmake),
#                   its launcher in /usr/games
#   libkorvex1      the engine's shared library: the component "library"
#                   (cmake/InstallSdk.cmake), the rest of the SDK's install
#   libkorvex-dev   the SDK without it: the component "sdk"
#
# Each package gets /usr/share/doc/<package>/copyright, changelog.Debian.gz
# and its lintian overrides from packaging/<package>/.

# Debian wants the manuals and the changelogs compressed, without a time
# stamp in the gzip header so that the same sources make the same package.
function(korvex_debian_gzip source name variable)
  set(output ${CMAKE_BINARY_DIR}/packaging/${name})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
  execute_process(COMMAND gzip -9 -n -c ${source} OUTPUT_FILE ${output}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${source}")
  endif()
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  set(${variable} ${output} PARENT_SCOPE)
endfunction()

set(library_package libkorvex${PROJECT_VERSION_MAJOR})
set(debian_components game library sdk)
set(debian_package_game ambrel)
set(debian_package_library ${library_package})
set(debian_package_sdk libkorvex-dev)

foreach(component IN LISTS debian_components)
  set(package ${debian_package_${component}})
  set(source ${CMAKE_SOURCE_DIR}/packaging/${package})
  korvex_debian_gzip(${source}/changelog changelog-${package}.gz changelog)
  install(FILES ${source}/copyright DESTINATION share/doc/${package} COMPONENT ${component}
          EXCLUDE_FROM_ALL)
  install(FILES ${changelog} DESTINATION share/doc/${package} RENAME changelog.Debian.gz
          COMPONENT ${component} EXCLUDE_FROM_ALL)
  if(EXISTS ${source}/lintian-overrides)
    install(FILES ${source}/lintian-overrides DESTINATION share/lintian/overrides
            RENAME ${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
  endif()
endforeach()

# CPack's own maintainer scripts would call ldconfig for every library below
# /usr/lib, the game's private ones included; these do nothing instead. The
# shared library is announced as Debian's are: dpkg's ldconfig trigger, and
# a shlibs file for dpkg-shlibdeps of the packages that link it.
set(empty_scripts ${CMAKE_SOURCE_DIR}/packaging/maintainer-scripts/postinst
                  ${CMAKE_SOURCE_DIR}/packaging/maintainer-scripts/postrm)
configure_file(${CMAKE_SOURCE_DIR}/packaging/${library_package}/shlibs.in
               ${CMAKE_BINARY_DIR}/packaging/shlibs @ONLY)
set(CPACK_DEBIAN_GAME_PACKAGE_CONTROL_EXTRA ${empty_scripts})
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${empty_scripts}
    ${CMAKE_SOURCE_DIR}/packaging/${library_package}/triggers ${CMAKE_BINARY_DIR}/packaging/shlibs)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ambrel)
set(CPACK_PACKAGE_VENDOR "The Ambrel team")
set(CPACK_PACKAGE_CONTACT "The Ambrel team <packages@ozmigames.com>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_COMPONENTS_ALL ${debian_components})
set(CPACK_DEB_COMPONENT_INSTALL ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://ozmigames.com/ambrel/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(debian_version ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})

# The first line of a description is the synopsis; CPack indents the others
# as Debian wants.
set(CPACK_DEBIAN_GAME_PACKAGE_NAME ambrel)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# The console's font, linked into the program folder (cmake/Install.cmake).
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_COMPONENT_GAME_DESCRIPTION "arcade game: keep the heart factory running
Ambrel is a single-player arcade game. You work the shifts of a factory
that makes valentine hearts, and run and jump across its floor to repair
the machines that keep breaking, while the belts keep moving. Each of the
five shifts has a time limit and a growing quota of hearts.")

set(korvex_description "Korvex is a small C++17 framework for 2D games on SDL2: a fixed-step main
loop, services, an event queue, a state stack, device plug-ins, an XML
reader, image formats, assets, a GUI tree and an in-game console.
.")

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME ${library_package})
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_COMPONENT_LIBRARY_DESCRIPTION "Korvex 2D game framework - shared library
${korvex_description}
This package holds the shared library, for the SDK's tools and for games
that link the system's engine.")

set(CPACK_DEBIAN_SDK_PACKAGE_NAME libkorvex-dev)
set(CPACK_DEBIAN_SDK_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_SDK_PACKAGE_DEPENDS "${library_package} (= ${debian_version})")
# The SDK's tools link the library of the package above, which
# dpkg-shlibdeps finds in that package's staging folder beside this one's
# (the game's programs find their own through their run path first).
include(GNUInstallDirs)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ../library/usr/${CMAKE_INSTALL_LIBDIR})
set(CPACK_COMPONENT_SDK_DESCRIPTION "Korvex 2D game framework - development files
${korvex_description}
This package holds the headers, the development link of the library, the
CMake package (find_package(Korvex)), pkg-config's korvex.pc, the device
plug-ins that a game's program folder takes, the content tools artgen,
sfxgen and musicgen, and the log viewer tracedock.")

include(CPack)
