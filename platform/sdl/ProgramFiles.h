#pragma once
// Files that go with the program: resources by id and the GDI font. Internal
// to the platform layer.

#include "platform/Win32Types.h"

#include <string>

// The path of an existing file below the program folder (the executable's
// folder, then the engine library's, as for plug-ins), or empty.
std::string FindProgramFile(const std::string& relative);
// resources/<kind>-<id>.bmp for a numbered resource (MAKEINTRESOURCEA),
// resources/<kind>-<name>.bmp for a named one; empty when there is none.
// Names that could leave the resources folder are refused.
std::string FindResourceFile(const char* kind, LPCSTR name);
