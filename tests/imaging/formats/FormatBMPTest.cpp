/*
 * Builds small bitmaps byte by byte, loads them and compares rows, palette and log lines with
 * values worked out by hand. BmpLayout describes a file, MakeBmp turns it into bytes, and the
 * tests change just the fields they are about. Loading is covered for plain, bit-field and
 * run-length data, then for damaged or oversized input. The saving tests read the written bytes
 * directly or load them back, and the last ones compare reading from memory with reading from a
 * file.
 */
#include "imaging/formats/FormatBMP.h"

#include "foundation/MemoryStream.h"
#include "tests/imaging/formats/FormatTestSupport.h"
#include "tests/support/LogCapture.h"

namespace
{
constexpr const char* BMP = "BMP Image";

// A hand-made bitmap: info header of `headerSize` bytes (zeros past the 40
// standard ones unless `headerTail` says otherwise), then `table` (colour table
// or masks), `gap` filler bytes and the pixel data. The data offset points at
// the pixels unless `dataOffset` is given.
struct BmpLayout
{
    // The cases below fill these members by position, so changing their order changes the meaning
    // of each brace list.
    int width = 1;
    int height = 1;
    unsigned bits = 24;
    unsigned compression = 0;
    unsigned colorsUsed = 0;
    unsigned headerSize = 40;
    Bytes headerTail;
    Bytes table;
    std::size_t gap = 0;
    Bytes pixels;
    // Any negative value means "work it out"; 0 is written as it stands and leaves the loader to
    // find the pixels from the header and table sizes.
    long dataOffset = -1;
};

Bytes MakeBmp(const BmpLayout& s)
{
    // The cap keeps a header size such as 0x7FFFFFFF from inflating the offset. With the defaults
    // the result is 14 + 40 = 54.
    const std::size_t offset = 14 + std::min(s.headerSize, 1024u) + s.table.size() + s.gap;
    ByteWriter w;
    w.Raw({'B', 'M'}).U32(static_cast<std::uint32_t>(offset + s.pixels.size())).U32(0);
    w.U32(s.dataOffset >= 0 ? static_cast<std::uint32_t>(s.dataOffset)
                            : static_cast<std::uint32_t>(offset));
    w.U32(s.headerSize).U32(static_cast<std::uint32_t>(s.width));
    // A negative height marks a top-down image and goes out as its two's complement: -2 becomes
    // 0xFFFFFFFE.
    w.U32(static_cast<std::uint32_t>(s.height)).U16(1).U16(s.bits).U32(s.compression);
    w.U32(0).U32(0).U32(0).U32(s.colorsUsed).U32(0);
    // The tail is zero-filled or cut to fit the header: size 108 leaves 68 bytes, so 12 bytes of
    // masks are followed by 56 zeros.
    Bytes tail = s.headerTail;
    // A header size beyond the file is written as it stands, without the bytes.
    tail.resize(s.headerSize > 40 && s.headerSize <= 1024 ? s.headerSize - 40 : 0, 0);
    w.Raw(tail).Raw(s.table).Zeros(s.gap).Raw(s.pixels);
    return w.Get();
}

// Colour table entries (blue, green, red, 0) giving entry i the colour (i, 2i, 3i).
Bytes Table(unsigned entries)
{
    ByteWriter w;
    // Only the low byte of each product is kept, so entry 255 has red 255, green 510 & 0xFF = 254
    // and blue 765 & 0xFF = 253.
    for (unsigned i = 0; i < entries; ++i)
        w.Raw({i * 3 & 0xFF, i * 2 & 0xFF, i & 0xFF, 0});
    return w.Get();
}

class FormatBMPTest : public FormatFileTest
{
protected:
    FormatBMPTest() : FormatFileTest(BMP, "in.bmp") {}
};

// Stored rows are padded to a multiple of 4 bytes: two 24-bit pixels take 6 bytes and 2 of
// padding, which the expected rows leave out. With a positive height the first stored row is the
// bottom one, so it is expected last. White in the 5-6-5 case, 0xFFFF, must come out as 0x7FFF,
// since the image has 5 bits per colour.
TEST_F(FormatBMPTest, UncompressedFilesPlaceRowsInStoredOrder)
{
    struct Case
    {
        const char* name;
        BmpLayout layout;
        ImageFormat format;
        std::vector<Bytes> rows; // image rows, top first
    };
    // clang-format off
    const Case cases[] = {
        {"24-bit bottom-up",
         {2, 2, 24, 0, 0, 40, {}, {}, 0, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}},
         IF_R8G8B8, {{7, 8, 9, 10, 11, 12}, {1, 2, 3, 4, 5, 6}}},
        {"24-bit top-down",
         {2, -2, 24, 0, 0, 40, {}, {}, 0, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}},
         IF_R8G8B8, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}},
        {"32-bit",
         {1, 2, 32, 0, 0, 40, {}, {}, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
         IF_X8R8G8B8, {{5, 6, 7, 8}, {1, 2, 3, 4}}},
        {"16-bit plain is 5-5-5",
         {1, 1, 16, 0, 0, 40, {}, {}, 0, {0x34, 0x12, 0, 0}},
         IF_X1R5G5B5, {{0x34, 0x12}}},
        {"1-bit",
         {10, 1, 1, 0, 0, 40, {}, Table(2), 0, {0xA5, 0xC0, 0, 0}},
         IF_P1, {{0xA5, 0xC0}}},
        {"4-bit",
         {3, 2, 4, 0, 0, 40, {}, Table(16), 0, {0x12, 0x30, 0, 0, 0x45, 0x60, 0, 0}},
         IF_P4, {{0x45, 0x60}, {0x12, 0x30}}},
        {"8-bit",
         {3, 1, 8, 0, 0, 40, {}, Table(256), 0, {9, 8, 7, 0}},
         IF_P8, {{9, 8, 7}}},
        // Today's tools write 108- and 124-byte headers and may leave gaps.
        {"124-byte header with a gap before the pixels",
         {1, 1, 24, 0, 0, 124, {}, {}, 6, {1, 2, 3, 0}},
         IF_R8G8B8, {{1, 2, 3}}},
        {"108-byte header with 5-6-5 masks inside it",
         {1, 1, 16, 3, 0, 108, {0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0}, {}, 0,
          {0xFF, 0xFF, 0, 0}},
         IF_X1R5G5B5, {{0xFF, 0x7F}}},
        {"8-bit table of 2 entries, only the offset says where the pixels are",
         {2, 1, 8, 0, 0, 40, {}, Table(2), 8, {1, 0, 0, 0}},
         IF_P8, {{1, 0}}},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto image = Load(MakeBmp(c.layout));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->GetFormat(), c.format);
        EXPECT_EQ(image->GetWidth(), c.layout.width);
        // Compared with the number of expected rows, not with the layout, because a stored height
        // of -2 must load as 2.
        ASSERT_EQ(image->GetHeight(), static_cast<int>(c.rows.size()));
        for (int y = 0; y < image->GetHeight(); ++y)
            EXPECT_EQ(RowBytes(*image, y), c.rows[y]) << "row " << y;
    }
}

