/*
 * Checks reading, recognising and writing of TGA images against files assembled from a description
 * of their header fields and raw parts. Most read tests turn such a description into bytes, load
 * them through the registered handler and compare rows or palette entries; the memory tests pass a
 * stream to the static reader. Save tests start from a patterned image and look at the stored
 * bytes or load the file again. Two conversions run through all of it: rows may be stored bottom
 * first while images count from the top, and colour maps are stored blue first while palettes are
 * read as red, green, blue.
 */
#include "imaging/formats/FormatTGA.h"

#include "foundation/MemoryStream.h"
#include "tests/imaging/formats/FormatTestSupport.h"
#include "tests/support/LogCapture.h"

namespace
{
constexpr const char* TGA = "TGA Image";

// The tables below fill this aggregate by position, so reordering or inserting a member silently
// changes their meaning. The order is not that of the file; MakeTga does the rearranging. The
// defaults describe one uncompressed 24-bit pixel, stored bottom-up, without a colour map.
struct TgaLayout
{
    unsigned imageType = 2;
    unsigned depth = 24;
    unsigned width = 1;
    unsigned height = 1;
    // 0x20 marks the first stored row as the top one; with 0 the first stored row is the bottom
    // one.
    unsigned descriptor = 0;
    unsigned mapType = 0;
    unsigned mapFirst = 0;
    // The number of entries the header claims. It is not derived from the map bytes, which lets a
    // test claim more entries than it supplies.
    unsigned mapLength = 0;
    unsigned mapEntryBits = 0;
    Bytes id;
    Bytes map;
    Bytes pixels;
};

// Writes an 18-byte header followed by image id, colour map and pixels, in the order a reader has
// to pass them. The id length is taken from the id itself and stored in one byte, so an id can
// have at most 255 bytes. The two zeros before the width are the image origin.
Bytes MakeTga(const TgaLayout& s)
{
    ByteWriter w;
    w.U8(static_cast<unsigned>(s.id.size())).U8(s.mapType).U8(s.imageType);
    w.U16(s.mapFirst).U16(s.mapLength).U8(s.mapEntryBits);
    w.U16(0).U16(0).U16(s.width).U16(s.height).U8(s.depth).U8(s.descriptor);
    w.Raw(s.id).Raw(s.map).Raw(s.pixels);
    return w.Get();
}

class FormatTGATest : public FormatFileTest
{
protected:
    FormatTGATest() : FormatFileTest(TGA, "in.tga") {}
};

TEST_F(FormatTGATest, ReadsEveryDepthInBothRowOrdersAndEncodings)
{
    struct Case
    {
        const char* name;
        TgaLayout layout;
        ImageFormat format;
        std::vector<Bytes> rows; // image rows, top first
    };
    // A packet byte with the top bit set repeats one pixel, otherwise raw pixels follow; the low
    // seven bits plus one give the count. 0x82 thus means three copies, which fill a row of two
    // and the first pixel of the next, and 0x00 one raw pixel. 0xFF asks for 128 copies but stops
    // after the 2 pixels of the image. A repeat packet that lacks part of its pixel stores
    // nothing, not even the byte 4 it has, whereas raw data cut short keeps what arrived.
    const Case cases[] = {
        {"24-bit bottom-up",
         {2, 24, 2, 2, 0, 0, 0, 0, 0, {}, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
         IF_R8G8B8,
         {{7, 8, 9, 10, 11, 12}, {1, 2, 3, 4, 5, 6}}},
        {"24-bit top-down, image id skipped",
         {2, 24, 2, 2, 0x20, 0, 0, 0, 0, {9, 9, 9}, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
         IF_R8G8B8,
         {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}},
        {"32-bit", {2, 32, 1, 1, 0, 0, 0, 0, 0, {}, {}, {1, 2, 3, 4}}, IF_A8R8G8B8, {{1, 2, 3, 4}}},
        {"15-bit counts as 16",
         {2, 15, 1, 1, 0, 0, 0, 0, 0, {}, {}, {0x34, 0x12}},
         IF_X1R5G5B5,
         {{0x34, 0x12}}},
        {"run packet crosses rows, top-down",
         {10, 24, 2, 2, 0x20, 0, 0, 0, 0, {}, {}, {0x82, 1, 2, 3, 0x00, 4, 5, 6}},
         IF_R8G8B8,
         {{1, 2, 3, 1, 2, 3}, {1, 2, 3, 4, 5, 6}}},
        {"run packet crosses rows, bottom-up",
         {10, 24, 2, 2, 0, 0, 0, 0, 0, {}, {}, {0x82, 1, 2, 3, 0x00, 4, 5, 6}},
         IF_R8G8B8,
         {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 1, 2, 3}}},
        {"raw packet crosses rows",
         {10, 8, 2, 2, 0x20, 0, 0, 0, 0, {}, {}, {0x03, 1, 2, 3, 4}},
         IF_P8,
         {{1, 2}, {3, 4}}},
        {"16-bit run length",
         {10, 16, 3, 1, 0, 0, 0, 0, 0, {}, {}, {0x81, 0x34, 0x12, 0x00, 7, 8}},
         IF_X1R5G5B5,
         {{0x34, 0x12, 0x34, 0x12, 7, 8}}},
        {"32-bit run length",
         {10, 32, 2, 1, 0, 0, 0, 0, 0, {}, {}, {0x81, 1, 2, 3, 4}},
         IF_A8R8G8B8,
         {{1, 2, 3, 4, 1, 2, 3, 4}}},
        {"run longer than the image stops at the last pixel",
         {11, 8, 2, 1, 0, 0, 0, 0, 0, {}, {}, {0xFF, 5, 0x00, 9}},
         IF_P8,
         {{5, 5}}},
        {"run-length data ending early leaves zeros",
         {11, 8, 2, 2, 0x20, 0, 0, 0, 0, {}, {}, {0x02, 1, 2}},
         IF_P8,
         {{1, 2}, {0, 0}}},
        {"repeat packet without its pixel",
         {10, 24, 2, 1, 0, 0, 0, 0, 0, {}, {}, {0x00, 1, 2, 3, 0x80, 4}},
         IF_R8G8B8,
         {{1, 2, 3, 0, 0, 0}}},
        {"uncompressed file cut short",
         {2, 8, 2, 2, 0x20, 0, 0, 0, 0, {}, {}, {1, 2, 3}},
         IF_P8,
         {{1, 2}, {3, 0}}},
        {"colour map in front of true-colour pixels is skipped",
         {2, 24, 1, 1, 0, 1, 0, 2, 24, {}, {9, 9, 9, 9, 9, 9}, {1, 2, 3}},
         IF_R8G8B8,
         {{1, 2, 3}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto image = Load(MakeTga(c.layout));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->GetFormat(), c.format);
        // Asserted because the row number indexes the expected rows below.
        ASSERT_EQ(image->GetHeight(), static_cast<int>(c.rows.size()));
        for (int y = 0; y < image->GetHeight(); ++y)
            EXPECT_EQ(RowBytes(*image, y), c.rows[y]) << "row " << y;
    }
}

TEST_F(FormatTGATest, EightBitPalettes)
{
    struct Case
    {
        const char* name;
        TgaLayout layout;
        unsigned index;
        Bytes rgb; // palette entry `index`
    };
    // The first index shifts the map: with 5, the bytes 1, 2, 3 become entry 5 and 4, 5, 6 become
    // entry 6, read as red 6, green 5, blue 4. The 16-bit entry is 0x7C1F, with red and blue at 31
    // and green at 0, and 31 is scaled up to 255. In the run-length file the map bytes 0x81 look
    // like packet bytes but must be taken as they are, since just the pixels are packed.
    const Case cases[] = {
        {"no colour map gives a grey ramp",
         {3, 8, 1, 1, 0, 0, 0, 0, 0, {}, {}, {0}},
         200,
         {200, 200, 200}},
        {"24-bit map stored blue first, from its first index",
         {1, 8, 1, 1, 0, 1, 5, 2, 24, {}, {1, 2, 3, 4, 5, 6}, {0}},
         6,
         {6, 5, 4}},
        {"entries before the first index stay black",
         {1, 8, 1, 1, 0, 1, 5, 2, 24, {}, {1, 2, 3, 4, 5, 6}, {0}},
         4,
         {0, 0, 0}},
        {"run-length colour-mapped file",
         {9, 8, 1, 1, 0, 1, 0, 1, 24, {}, {0x81, 0x81, 0x81}, {0x80, 0}},
         0,
         {0x81, 0x81, 0x81}},
        {"32-bit map entries drop alpha",
         {1, 8, 1, 1, 0, 1, 0, 1, 32, {}, {1, 2, 3, 4}, {0}},
         0,
         {3, 2, 1}},
        {"16-bit map entries are 5-5-5",
         {1, 8, 1, 1, 0, 1, 0, 1, 16, {}, {0x1F, 0x7C}, {0}},
         0,
         {255, 0, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto image = Load(MakeTga(c.layout));
        ASSERT_TRUE(image);
        ASSERT_EQ(image->GetFormat(), IF_P8);
        const Palette* palette = image->GetPalette();
        ASSERT_TRUE(palette);
        EXPECT_EQ((Bytes{palette->GetRed(c.index), palette->GetGreen(c.index),
                         palette->GetBlue(c.index)}),
                  c.rgb);
    }
}

TEST_F(FormatTGATest, ColourMapReachingPastIndex255Loads)
{
    // Three entries from 254 on reach 256, one past the palette. Entries 254 and 255 are still
    // set, the latter from 4, 5, 6, and the surplus one costs a single log line, not the image.
    TgaLayout layout{1, 8, 1, 1, 0, 1, 254, 3, 24, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {255}};
    LogCapture log;
    auto image = Load(MakeTga(layout));
    ASSERT_TRUE(image);
    EXPECT_EQ(RowBytes(*image, 0), (Bytes{255}));
    const Palette* palette = image->GetPalette();
    ASSERT_TRUE(palette);
    EXPECT_EQ((Bytes{palette->GetRed(255), palette->GetGreen(255), palette->GetBlue(255)}),
              (Bytes{6, 5, 4}));
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{"Palette::SetColor Index out of bounds (256>256)\n"});
}

TEST_F(FormatTGATest, ColourMapCutShortByTheFileEndsThereWithoutALogLinePerMissingEntry)
{
    // 65535 entries claimed from 250 on; the file ends inside the second.
    TgaLayout layout{1, 8, 1, 1, 0, 1, 250, 65535, 24, {}, {1, 2, 3, 4}, {}};
    LogCapture log;
    auto image = Load(MakeTga(layout));
    ASSERT_TRUE(image);
    const Palette* palette = image->GetPalette();
    ASSERT_TRUE(palette);
    EXPECT_EQ((Bytes{palette->GetRed(250), palette->GetGreen(250), palette->GetBlue(250)}),
              (Bytes{3, 2, 1}));
    // The one byte left for this entry is its blue part, so it is kept while green and red stay 0.
    EXPECT_EQ((Bytes{palette->GetRed(251), palette->GetGreen(251), palette->GetBlue(251)}),
              (Bytes{0, 0, 4}));
    EXPECT_EQ((Bytes{palette->GetRed(255), palette->GetGreen(255), palette->GetBlue(255)}),
              (Bytes{0, 0, 0}));
    // Of the claimed entries 65529 lie beyond index 255. Reading has to stop where the file ends,
    // or each of them would be reported as out of bounds.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().size() << " lines";
}

TEST_F(FormatTGATest, RunLengthColourMappedPixelsAreDecoded)
{
    // 0x81, 0 gives two pixels of value 0; 0x00, 0x81 gives one raw pixel whose value equals a
    // packet byte and must not be taken for one.
    TgaLayout layout{9, 8, 3, 1, 0, 1, 0, 1, 24, {}, {0x81, 0x81, 0x81}, {0x81, 0, 0x00, 0x81}};
    auto image = Load(MakeTga(layout));
    ASSERT_TRUE(image);
    EXPECT_EQ(RowBytes(*image, 0), (Bytes{0, 0, 0x81}));
}

TEST_F(FormatTGATest, BadHeadersAreRefusedWithALogLine)
{
    struct Case
    {
        TgaLayout layout;
        const char* line;
    };
    // The second image has 65535 x 65535 = 4,294,836,225 pixels, which still fits 32 bits, but at
    // 4 bytes each it needs 17,179,344,900 bytes, which does not.
    const Case cases[] = {
        {{2, 7, 1, 1, 0, 0, 0, 0, 0, {}, {}, {0}}, "CFormatTGA::Load pixel depth 7 not supported."},
        {{2, 32, 65535, 65535, 0, 0, 0, 0, 0, {}, {}, {}},
         "CFormatTGA::Load image size 65535x65535 refused."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        LogCapture log;
        EXPECT_FALSE(Load(MakeTga(c.layout)));
        EXPECT_EQ(log.Lines(), std::vector<std::string>{c.line});
    }
}

TEST_F(FormatTGATest, CanLoadByFooterOrByName)
{
    TgaLayout layout;
    layout.pixels = {1, 2, 3};
    Bytes withFooter = MakeTga(layout);
    ByteWriter footer;
    // Two 32-bit offsets and the 18-byte signature, closing zero included, make up the 26-byte
    // footer that must end the file.
    footer.U32(0).U32(0).Raw(
        {'T', 'R', 'U', 'E', 'V', 'I', 'S', 'I', 'O', 'N', '-', 'X', 'F', 'I', 'L', 'E', '.', 0});
    withFooter.insert(withFooter.end(), footer.Get().begin(), footer.Get().end());
    struct Case
    {
        const char* file;
        Bytes content;
        bool expected;
    };
    // Either the footer or the name is enough, whatever the content: two stray bytes or an empty
    // file pass. The name test looks at the last three letters in either case and needs no dot, so
    // plain "tga" passes and "short.ga" does not. A missing file fails despite its name.
    const Case cases[] = {
        {"footer.dat", withFooter, true},
        {"plain.dat", MakeTga(layout), false},
        {"anything.TGA", {1, 2}, true},
        {"lower.tga", {}, true},
        {"tga", {}, true},
        {"short.ga", {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string path = m_folder.File(c.file);
        WriteFileBytes(path, c.content);
        EXPECT_EQ(Handler(TGA).CanLoad(path.c_str()), c.expected);
    }
    EXPECT_FALSE(Handler(TGA).CanLoad(m_folder.File("missing.tga").c_str()));
    EXPECT_FALSE(Handler(TGA).Load(m_folder.File("missing.tga").c_str()));
    // The footer does not disturb the pixels.
    auto image = Load(withFooter);
    ASSERT_TRUE(image);
    EXPECT_EQ(RowBytes(*image, 0), (Bytes{1, 2, 3}));
}

TEST_F(FormatTGATest, SaveWithMaskWritesAlphaAndLeavesTheImageAlone)
{
    auto image = PatternImage(3, 2, IF_R8G8B8);
    const Bytes before = AllRows(*image);
    ImageData mask;
    ASSERT_TRUE(mask.CreateData(3, 2, IF_A8, 0));
    // The top row of the mask gets 0xA0 to 0xA2 and the bottom row 0xA3 to 0xA5, so that each
    // alpha byte in the file tells which pixel it came from.
    for (int i = 0; i < 6; ++i)
        mask.GetData()[i] = static_cast<std::uint8_t>(0xA0 + i);
    const std::string path = m_folder.File("masked.tga");
    ASSERT_TRUE(Handler(TGA).Save(path.c_str(), image.get(), &mask));
    EXPECT_EQ(AllRows(*image), before);

    const Bytes file = ReadFileBytes(path);
    // The mask turns the 24-bit image into a 32-bit file: 6 pixels of 4 bytes after the 18-byte
    // header.
    ASSERT_EQ(file.size(), 18u + 24);
    EXPECT_EQ(file[2], 2);
    EXPECT_EQ(file[16], 32);
    EXPECT_EQ(file[17], 0);
    // Bottom row first: stored pixel 0 is image (0, 1).
    const std::uint8_t* bottom = image->GetRow(1);
    EXPECT_EQ((Bytes(file.begin() + 18, file.begin() + 22)),
              (Bytes{bottom[0], bottom[1], bottom[2], 0xA3}));
    // Skips the header, the 12 bytes of the bottom row and two pixels of the top row, then takes
    // the alpha byte: 18 + 12 + 8 + 3 = 41, the last byte of the file.
    EXPECT_EQ(file[18 + 12 + 4 * 2 + 3], 0xA2); // image (2, 0)
}

TEST_F(FormatTGATest, SaveHeaderFields)
{
    struct Case
    {
        ImageFormat format;
        unsigned imageType;
        unsigned depth;
        unsigned mapType;
        std::size_t size; // of a 2 x 1 image
    };
    const Case cases[] = {
        {IF_P8, 1, 8, 1, 18 + 768 + 2},  {IF_X1R5G5B5, 2, 16, 0, 18 + 4},
        {IF_R8G8B8, 2, 24, 0, 18 + 6},   {IF_X8R8G8B8, 2, 32, 0, 18 + 8},
        {IF_A8R8G8B8, 2, 32, 0, 18 + 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        auto image = PatternImage(2, 1, c.format);
        const std::string path = m_folder.File("h.tga");
        ASSERT_TRUE(Handler(TGA).Save(path.c_str(), image.get(), nullptr));
        const Bytes file = ReadFileBytes(path);
        ASSERT_EQ(file.size(), c.size);
        EXPECT_EQ(file[1], c.mapType);
        EXPECT_EQ(file[2], c.imageType);
        // The saver stores 256 here where MakeTga stores 0. Both load, so the reader must not
        // shift pixels by the origin.
        EXPECT_EQ(file[8] | file[9] << 8, 256); // x origin
        EXPECT_EQ(file[12] | file[13] << 8, 2);
        EXPECT_EQ(file[14] | file[15] << 8, 1);
        EXPECT_EQ(file[16], c.depth);
        EXPECT_EQ(file[17], 0);
        if (c.mapType)
        {
            // 256 entries of 24 bits account for the 768 map bytes in the expected size.
            EXPECT_EQ(file[5] | file[6] << 8, 256);
            EXPECT_EQ(file[7], 24);
        }
    }
}

TEST_F(FormatTGATest, SaveRefusesOtherFormats)
{
    for (ImageFormat format : {IF_R5G6B5, IF_A1R5G5B5, IF_A8, IF_P4})
    {
        SCOPED_TRACE(format);
        auto image = PatternImage(2, 2, format);
        const std::string path = m_folder.File("never.tga");
        EXPECT_FALSE(Handler(TGA).Save(path.c_str(), image.get(), nullptr));
        // The format is checked before the file is created, so a refusal leaves nothing on disk,
        // unlike the IGF handler.
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

TEST_F(FormatTGATest, SaveRefusesAMaskSmallerThanTheImage)
{
    auto image = PatternImage(3, 2, IF_R8G8B8);
    ImageData mask;
    // One column narrower than the image, so the last pixel of each row would have no alpha value.
    // The mask is checked before the file is created.
    mask.CreateData(2, 2, IF_A8, 0);
    LogCapture log;
    const std::string path = m_folder.File("badmask.tga");
    EXPECT_FALSE(Handler(TGA).Save(path.c_str(), image.get(), &mask));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{"CFormatTGA::Save mask 2x2 does not cover the image 3x2."});
}

TEST_F(FormatTGATest, SavedImagesLoadBackUnchanged)
{
    struct Case
    {
        ImageFormat saved;
        ImageFormat loaded;
    };
    // A 32-bit file loads with alpha whichever 32-bit format was saved, so X8R8G8B8 comes back as
    // A8R8G8B8 with the same bytes.
    const Case cases[] = {
        {IF_P8, IF_P8},
        {IF_X1R5G5B5, IF_X1R5G5B5},
        {IF_R8G8B8, IF_R8G8B8},
        {IF_X8R8G8B8, IF_A8R8G8B8},
        {IF_A8R8G8B8, IF_A8R8G8B8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.saved);
        // At 24 bits a row of 5 pixels has 15 bytes, not a multiple of four, so rows padded in the
        // file would show up as shifted pixels.
        auto image = PatternImage(5, 3, c.saved);
        const std::string path = m_folder.File("round.tga");
        ASSERT_TRUE(Handler(TGA).Save(path.c_str(), image.get(), nullptr));
        auto loaded = LoadWith(TGA, path);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->GetFormat(), c.loaded);
        EXPECT_EQ(AllRows(*loaded), AllRows(*image));
        if (image->GetPalette())
        {
            ASSERT_TRUE(loaded->GetPalette());
            EXPECT_EQ(0, std::memcmp(loaded->GetPalette()->GetEntries(),
                                     image->GetPalette()->GetEntries(), 768));
        }
    }
}

TEST_F(FormatTGATest, PaletteImageWithoutPaletteIsSavedAsGreyLevels)
{
    auto image = PatternImage(4, 1, IF_P8);
    // Without a palette the saver writes image type 3 and no colour map. The reader then supplies
    // the grey ramp, in which entry 77 is 77, so the pixel values themselves become the grey
    // levels.
    image->SetPalette(nullptr);
    const std::string path = m_folder.File("grey.tga");
    ASSERT_TRUE(Handler(TGA).Save(path.c_str(), image.get(), nullptr));
    EXPECT_EQ(ReadFileBytes(path)[2], 3);
    auto loaded = LoadWith(TGA, path);
    ASSERT_TRUE(loaded && loaded->GetPalette());
    EXPECT_EQ(AllRows(*loaded), AllRows(*image));
    EXPECT_EQ(loaded->GetPalette()->GetRed(77), 77);
}

TEST_F(FormatTGATest, ReadsFromMemory)
{
    const Bytes file = MakeTga({10, 24, 2, 1, 0, 0, 0, 0, 0, {}, {}, {0x81, 1, 2, 3}});
    CMemoryStream stream(file.data(), static_cast<unsigned>(file.size()), OPEN_READ);
    std::unique_ptr<ImageList> list(CFormatTGA::LoadFrom(stream));
    ASSERT_TRUE(list);
    EXPECT_EQ(RowBytes(*list->GetImage(0, 0), 0), (Bytes{1, 2, 3, 1, 2, 3}));
}
// Fields that claim more bytes than the file holds leave what follows them
// missing, as in a short file: a memory stream, which cannot seek past its
// end, and a file, which can, read the same.
TEST_F(FormatTGATest, FieldsReachingPastTheEndReadTheSameFromMemoryAndFromAFile)
{
    // Overwrites the id length in a finished file without adding id bytes. The file is taken by
    // value, so the change stays in the copy that is returned.
    const auto idClaiming = [](unsigned length, Bytes file)
    {
        file[0] = static_cast<std::uint8_t>(length);
        return file;
    };
    // In the first three cases the skipped field swallows the pixel bytes: an id of 200 bytes runs
    // past a 19-byte file, and a map of 100 entries claims 300 bytes where 3 are left. The pixels
    // then read as zero. In the cut palette, 10, 20, 30 form entry 0, read back as 30, 20, 10, and
    // nothing is left for the pixel. The last case is complete and shows that both streams also
    // agree on an intact file.
    ExpectSameFromMemoryAndFile(
        &CFormatTGA::LoadFrom,
        {
            {"id field past the end, 19 bytes",
             idClaiming(200, MakeTga({3, 8, 1, 1, 0, 0, 0, 0, 0, {}, {}, {0x80}})),
             {0},
             {0, 0, 0}},
            {"id field past the end before run-length data",
             idClaiming(50, MakeTga({10, 24, 1, 1, 0, 0, 0, 0, 0, {}, {}, {0x80, 1, 2, 3}})),
             {0, 0, 0},
             {}},
            {"colour map past the end in front of true-colour pixels",
             MakeTga({2, 24, 1, 1, 0, 1, 0, 100, 24, {}, {}, {1, 2, 3}}),
             {0, 0, 0},
             {}},
            {"8-bit colour map cut short",
             MakeTga({1, 8, 1, 1, 0, 1, 0, 4, 24, {}, {10, 20, 30, 40}, {}}),
             {0},
             {30, 20, 10}},
            {"whole run-length file",
             MakeTga({10, 24, 2, 1, 0, 0, 0, 0, 0, {}, {}, {0x81, 1, 2, 3}}),
             {1, 2, 3, 1, 2, 3},
             {}},
        },
        m_folder);
}
} // namespace
