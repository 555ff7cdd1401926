#pragma once
/// \file
/// The engine's version, "MAJOR.MINOR" as the build that made the library was
/// given it: a program that links the engine learns the version of the
/// library it runs with, not of the headers it was compiled against.

#include "platform/Export.h"

KORVEX_API const char* GetKorvexVersion();
