// artgen: turns the art sources into the game's images, icons and asset project.
//
//   artgen DATA_DIR PROGRAM_DIR ICON_DIR [PREVIEW_DIR]
//
// Reads DATA_DIR/art/*.art and the project template DATA_DIR/Ambrel.assetproject;
// writes PROGRAM_DIR/images/*, PROGRAM_DIR/resources/icon-106.bmp,
// PROGRAM_DIR/Ambrel.assetproject, ICON_DIR/hicolor/*/apps/ambrel.png and
// ICON_DIR/ambrel.ico (the Windows program's icon).
// With PREVIEW_DIR, every sheet is also written there as a PNG to look at.

#include "tools/artgen/IconWriter.h"
#include "tools/artgen/PngWriter.h"
#include "tools/artgen/SheetWriter.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{
std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        throw CContentError(path + ": cannot be read");
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void Run(const std::string& dataDir, const std::string& programDir, const std::string& iconDir,
         const std::string& previewDir)
{
    CArtBook book;
    for (const std::string& path : ListSources(dataDir + "/art", ".art"))
    {
        book.Read(path);
    }
    std::vector<PackedSheet> sheets;
    for (const SheetDef& sheet : book.Sheets())
    {
        sheets.push_back(PackSheet(book, sheet));
        const std::vector<Rgba> pixels = RenderSheet(book, sheets.back());
        WriteSheetImage(sheets.back(), pixels, programDir);
        if (!previewDir.empty())
        {
            WriteFileBytes(previewDir + "/" + sheet.name + ".png",
                           EncodePng(sheets.back().width, sheets.back().height, pixels));
        }
    }
    for (const IconDef& icon : book.Icons())
    {
        WriteIcon(book, icon, programDir, iconDir);
    }
    WriteWindowsIcon(book, book.Icons(), iconDir);
    const std::string project = MakeProjectText(ReadText(dataDir + "/Ambrel.assetproject"), sheets);
    WriteFileBytes(programDir + "/Ambrel.assetproject",
                   std::vector<unsigned char>(project.begin(), project.end()));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5)
    {
        std::fprintf(stderr, "usage: artgen DATA_DIR PROGRAM_DIR ICON_DIR [PREVIEW_DIR]\n");
        return 2;
    }
    try
    {
        Run(argv[1], argv[2], argv[3], argc == 5 ? argv[4] : "");
    }
    catch (const CContentError& error)
    {
        std::fprintf(stderr, "artgen: %s\n", error.what());
        return 1;
    }
    return 0;
}
