# The SDK: what another game needs to be built on Korvex, installed with
# `cmake --install <build> --component sdk [--prefix DIR]` and left out of the
# game's own install (every rule here is EXCLUDE_FROM_ALL):
#
#   include/korvex/<folder>/*.h      the engine's public headers, the folders as
#                                    they are; users add include/korvex to their
#                                    include path and write "framework/AppState.h",
#                                    as the engine's own code does
#   lib/libkorvex.so.1.0             the engine, SONAME libkorvex.so.1, with its
#                                    links (korvex.dll and its import library on
#                                    Windows)
#   lib/korvex/plugins/              the device plug-ins and libkvx_audio.so, which
#                                    a program folder takes whole
#   bin/artgen, sfxgen, musicgen     the content tools
#   bin/tracedock                    the log viewer
#   share/man/man1/                  their manuals (gzipped in Debian's package)
#   lib/cmake/Korvex/                the CMake package: find_package(Korvex 1.0)
#                                    gives Korvex::korvex, the tools as imported
#                                    programs, korvex_add_game and korvex_add_plugin
#                                    (KorvexGame.cmake)
#   lib/pkgconfig/korvex.pc          for builds that do not use CMake
#
# Which headers are public is said once, below, and in cmake/README.md.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(sdk EXCLUDE_FROM_ALL COMPONENT sdk)
set(sdk_include_dir ${CMAKE_INSTALL_INCLUDEDIR}/korvex)
set(sdk_plugin_dir ${CMAKE_INSTALL_LIBDIR}/korvex/plugins)
set(sdk_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Korvex)

# Users of the installed engine see its headers from include/korvex, and
# need C++17 as it does.
target_include_directories(korvex INTERFACE $<INSTALL_INTERFACE:${sdk_include_dir}>)
target_compile_features(korvex INTERFACE cxx_std_17)

# The public headers: every header of the engine's folders, but for the
# backends of the platform layer (only the Windows header that the public
# ones include there), the image format handlers (reached by name through
# the "ImageLoader" service) and the helpers that only the engine's own
# sources include.
set(internal_headers
  platform/NeverDestroyed.h
  xml/ByteScan.h
  imaging/ImageConvertWide.h
  framework/AddressMerge.h framework/CommandLine.h framework/EngineConfig.h
  framework/ScreenshotFiles.h)
set(public_headers)
foreach(folder platform foundation xml imaging assets framework gui)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
       ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  list(APPEND public_headers ${headers})
endforeach()
list(FILTER public_headers EXCLUDE REGEX "^platform/(posix|sdl|win32)/|^imaging/formats/")
list(REMOVE_ITEM public_headers ${internal_headers})
if(WIN32)
  # There the window is the real one, and has no SDL side.
  list(APPEND public_headers platform/win32/Windows.h)
  list(REMOVE_ITEM public_headers platform/SdlWindow.h)
endif()
foreach(header IN LISTS public_headers)
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${sdk_include_dir}/${folder} ${sdk})
endforeach()

# The engine, the tools and the log viewer. The tools find the engine in
# lib/, beside bin/; the log viewer of the program folder finds it beside
# itself, so the SDK has one of its own.
file(RELATIVE_PATH bin_to_lib /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_LIBDIR})
set(sdk_programs)
if(NOT CMAKE_CROSSCOMPILING)
  add_executable(korvex_sdk_tracedock ${PROJECT_SOURCE_DIR}/tools/tracedock/main.cpp)
  target_link_libraries(korvex_sdk_tracedock PRIVATE korvex)
  set_target_properties(korvex_sdk_tracedock PROPERTIES
    OUTPUT_NAME tracedock
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/sdk-programs
    EXPORT_NAME tracedock)
  set(sdk_programs artgen sfxgen musicgen korvex_sdk_tracedock)
  set_target_properties(${sdk_programs} PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib}")
  foreach(program artgen sfxgen musicgen tracedock)
    set(manual ${PROJECT_SOURCE_DIR}/docs/${program}.1)
    if(KORVEX_DEBIAN_PACKAGES)
      korvex_debian_gzip(${manual} ${program}.1.gz manual)
    endif()
    install(FILES ${manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 ${sdk})
  endforeach()
endif()
# Debian's packages hold the library apart from its development link, in
# libkorvex1 (cmake/Packaging.cmake): there it is a component of its own.
set(sdk_library ${sdk})
if(KORVEX_DEBIAN_PACKAGES)
  set(sdk_library EXCLUDE_FROM_ALL COMPONENT library NAMELINK_COMPONENT sdk)
endif()
install(TARGETS korvex ${sdk_programs} EXPORT KorvexTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} ${sdk}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} ${sdk_library}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} ${sdk})

# The plug-ins and what they link, for korvex_add_game to copy into a
# program folder; they find the engine beside them there.
get_property(plugin_targets TARGET korvex_plugins PROPERTY MANUALLY_ADDED_DEPENDENCIES)
if(plugin_targets)
  install(TARGETS ${plugin_targets}
          RUNTIME DESTINATION ${sdk_plugin_dir} ${sdk}
          LIBRARY DESTINATION ${sdk_plugin_dir} ${sdk}
          ARCHIVE DESTINATION ${sdk_plugin_dir} ${sdk})
endif()
if(WIN32)
  # GCC's runtime, which the engine and every program of it need beside them.
  install(FILES ${KORVEX_RUNTIME_DLLS} DESTINATION ${CMAKE_INSTALL_BINDIR} ${sdk})
endif()

# The CMake package.
install(EXPORT KorvexTargets NAMESPACE Korvex:: DESTINATION ${sdk_cmake_dir} ${sdk})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/sdk/KorvexConfig.cmake.in
  ${CMAKE_BINARY_DIR}/sdk/KorvexConfig.cmake
  INSTALL_DESTINATION ${sdk_cmake_dir}
  PATH_VARS sdk_plugin_dir CMAKE_INSTALL_BINDIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/sdk/KorvexConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/sdk/KorvexConfig.cmake
              ${CMAKE_BINARY_DIR}/sdk/KorvexConfigVersion.cmake
              ${PROJECT_SOURCE_DIR}/cmake/sdk/KorvexGame.cmake
              ${PROJECT_SOURCE_DIR}/plugins/PluginExports.map
        DESTINATION ${sdk_cmake_dir} ${sdk})

# pkg-config, with paths relative to the file's own folder so that the SDK
# can be moved or installed under any prefix.
file(RELATIVE_PATH pc_to_prefix /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${PROJECT_SOURCE_DIR}/cmake/sdk/korvex.pc.in ${CMAKE_BINARY_DIR}/sdk/korvex.pc
               @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/sdk/korvex.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        ${sdk})
