#pragma once
// The real Win32 API, as the engine is written against it. Every platform
// header includes this one on Windows instead of declaring the calls itself,
// so nothing of ours stands between the engine and the system there.
//
// windows.h names many things with macros. min and max (NOMINMAX) and the
// rarely used parts (WIN32_LEAN_AND_MEAN) are kept out; the macros below are
// undone because the engine uses the same names for its own members and
// constants, which the preprocessor would otherwise rename (LoadImage to
// LoadImageA, INPUT_MOUSE to 0). The engine calls the A forms by their full
// names, so none of these is needed; code that wants one of the system's
// constants (BI_RGB for a DIB) writes its value.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// timeGetTime and timeBeginPeriod, which WIN32_LEAN_AND_MEAN leaves out.
#include <mmsystem.h>

// Function names that stand for their A or W forms.
#undef CreateWindow
#undef DrawText
#undef GetCommandLine
#undef LoadImage
#undef PlaySound
#undef RegisterClass
// Constants whose names the engine gives its own enumerations.
#undef INPUT_MOUSE
#undef BI_RGB
#undef BI_RLE8
#undef BI_RLE4
#undef BI_BITFIELDS
// The pointer words of 16-bit Windows, empty since, which are plain names to us.
#undef far
#undef near
