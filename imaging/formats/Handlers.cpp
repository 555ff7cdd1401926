// The handler objects of the engine's image formats. They live in one file so
// that they register in a fixed order (BMP, IGF, TGA) when the library loads.
#include "imaging/formats/FormatBMP.h"
#include "imaging/formats/FormatIGF.h"
#include "imaging/formats/FormatTGA.h"

namespace
{
CFormatBMP g_formatBMP;
CFormatIGF g_formatIGF;
CFormatTGA g_formatTGA;
} // namespace
