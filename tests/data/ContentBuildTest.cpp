// The content build itself: icons, and the same bytes from the same sources.

#include "imaging/ImageData.h"
#include "tests/data/ContentFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Quotes a path for the shell behind std::system, so that one with spaces stays a single argument.
std::string Quoted(const fs::path& path)
{
    return "'" + path.string() + "'";
}

TEST(ContentBuildTest, WindowIconIsA32BitBmpWithTransparentCorners)
{
    std::unique_ptr<ImageData> icon(LoadThroughImageLoader(ProgramPath("resources/icon-106.bmp")));
    ASSERT_NE(icon, nullptr);
    // Has to stop the test on failure, since the alpha checks below read a fourth byte of each
    // pixel.
    ASSERT_EQ(icon->GetBytesPerPixel(), 4);
    EXPECT_EQ(icon->GetWidth(), 32);
    EXPECT_EQ(icon->GetHeight(), 32);
    // The fourth byte is alpha: clear around the heart, solid in its middle.
    EXPECT_EQ(icon->GetPixelAddress(0, 0)[3], 0);
    EXPECT_EQ(icon->GetPixelAddress(16, 16)[3], 255);
}

TEST(ContentBuildTest, DesktopIconsComeInTheHicolorSizes)
{
    for (int size : {16, 32, 48, 64, 128, 256})
    {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const auto png =
            ReadBytes(std::string(KORVEX_ICON_DIR) + "/hicolor/" + name + "/apps/ambrel.png");
        // The PNG signature takes 8 bytes and the IHDR chunk 25, so any real image is longer than
        // these 33, and every offset read below lies inside them.
        ASSERT_GT(png.size(), 33u) << name;
        // The first signature byte is not a letter, so the name is read from the second.
        EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG") << name;
        EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR") << name;
        const auto bigEndian = [&](size_t at)
        { return (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3]; };
        // IHDR data starts at byte 16 with the width, followed by the height at byte 20.
        EXPECT_EQ(bigEndian(16), size) << name;
        EXPECT_EQ(bigEndian(20), size) << name;
    }
}

// The Windows program's icon (its resource 106): every desktop size in one
// file, the small ones as bitmaps with a transparency mask, as Windows reads
// an icon from a resource.
TEST(ContentBuildTest, WindowsIconHoldsEveryDesktopSize)
{
    const auto ico = ReadBytes(std::string(KORVEX_ICON_DIR) + "/ambrel.ico");
    ASSERT_GE(ico.size(), 6u);
    const auto u16 = [&](size_t at) { return ico[at] | (ico[at + 1] << 8); };
    // Little-endian, unlike the PNG fields: the low half comes first.
    const auto u32 = [&](size_t at) { return static_cast<size_t>(u16(at) | (u16(at + 2) << 16)); };
    EXPECT_EQ(u16(0), 0);
    EXPECT_EQ(u16(2), 1); // an icon
    const int sizes[] = {16, 32, 48, 64, 128, 256};
    ASSERT_EQ(u16(4), 6);
    for (int i = 0; i < 6; ++i)
    {
        // A 6-byte header is followed by one 16-byte entry per image, so the entry for i = 2
        // starts at byte 38.
        const size_t entry = 6 + 16 * static_cast<size_t>(i);
        const int size = sizes[i];
        // The width has a single byte, in which the format writes 256 as 0; the mask turns 256
        // into that 0 and leaves the smaller sizes alone.
        EXPECT_EQ(ico[entry], size & 0xFF) << size;
        EXPECT_EQ(u16(entry + 6), 32) << size;
        const size_t bytes = u32(entry + 8);
        const size_t offset = u32(entry + 12);
        // Checked before the image is read, because the offsets below rely on its data lying
        // within the file.
        ASSERT_LE(offset + bytes, ico.size()) << size;
        if (size > 64)
        {
            EXPECT_EQ(std::string(ico.begin() + offset + 1, ico.begin() + offset + 4), "PNG");
            continue;
        }
        const size_t pixels = static_cast<size_t>(size) * size;
        // The mask has one bit per pixel, with each row padded to 4 bytes: size 48 needs (48 + 31)
        // / 32 * 4 = 8 bytes a row, 384 in all.
        const size_t mask = static_cast<size_t>((size + 31) / 32 * 4) * size;
        // Header, 4-byte pixels and mask: for size 48 that is 40 + 9216 + 384 = 9640 bytes.
        EXPECT_EQ(bytes, 40 + pixels * 4 + mask) << size;
        EXPECT_EQ(u32(offset), 40u) << size;
        // An icon's bitmap header gives twice the height, counting the colour rows and the mask
        // rows together.
        EXPECT_EQ(u32(offset + 8), static_cast<size_t>(2 * size)) << size;
        // Bottom-up: the first pixel is the lower left corner, clear; the
        // middle one is solid. The mask marks the corner transparent.
        const size_t colours = offset + 40;
        EXPECT_EQ(ico[colours + 3], 0) << size;
        // Half the pixels skip half the rows, then half a row reaches the middle: for size 16,
        // pixel 136 is row 8, column 8.
        EXPECT_EQ(ico[colours + (pixels / 2 + size / 2) * 4 + 3], 255) << size;
        // The highest bit of a mask byte is its leftmost pixel, and a set bit means transparent.
        EXPECT_EQ(ico[colours + pixels * 4] & 0x80, 0x80) << size;
    }
}

