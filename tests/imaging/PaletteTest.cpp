/*
 * Checks the palette's value semantics, its bounds and empty-state handling, and loading from an
 * open file handle. Entries are three bytes in the order red, green, blue, and the count can vary
 * from the default 256 down to an empty palette without storage. The failure tests compare the
 * exact log lines as well as the state left behind, which differs: a refused resize empties the
 * palette, a refused load leaves the checked entry alone.
 */
#include "imaging/Palette.h"
#include "platform/Files.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Lines = std::vector<std::string>;

// Widens the channels to int so that a failed comparison prints numbers instead of characters.
std::vector<int> Entry(const Palette& p, unsigned i)
{
    return {p.GetRed(i), p.GetGreen(i), p.GetBlue(i)};
}

TEST(Palette, DefaultCopyAndResize)
{
    Palette palette;
    ASSERT_EQ(palette.GetCount(), 256u);
    for (unsigned i = 0; i < 256 * 3; ++i)
        ASSERT_EQ(palette.GetEntries()[i], 0);

    EXPECT_TRUE(palette.SetColor(255, 1, 2, 3));
    Palette copy(palette);
    palette.SetColor(255, 9, 9, 9);
    EXPECT_EQ(copy.GetCount(), 256u);
    EXPECT_EQ(Entry(copy, 255), (std::vector<int>{1, 2, 3}));

    Palette small;
    EXPECT_EQ(small.Resize(2), 1);
    small.SetColor(1, 4, 5, 6);
    copy = small;
    EXPECT_EQ(copy.GetCount(), 2u);
    EXPECT_EQ(Entry(copy, 1), (std::vector<int>{4, 5, 6}));

    // Resizing discards the old colours even when growing: entry 1 held 4, 5, 6 and comes back
    // black.
    EXPECT_EQ(copy.Resize(16), 1);
    EXPECT_EQ(copy.GetCount(), 16u);
    EXPECT_EQ(Entry(copy, 1), (std::vector<int>{0, 0, 0}));

    LogCapture log;
    // One entry above the limit fails and also drops the 16 entries that were there.
    EXPECT_EQ(copy.Resize(Palette::MaxEntries + 1), 0);
    EXPECT_EQ(log.Lines(), (Lines{"Palette::Resize refused 65537 entries (at most 65536)"}));
    EXPECT_EQ(copy.GetCount(), 0u);
    EXPECT_EQ(copy.GetEntries(), nullptr);
}

TEST(Palette, OutOfBoundsAndEmptyPalettesLog)
{
    Palette palette;
    LogCapture log;
    // With 256 entries the last valid index is 255, so 256 is the first one refused.
    EXPECT_FALSE(palette.SetColor(256, 1, 2, 3));
    EXPECT_EQ(log.Lines(), (Lines{"Palette::SetColor Index out of bounds (256>256)\n"}));
    for (unsigned i = 0; i < 256 * 3; ++i)
        ASSERT_EQ(palette.GetEntries()[i], 0);

    palette.Clear();
    EXPECT_EQ(palette.GetCount(), 0u);
    // Drops the out-of-bounds line, so that the list below holds just the calls on the empty
    // palette, in call order.
    log.Clear();
    EXPECT_FALSE(palette.SetColor(0, 1, 2, 3));
    EXPECT_EQ(palette.GetRed(0), 0);
    EXPECT_EQ(palette.GetGreen(0), 0);
    EXPECT_EQ(palette.GetBlue(0), 0);
    EXPECT_EQ(log.Lines(), (Lines{"Fehler: Palette.SetColor Keine Palette da.",
                                  "Fehler: Palette.GetRed Keine Palette da.",
                                  "Fehler: Palette.GetGreen Keine Palette da.",
                                  "Fehler: Palette.GetBlue Keine Palette da."}));

    // A copy of an empty palette is empty too.
    Palette empty(palette);
    EXPECT_EQ(empty.GetEntries(), nullptr);
}

// The folder is a member, so it lasts as long as the fixture object, which GoogleTest creates anew
// for each test.
class PaletteFile : public testing::Test
{
protected:
    std::string Write(const Bytes& bytes) { return m_folder.Write("palette.bin", bytes); }

private:
    TempFolder m_folder;
};

TEST_F(PaletteFile, LoadAtReadsFromTheCurrentPosition)
{
    Bytes bytes(4 + 768);
    // The values wrap at 256, so entry 255, at byte 765, starts with 765 - 512 = 253.
    for (std::size_t i = 0; i < 768; ++i)
        bytes[4 + i] = static_cast<unsigned char>(i);
    std::string path = Write(bytes);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Skips the four zero bytes in front; a load from the start of the file would make entry 0
    // black.
    SetFilePointer(file, 4, nullptr, FILE_BEGIN);

    Palette palette;
    // Two entries beforehand show that loading brings the count back to 256.
    palette.Resize(2);
    EXPECT_TRUE(palette.LoadAt(file));
    CloseHandle(file);
    EXPECT_EQ(palette.GetCount(), 256u);
    EXPECT_EQ(Entry(palette, 0), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Entry(palette, 1), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(Entry(palette, 255), (std::vector<int>{253, 254, 255}));
}

TEST_F(PaletteFile, ShortFileLeavesTheRestBlack)
{
    std::string path = Write({10, 20, 30, 40, 50});
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    Palette palette;
    // A colour set beforehand tells cleared entries from ones that were merely never written.
    palette.SetColor(3, 1, 1, 1);
    EXPECT_TRUE(palette.LoadAt(file));
    CloseHandle(file);
    EXPECT_EQ(Entry(palette, 0), (std::vector<int>{10, 20, 30}));
    // Five bytes end inside entry 1: red and green are read, blue stays 0, and the load still
    // counts as a success.
    EXPECT_EQ(Entry(palette, 1), (std::vector<int>{40, 50, 0}));
    EXPECT_EQ(Entry(palette, 3), (std::vector<int>{0, 0, 0}));
}

TEST(Palette, LoadAtInvalidHandle)
{
    Palette palette;
    palette.SetColor(0, 7, 7, 7);
    LogCapture log;
    EXPECT_FALSE(palette.LoadAt(INVALID_HANDLE_VALUE));
    EXPECT_EQ(log.Lines(), (Lines{"Fehler: Palette.LoadAt Could'nt load Palette."}));
    EXPECT_EQ(palette.GetRed(0), 7);
}
} // namespace