TEST_F(FormatBMPTest, ColorsUsedLimitsTheTable)
{
    BmpLayout layout;
    layout.bits = 8;
    layout.colorsUsed = 16;
    layout.table = Table(16);
    layout.pixels = {15, 0, 0, 0};
    // Sixteen entries of 4 bytes put the pixels at 54 + 64 = 118. A loader that assumed 256
    // entries would miss them.
    layout.dataOffset = 0; // no offset: pixels must follow the 16 entries
    auto image = Load(MakeBmp(layout));
    ASSERT_TRUE(image);
    const Palette* palette = image->GetPalette();
    ASSERT_TRUE(palette);
    EXPECT_EQ(image->GetRow(0)[0], 15);
    EXPECT_EQ(palette->GetRed(15), 15);
    EXPECT_EQ(palette->GetGreen(15), 30);
    EXPECT_EQ(palette->GetBlue(15), 45);
    // The palette still has 256 entries; those the file does not supply must be black.
    for (unsigned i = 16; i < 256; ++i)
        ASSERT_EQ(palette->GetRed(i) + palette->GetGreen(i) + palette->GetBlue(i), 0) << i;
}

TEST_F(FormatBMPTest, BitFields565BecomeX1R5G5B5)
{
    struct Case
    {
        std::uint32_t redMask;
        std::uint16_t stored;
        std::uint16_t loaded;
    };
    // The second row has green at 32 of 63. Dropping its lowest bit gives 16, so 0xFC01 is loaded
    // as 0x7E01 with red and blue unchanged.
    const Case cases[] = {
        {0xF800, 0xFFFF, 0x7FFF},                                         // white
        {0xF800, (31 << 11) | (32 << 5) | 1, (31 << 10) | (16 << 5) | 1}, // green 6 -> 5 bits
        {0x7C00, 0x7FFF, 0x7FFF},                                         // 5-5-5: unchanged
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.redMask);
        BmpLayout layout;
        layout.bits = 16;
        layout.compression = 3;
        // The green mask has to fit the red one: 0x07E0 has six bits for 5-6-5, 0x03E0 has five
        // for 5-5-5.
        const std::uint32_t green = c.redMask == 0xF800 ? 0x07E0 : 0x03E0;
        // The three masks stand right behind the 40-byte header, in the place of a colour table.
        layout.table = ByteWriter().U32(c.redMask).U32(green).U32(0x1F).Get();
        // The extra zero word pads the single 2-byte pixel to a 4-byte row.
        layout.pixels = ByteWriter().U16(c.stored).U16(0).Get();
        layout.dataOffset = 0;
        auto image = Load(MakeBmp(layout));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->GetFormat(), IF_X1R5G5B5);
        const std::uint8_t* p = image->GetRow(0);
        EXPECT_EQ(p[0] | (p[1] << 8), c.loaded);
    }
}

