#pragma once
// Lays the sprites of a sheet out on one image and writes it through the
// engine's own image writers, and writes the Image and ImageSection groups
// of the asset project that describe the result.

#include "tools/artgen/ArtBook.h"

#include <string>
#include <vector>

struct PlacedSprite
{
    SpriteDef sprite;
    int x = 0, y = 0, width = 0, height = 0;
};

struct PackedSheet
{
    const SheetDef* sheet = nullptr;
    int width = 0, height = 0;
    std::vector<PlacedSprite> placed;

    std::string FileName() const { return "images/" + sheet->name + "." + sheet->format; }
};

// Shelf packing, tallest sprites first (ties keep their source order), one
// transparent pixel between neighbours so that filtering never bleeds.
PackedSheet PackSheet(CArtBook& book, const SheetDef& sheet);

// The sheet's pixels as colours (transparent: magenta with alpha 0).
std::vector<Rgba> RenderSheet(CArtBook& book, const PackedSheet& packed);

// Writes pixels through the engine's image handler of that name ("BMP Image",
// ...): 24-bit with transparent pixels magenta, or with `withAlpha` 32-bit
// with the alpha in the fourth byte. Throws CContentError on failure.
void SaveImage(const std::string& path, int width, int height, const std::vector<Rgba>& pixels,
               const char* handler, bool withAlpha);

// Writes the sheet's image file under `programDir`; throws CContentError on failure.
void WriteSheetImage(const PackedSheet& packed, const std::vector<Rgba>& pixels,
                     const std::string& programDir);

// The asset project: `templateText` with its marker line replaced by the
// Image and ImageSection groups of the sheets. Throws when the marker is missing.
std::string MakeProjectText(const std::string& templateText,
                            const std::vector<PackedSheet>& sheets);

// The marker line that the project template holds where the groups belong.
extern const char* const ProjectMarker;
