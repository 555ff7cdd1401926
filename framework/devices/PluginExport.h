#pragma once
/// \file
/// The one symbol a device plug-in exports. A plug-in names its interface
/// once, then defines the function:
///
///     KORVEX_PLUGIN_INTERFACE(IRenderDevice);
///     IRenderDevice* GetInterface() { static CMyRenderer device; return &device; }
///
/// so the compiler holds the definition to the signature the program calls:
/// C linkage, visible from outside the library, no arguments, and the result
/// typed as the interface. The type matters: the program takes the pointer as
/// the interface's own address, which for IInputDevice (a message dispatcher
/// first, a device second) is not the object's address.

#include "platform/Export.h"

#define KORVEX_PLUGIN_EXPORT extern "C" KORVEX_EXPORT
#define KORVEX_PLUGIN_INTERFACE(Interface) KORVEX_PLUGIN_EXPORT Interface* GetInterface()

/// What the program looks the function up by.
inline constexpr const char kPluginEntryPoint[] = "GetInterface";