// Data that runs past a row or past the image must be clipped or end the decoding, yet the load
// succeeds and unwritten pixels stay zero. Excess pixels do not wrap: in a row of width 2, {5, 7}
// fills both pixels with 7, and the next row still starts at column 0.
TEST_F(FormatBMPTest, RunLengthDataStaysInsideTheImage)
{
    struct Case
    {
        const char* name;
        bool fourBit;
        int width;
        int height; // positive: bottom-up, the first row decoded is the last image row
        // A pair is a count and a value; a count of 0 introduces a command: 0 ends the line, 1
        // ends the bitmap, 2 moves by the next two bytes, and from 3 up that many literal pixels
        // follow, padded to an even number of bytes. In the delta case, {1, 4} leaves the position
        // at column 1, the move (1, 1) leads to column 2 of the row above, and 6 lands there.
        Bytes data;
        // In 4-bit rows the left pixel is the high nibble. For the odd start column, {1, 0x70}
        // writes 7 to column 0, then {2, 0x45} puts 4 in the low nibble of the same byte and 5 in
        // the next, giving 0x74, 0x50.
        std::vector<Bytes> rows; // image rows, top first
    };
    // clang-format off
    const Case cases[] = {
        // name, then: 4-bit, width, height, the data, the image rows (top first)
        {"run then end of bitmap",
         false, 4, 2, {3, 5, 0, 0, 0, 1},                          {{0, 0, 0, 0}, {5, 5, 5, 0}}},
        {"absolute run with padding byte",
         false, 4, 1, {0, 3, 1, 2, 3, 0, 1, 9, 0, 1},              {{1, 2, 3, 9}}},
        {"delta moves right and up",
         false, 3, 2, {1, 4, 0, 2, 1, 1, 1, 6, 0, 1},              {{0, 0, 6}, {4, 0, 0}}},
        {"run past the row end is clipped",
         false, 2, 2, {5, 7, 0, 0, 1, 3, 0, 1},                    {{3, 0}, {7, 7}}},
        {"absolute run past the row end is clipped",
         false, 2, 1, {0, 4, 1, 2, 3, 4, 1, 8, 0, 1},              {{1, 2}}},
        {"delta out of the image stops",
         false, 2, 2, {0, 2, 0, 5, 1, 9, 0, 1},                    {{0, 0}, {0, 0}}},
        {"delta far right clips",
         false, 2, 1, {0, 2, 200, 0, 1, 9, 0, 1},                  {{0, 0}}},
        {"end of line past the last row stops",
         false, 1, 1, {0, 0, 1, 9},                                {{0}}},
        {"data ending without end code",
         false, 3, 1, {2, 4},                                      {{4, 4, 0}}},
        {"absolute run cut short by the end",
         false, 4, 1, {0, 5, 1, 2},                                {{1, 2, 0, 0}}},
        {"dangling delta",
         false, 2, 1, {1, 3, 0, 2, 1},                             {{3, 0}}},
        {"4-bit run alternates nibbles",
         true,  4, 1, {3, 0x12, 0, 1},                             {{0x12, 0x10}}},
        {"4-bit absolute run",
         true,  4, 1, {0, 3, 0x12, 0x30, 0, 1},                    {{0x12, 0x30}}},
        {"4-bit odd start column",
         true,  4, 1, {1, 0x70, 2, 0x45, 0, 1},                    {{0x74, 0x50}}},
        {"4-bit run clipped",
         true,  3, 1, {9, 0x12, 0, 1},                             {{0x12, 0x10}}},
        {"4-bit absolute run with padding",
         true,  4, 2, {0, 5, 0x12, 0x34, 0x50, 0, 0, 0, 1, 0x77, 0, 1},
                                                                   {{0x70, 0x00}, {0x12, 0x34}}},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BmpLayout layout;
        layout.width = c.width;
        layout.height = c.height;
        layout.bits = c.fourBit ? 4 : 8;
        // Compression 2 is the 4-bit run-length form and 1 the 8-bit one; the value has to agree
        // with the bit count set above.
        layout.compression = c.fourBit ? 2 : 1;
        // colorsUsed stays 0 here, so the table is given its full length for the bit depth.
        layout.table = Table(c.fourBit ? 16 : 256);
        layout.pixels = c.data;
        auto image = Load(MakeBmp(layout));
        ASSERT_TRUE(image);
        ASSERT_EQ(image->GetHeight(), c.height);
        for (int y = 0; y < c.height; ++y)
            EXPECT_EQ(RowBytes(*image, y), c.rows[y]) << "row " << y;
    }
}