// Runs the three tools again into a fresh folder and compares every file
// they write with what the build laid out.
TEST(ContentBuildTest, SameSourcesGiveTheSameBytes)
{
    const TempFolder again;
    const fs::path program = again.Path() / "program";
    const fs::path icons = again.Path() / "icons";
    const fs::path data = KORVEX_DATA_SOURCE_DIR;
    ASSERT_EQ(std::system((Quoted(KORVEX_ARTGEN) + " " + Quoted(data) + " " + Quoted(program) +
                           " " + Quoted(icons))
                              .c_str()),
              0);
    ASSERT_EQ(std::system((Quoted(KORVEX_SFXGEN) + " " + Quoted(data / "sounds") + " " +
                           Quoted(program / "sounds"))
                              .c_str()),
              0);
    ASSERT_EQ(std::system((Quoted(KORVEX_MUSICGEN) + " " + Quoted(data / "music/TitleTheme.tune") +
                           " " + Quoted(program / "sounds/TitleTheme.ogg"))
                              .c_str()),
              0);

    // Counted so that a walk finding few or no files cannot pass as a match.
    int compared = 0;
    // The walk goes over the fresh folders, so files that exist only in the build's folders are
    // not looked at.
    for (const auto& [made, built] : {std::pair{program, fs::path(KORVEX_PROGRAM_DIR)},
                                      std::pair{icons, fs::path(KORVEX_ICON_DIR)}})
    {
        for (const auto& entry : fs::recursive_directory_iterator(made))
        {
            if (!entry.is_regular_file())
            {
                continue;
            }
            const fs::path relative = fs::relative(entry.path(), made);
            const auto bytes = ReadBytes(entry.path().string());
            // Two empty reads would compare equal, so emptiness is a failure of its own.
            EXPECT_FALSE(bytes.empty()) << relative;
            EXPECT_TRUE(bytes == ReadBytes((built / relative).string())) << relative;
            ++compared;
        }
    }
    // The project, five sheets, the window icon, six icons, six sounds and the music.
    EXPECT_GE(compared, 20);
}

// artgen takes the one asset project of the data folder, whichever game's,
// and names the project and the desktop icons after it.
TEST(ContentBuildTest, ArtgenTakesTheOneProjectOfTheDataFolder)
{
    // A minimal art source: one 16 by 16 grid filled with a single colour, used for the desktop
    // icons.
    const char* const art = "palette\n. transparent\nk 000000\nend\n"
                            "grid Dot 16 16 compose\n  fill 0 0 16 16 k\nend\n"
                            "icon png Dot\n";
    struct Case
    {
        std::vector<std::string> projects;
        const char* error; // null: it works
    };
    const Case table[] = {
        {{"Bounce.assetproject"}, nullptr},
        {{}, "needs one .assetproject, the project template (found 0)"},
        {{"Bounce.assetproject", "Other.assetproject"},
         "needs one .assetproject, the project template (found 2)"},
    };
    for (const Case& c : table)
    {
        // A new folder for each case, so projects and output of one case cannot change how many
        // projects the next one finds.
        const TempFolder folder;
        const fs::path& root = folder.Path();
        fs::create_directories(root / "art");
        std::ofstream(root / "art" / "icon.art") << art;
        for (const std::string& project : c.projects)
            std::ofstream(root / project)
                << "<AssetProject>\n<!-- artgen: images and sections -->\n</AssetProject>\n";
        // Error output goes to a file in the folder, where the message can be read back after the
        // tool ends.
        const int status =
            std::system((Quoted(KORVEX_ARTGEN) + " " + Quoted(root) + " " + Quoted(root / "out") +
                         " " + Quoted(root / "icons") + " 2>" + Quoted(root / "err"))
                            .c_str());
        std::ostringstream error;
        error << std::ifstream(root / "err").rdbuf();
        if (c.error == nullptr)
        {
            // std::system returns a wait status, not the exit code, so WIFEXITED must hold before
            // WEXITSTATUS means anything. A tool killed by a signal fails here too.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << error.str();
            EXPECT_TRUE(fs::exists(root / "out" / "Bounce.assetproject"));
            // Icon files take the project's name in lower case, while the project file keeps its
            // capitals.
            EXPECT_TRUE(fs::exists(root / "icons" / "hicolor" / "16x16" / "apps" / "bounce.png"));
            EXPECT_TRUE(fs::exists(root / "icons" / "bounce.ico"));
            EXPECT_FALSE(fs::exists(root / "out" / "Ambrel.assetproject"));
        }
        else
        {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.error;
            EXPECT_NE(error.str().find(c.error), std::string::npos) << error.str();
            // The refusal has to come before any output is written, so not even the folder may
            // exist.
            EXPECT_FALSE(fs::exists(root / "out"));
        }
    }
}

