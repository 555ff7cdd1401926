// artgen: turns the art sources into the game's images, icons and asset project.
//
//   artgen DATA_DIR PROGRAM_DIR ICON_DIR [PREVIEW_DIR]
//
// Reads DATA_DIR/art/*.art and the project template, the one NAME.assetproject
// of DATA_DIR (Ambrel.assetproject for the game); writes PROGRAM_DIR/images/*,
// PROGRAM_DIR/resources/icon-106.bmp, PROGRAM_DIR/NAME.assetproject,
// ICON_DIR/hicolor/*/apps/name.png and ICON_DIR/name.ico (the Windows
// program's icon), name being NAME in lower case.
// With PREVIEW_DIR, every sheet is also written there as a PNG to look at.

#include "tools/artgen/IconWriter.h"
#include "tools/artgen/PngWriter.h"
#include "tools/artgen/SheetWriter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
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

// The project template: a data folder holds one, whose name the game's files take.
std::string FindProjectTemplate(const std::string& dataDir)
{
    const std::vector<std::string> projects = ListSources(dataDir, ".assetproject");
    if (projects.size() != 1)
    {
        throw CContentError(dataDir + ": needs one .assetproject, the project template (found " +
                            std::to_string(projects.size()) + ")");
    }
    return projects.front();
}

std::string LowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void Run(const std::string& dataDir, const std::string& programDir, const std::string& iconDir,
         const std::string& previewDir)
{
    const std::filesystem::path projectTemplate = FindProjectTemplate(dataDir);
    const std::string iconName = LowerCase(projectTemplate.stem().string());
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
        WriteIcon(book, icon, programDir, iconDir, iconName);
    }
    WriteWindowsIcon(book, book.Icons(), iconDir, iconName);
    const std::string project = MakeProjectText(ReadText(projectTemplate.string()), sheets);
    WriteFileBytes(programDir + "/" + projectTemplate.filename().string(),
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