TEST_F(FormatBMPTest, TopDownRunLengthDecodesDownwards)
{
    BmpLayout layout;
    layout.width = 2;
    layout.height = -2;
    layout.bits = 8;
    layout.compression = 1;
    layout.table = Table(256);
    // Two pixels of 1, end of line, two pixels of 2, end of bitmap. The negative height puts the
    // first decoded row at the top; a positive one would swap the two.
    layout.pixels = {2, 1, 0, 0, 2, 2, 0, 1};
    auto image = Load(MakeBmp(layout));
    ASSERT_TRUE(image);
    EXPECT_EQ(RowBytes(*image, 0), (Bytes{1, 1}));
    EXPECT_EQ(RowBytes(*image, 1), (Bytes{2, 2}));
}

TEST_F(FormatBMPTest, ShortFileLeavesMissingPixelsZero)
{
    BmpLayout layout;
    layout.width = 2;
    layout.height = 2;
    layout.pixels = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8}; // the top row is cut off
    auto image = Load(MakeBmp(layout));
    ASSERT_TRUE(image);
    EXPECT_EQ(RowBytes(*image, 1), (Bytes{1, 2, 3, 4, 5, 6}));
    // Only 2 of this row's 6 pixel bytes are in the file; the others must read as zero rather than
    // make the load fail.
    EXPECT_EQ(RowBytes(*image, 0), (Bytes{7, 8, 0, 0, 0, 0}));
}