// A mistake in a source stops the build with the file and line named.
TEST(ContentBuildTest, ToolsNameTheFileAndLineOfAMistake)
{
    struct Case
    {
        const char* tool;
        const char* file; // relative to the case's source folder
        const char* text;
        // Searched for as a part of the error output, so the tool may print a folder before the
        // file name.
        const char* message;
    };
    const Case table[] = {
        {KORVEX_ARTGEN, "art/bad.art",
         "palette\n. transparent\nk 000000\nend\ngrid G 4 2\nkkkk\nkkk\n",
         "bad.art:7: row 2 has 3 pixels, not 4"},
        {KORVEX_ARTGEN, "art/bad.art", "sheet S png\n", "bad.art:1: a sheet's format is bmp"},
        {KORVEX_SFXGEN, "bad.sfx", "length 0.5\nlayer wave=sine len=0.1 volume=2\n",
         "bad.sfx:2: unknown key 'volume'"},
        {KORVEX_SFXGEN, "bad.sfx", "length 0.5\nlayer wave=hum len=0.1\n",
         "bad.sfx:2: unknown wave 'hum'"},
        {KORVEX_MUSICGEN, "bad.tune",
         "instrument lead wave=square\npattern A\nlead | c5 h5 |\nend\nsong A\n",
         "bad.tune:3: 'h5' is not a note"},
    };
    const TempFolder folder;
    const fs::path& root = folder.Path();
    for (const Case& c : table)
    {
        std::error_code ignored;
        // All cases share one folder, which is removed with the last case's sources and output and
        // made again below. The error code keeps a failed removal from throwing.
        fs::remove_all(root, ignored);
        fs::create_directories((root / c.file).parent_path());
        std::ofstream(root / c.file) << c.text;
        // Held as a std::string so that the comparisons below compare the text and not two
        // pointers.
        const std::string tool = c.tool;
        std::string arguments;
        if (tool == KORVEX_ARTGEN)
        {
            // With no project in the folder artgen would stop for that reason, and the mistake in
            // the art file would not be what is tested.
            std::ofstream(root / "Ambrel.assetproject") << "<AssetProject/>\n";
            arguments = Quoted(root) + " " + Quoted(root / "out") + " " + Quoted(root / "icons");
        }
        else if (tool == KORVEX_SFXGEN)
        {
            arguments = Quoted(root) + " " + Quoted(root / "out");
        }
        else
        {
            // This tool takes a single source file and an output file, where the other two take
            // folders.
            arguments = Quoted(root / c.file) + " " + Quoted(root / "out.ogg");
        }
        const int status =
            std::system((Quoted(tool) + " " + arguments + " 2>" + Quoted(root / "err")).c_str());
        std::ostringstream error;
        error << std::ifstream(root / "err").rdbuf();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.message;
        EXPECT_NE(error.str().find(c.message), std::string::npos) << error.str();
        // Matters for the sfxgen cases, where a sound with a mistake must leave no WAV behind; the
        // other tools write no file of this name.
        EXPECT_FALSE(fs::exists(root / "out" / "bad.wav")) << c.message;
    }
}
} // namespace
