#pragma once
/// \file
/// How a symbol crosses from one module to another: the engine library to its
/// users, a plug-in's GetInterface to the program.
///
/// KORVEX_API marks the engine's public classes, functions and data. On
/// Windows it exports them from korvex.dll while the engine is built
/// (KORVEX_BUILDING_ENGINE) and imports them everywhere else: an imported
/// declaration is what makes the address of an engine function taken in the
/// program the engine's own, not a stub of the program's (the window wrapper
/// compares window procedures by address). Elsewhere every symbol of the
/// engine is visible as it is, and the macro is empty.
///
/// KORVEX_EXPORT shows one symbol of a module that hides all the others (a
/// plug-in's GetInterface, platform-independent code: framework/devices/PluginExport.h).
/// KORVEX_IMPORT is its other side, for a library of ours besides the engine
/// whose users declare what it exports (libkvx_audio: plugins/common/audio/AudioApi.h).

#if defined(_WIN32)
#define KORVEX_EXPORT __declspec(dllexport)
#define KORVEX_IMPORT __declspec(dllimport)
#if defined(KORVEX_BUILDING_ENGINE)
#define KORVEX_API __declspec(dllexport)
#else
#define KORVEX_API __declspec(dllimport)
#endif
#else
#define KORVEX_EXPORT __attribute__((visibility("default")))
#define KORVEX_IMPORT __attribute__((visibility("default")))
#define KORVEX_API
#endif