TEST_F(FormatBMPTest, BadHeadersAreRefusedWithALogLine)
{
    struct Case
    {
        BmpLayout layout;
        const char* line;
    };
    // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
    // Its magnitude does not fit an int either, yet the log must show it as 2147483648. A negative
    // width is refused with its sign, as no row order is attached to it.
    const Case cases[] = {
        {{1, 1, 7, 0, 0, 40, {}, {}, 0, {0, 0, 0, 0}},
         "CFormatBMP::Load  biBitCount 7 not supported yet.\n"},
        {{60000, 60000, 24, 0, 0, 40, {}, {}, 0, {1, 2, 3, 0}},
         "CFormatBMP::Load image size 60000x60000 refused."},
        {{-5, 1, 24, 0, 0, 40, {}, {}, 0, {}}, "CFormatBMP::Load image size -5x1 refused."},
        {{1, -2147483647 - 1, 8, 0, 0, 40, {}, {}, 0, {}},
         "CFormatBMP::Load image size 1x2147483648 refused."},
        {{1, 1, 24, 0, 0, 12, {}, {}, 0, {0, 0, 0, 0}},
         "CFormatBMP::Load header size 12 not supported."},
        {{1, 1, 24, 0, 0, 0x7FFFFFFF, {}, {}, 0, {}},
         "CFormatBMP::Load header size 2147483647 not supported."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        LogCapture log;
        EXPECT_FALSE(Load(MakeBmp(c.layout)));
        // The whole log is compared, so a refusal must write exactly one line, including the
        // newline that only the first message ends with.
        EXPECT_EQ(log.Lines(), std::vector<std::string>{c.line});
    }
}

TEST_F(FormatBMPTest, ColourTableLongerThanThePaletteLoads)
{
    struct Case
    {
        const char* name;
        unsigned colorsUsed;
        unsigned tableEntries; // in the file
        // One line is logged for each entry beyond 256: 300 - 256 = 44, and 258 table entries plus
        // the one made of pixel bytes give 259 - 256 = 3.
        unsigned loggedPastTheEnd;
    };
    const Case cases[] = {
        {"300 colours", 300, 300, 44},
        // Declared far beyond the file: reading stops at its end (the four
        // pixel bytes count as one more entry; the data offset finds them).
        {"a count past the file's end", 0xFFFFFFFF, 258, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BmpLayout layout;
        layout.bits = 8;
        layout.colorsUsed = c.colorsUsed;
        layout.table = Table(c.tableEntries);
        layout.pixels = {7, 0, 0, 0};
        LogCapture log;
        auto image = Load(MakeBmp(layout));
        ASSERT_TRUE(image);
        EXPECT_EQ(RowBytes(*image, 0), (Bytes{7}));
        const Palette* palette = image->GetPalette();
        ASSERT_TRUE(palette);
        // The last valid entry must keep its own colour, which shows that the surplus entries were
        // dropped and did not overwrite it.
        EXPECT_EQ((Bytes{palette->GetRed(255), palette->GetGreen(255), palette->GetBlue(255)}),
                  (Bytes{255, 254, 253}));
        // This has to be an ASSERT, because the next check reads the first line and needs the log
        // not to be empty.
        ASSERT_EQ(log.Lines().size(), c.loggedPastTheEnd);
        EXPECT_EQ(log.Lines()[0], "Palette::SetColor Index out of bounds (256>256)\n");
    }
}

TEST_F(FormatBMPTest, CanLoadLooksAtTheSignature)
{
    const std::string good = m_folder.File("a.dat");
    const std::string bad = m_folder.File("b.bmp");
    // The names are chosen against the contents: two signature bytes are enough despite the .dat
    // ending, while .bmp does not help a file starting with "BA".
    WriteFileBytes(good, {'B', 'M'});
    WriteFileBytes(bad, {'B', 'A', 0, 0});
    CImageFormat& bmp = Handler(BMP);
    EXPECT_TRUE(bmp.CanLoad(good.c_str()));
    EXPECT_FALSE(bmp.CanLoad(bad.c_str()));
    EXPECT_FALSE(bmp.CanLoad(m_folder.File("missing.bmp").c_str()));
    EXPECT_FALSE(bmp.Load(m_folder.File("missing.bmp").c_str()));
}

TEST_F(FormatBMPTest, SaveWritesPaddedBottomUpRowsAndPatchesTheHeader)
{
    auto image = PatternImage(3, 2, IF_X1R5G5B5);
    const std::string path = m_folder.File("out.bmp");
    ASSERT_TRUE(Handler(BMP).Save(path.c_str(), image.get(), nullptr));
    const Bytes file = ReadFileBytes(path);
    // Three 2-byte pixels make 6 bytes, padded to 8, so two rows follow the 54 header bytes.
    // Stopping here on a wrong size keeps the indexed reads below inside the vector.
    ASSERT_EQ(file.size(), 54u + 2 * 8);
    // Puts a 32-bit field together from its bytes, lowest first, whatever the byte order of the
    // machine.
    auto u32 = [&](std::size_t at)
    { return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | file[at + 3] << 24; };
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(u32(2), file.size());
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(file[28], 16); // 5-5-5 written as 16 bits
    // The first stored row is the image's bottom one, row 1, followed by two zero bytes of
    // padding.
    Bytes firstStored(file.begin() + 54, file.begin() + 62);
    Bytes expected = RowBytes(*image, 1);
    expected.insert(expected.end(), {0, 0});
    EXPECT_EQ(firstStored, expected);
}

TEST_F(FormatBMPTest, SavePaletteImageWritesTheTable)
{
    auto image = PatternImage(2, 1, IF_P8);
    const std::string path = m_folder.File("p8.bmp");
    ASSERT_TRUE(Handler(BMP).Save(path.c_str(), image.get(), nullptr));
    const Bytes file = ReadFileBytes(path);
    // The pixels start at 14 + 40 + 256 * 4 = 1078, and the row of 2 bytes is padded to 4.
    ASSERT_EQ(file.size(), 1078u + 4);
    // The two low bytes are enough, since 1078 fits in 16 bits.
    EXPECT_EQ(file[10] | file[11] << 8, 1078);
    // entry 2 = red 2, green 253, blue 6, stored blue first
    EXPECT_EQ((Bytes(file.begin() + 54 + 8, file.begin() + 54 + 12)), (Bytes{6, 253, 2, 0}));
}

TEST_F(FormatBMPTest, SaveRefusesFormatsWithoutBmpLayout)
{
    for (ImageFormat format : {IF_R5G6B5, IF_A8R8G8B8, IF_A8, IF_NONE})
    {
        SCOPED_TRACE(format);
        ImageData image;
        image.CreateData(2, 2, format, 0);
        const std::string path = m_folder.File("never.bmp");
        EXPECT_FALSE(Handler(BMP).Save(path.c_str(), &image, nullptr));
        // A refused save must not leave an empty or half-written file behind, so the format has to
        // be rejected before the file is created or the file removed again.
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    EXPECT_FALSE(Handler(BMP).Save(m_folder.File("null.bmp").c_str(), nullptr, nullptr));
}

TEST_F(FormatBMPTest, SavedImagesLoadBackUnchanged)
{
    for (ImageFormat format : {IF_P1, IF_P4, IF_P8, IF_X1R5G5B5, IF_R8G8B8, IF_X8R8G8B8})
    {
        SCOPED_TRACE(format);
        // Width 5 needs row padding in each of these formats except the 32-bit one: 5 pixels of 24
        // bits take 15 bytes and are stored as 16.
        auto image = PatternImage(5, 3, format);
        const std::string path = m_folder.File("round.bmp");
        ASSERT_TRUE(Handler(BMP).Save(path.c_str(), image.get(), nullptr));
        auto loaded = LoadWith(BMP, path);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->GetFormat(), format);
        EXPECT_EQ(loaded->GetWidth(), 5);
        EXPECT_EQ(AllRows(*loaded), AllRows(*image));
        if (const Palette* palette = image->GetPalette())
        {
            ASSERT_TRUE(loaded->GetPalette());
            ASSERT_EQ(loaded->GetPalette()->GetCount(), palette->GetCount());
            // Palette entries are 3 bytes each in memory, against 4 in the file, so this also
            // covers the conversion in both directions.
            EXPECT_EQ(0, std::memcmp(loaded->GetPalette()->GetEntries(), palette->GetEntries(),
                                     palette->GetCount() * 3));
        }
    }
}

TEST_F(FormatBMPTest, PaletteImageWithoutPaletteIsSavedAsGreyLevels)
{
    auto image = PatternImage(4, 1, IF_P8);
    // Without a palette the pixel values stand for grey levels. Saving must leave them as they are
    // and write a table in which entry i is the grey i.
    image->SetPalette(nullptr);
    const std::string path = m_folder.File("grey.bmp");
    ASSERT_TRUE(Handler(BMP).Save(path.c_str(), image.get(), nullptr));
    auto loaded = LoadWith(BMP, path);
    ASSERT_TRUE(loaded && loaded->GetPalette());
    EXPECT_EQ(AllRows(*loaded), AllRows(*image));
    for (unsigned i : {0u, 1u, 200u, 255u})
        EXPECT_EQ(loaded->GetPalette()->GetGreen(i), i);
}

TEST_F(FormatBMPTest, ReadsFromMemoryAsFromAFile)
{
    BmpLayout layout;
    layout.width = 2;
    layout.height = 2;
    layout.pixels = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    const Bytes file = MakeBmp(layout);
    CMemoryStream stream(file.data(), static_cast<unsigned>(file.size()), OPEN_READ);
    // LoadFrom returns a raw pointer that the caller must free, hence the unique_ptr around it.
    std::unique_ptr<ImageList> list(CFormatBMP::LoadFrom(stream));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->GetFrameCount(), 1u);
    EXPECT_EQ(list->GetLayerCount(0), 1u);
    EXPECT_EQ(list->GetFrame(0)->GetLayer(0)->mask, nullptr);
    EXPECT_EQ(AllRows(*list->GetImage(0, 0)), AllRows(*Load(file)));
}
// A file that ends inside its masks, colour table or rows reads the same from
// memory as from a file: what it lacks stays zero.
TEST_F(FormatBMPTest, FilesCutShortReadTheSameFromMemoryAndFromAFile)
{
    // Each case lists a name, the file, the expected rows from the top, and the first palette
    // bytes. The stored entry {1, 2, 3, 0} has blue first, so the palette starts with red 3, green
    // 2, blue 1. In the last case the bottom row is complete and the top one has only its first
    // byte, 7.
    ExpectSameFromMemoryAndFile(
        &CFormatBMP::LoadFrom,
        {
            {"bit-field masks cut short",
             MakeBmp({1, 1, 16, 3, 0, 40, {}, {0, 0xF8, 0, 0}, 0, {}}),
             {0, 0},
             {}},
            {"colour table cut short",
             MakeBmp({1, 1, 8, 0, 0, 40, {}, {1, 2, 3, 0}, 0, {}}),
             {0},
             {3, 2, 1}},
            {"rows cut short",
             MakeBmp({2, 2, 24, 0, 0, 40, {}, {}, 0, {1, 2, 3, 4, 5, 6, 0, 0, 7}}),
             {7, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6},
             {}},
        },
        m_folder);
}
} // namespace
