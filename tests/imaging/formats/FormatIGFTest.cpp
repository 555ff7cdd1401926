/*
 * Pins down how IGF images are recognised, read and written, as still images and as animations.
 * Input files are built byte by byte from a 14-byte header, pixels and an optional colour table,
 * then written to the test's own folder and loaded through the registered handler; the memory
 * tests hand a stream to the static reader instead. The save tests go the other way and check the
 * raw bytes on disk, the reloaded image or both. Log lines are compared exactly, so changing a
 * message fails here too.
 */
#include "imaging/formats/FormatIGF.h"

#include "foundation/MemoryStream.h"
#include "tests/imaging/formats/FormatTestSupport.h"
#include "tests/support/LogCapture.h"

namespace
{
constexpr const char* IGF = "IGF Image";

// Yields 14 little-endian bytes: kind at offset 0, bits at 1, width at 6, height at 8, and two
// fixed 32-bit values in between and at the end. SaveLayoutAndRoundTrip compares saved headers
// with this result, so the writer must produce those two values as well.
Bytes IgfHeader(unsigned kind, unsigned bits, unsigned width, unsigned height)
{
    return ByteWriter().U8(kind).U8(bits).U32(1).U16(width).U16(height).U32(0).Get();
}

class FormatIGFTest : public FormatFileTest
{
protected:
    FormatIGFTest() : FormatFileTest(IGF, "in.igf") {}
};

TEST_F(FormatIGFTest, ReadsEachKindAndDepth)
{
    Bytes table(768);
    // The cast wraps at 256, so colour k holds 3k, 3k+1 and 3k+2 modulo 256. Colour 1 is therefore
    // 3, 4, 5, and the last byte of colour 255 is 767 % 256 = 255.
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<std::uint8_t>(i);
    struct Case
    {
        const char* name;
        Bytes file;
        ImageFormat format;
        Bytes pixels;
        bool palette;
    };
    // Pixels follow the header directly. In kinds 6 and 7 one more byte separates them from the
    // 768-byte table; in kind 5 a 32-bit length, here 3, announces the extension. The short file
    // supplies 2 of the 6 bytes that two 24-bit pixels need, and the other 4 must read as zero.
    const Case cases[] = {
        {"kind 1, 24 bits",
         ByteWriter().Raw(IgfHeader(1, 24, 2, 1)).Raw({1, 2, 3, 4, 5, 6}).Get(),
         IF_R8G8B8,
         {1, 2, 3, 4, 5, 6},
         false},
        {"kind 1, 8 bits has no palette",
         ByteWriter().Raw(IgfHeader(1, 8, 2, 1)).Raw({7, 8}).Get(),
         IF_P8,
         {7, 8},
         false},
        {"kind 5 skips its extension",
         ByteWriter().Raw(IgfHeader(5, 8, 1, 1)).Raw({7}).U32(3).Raw({1, 2, 3}).Get(),
         IF_P8,
         {7},
         false},
        {"kind 6 reads the table",
         ByteWriter().Raw(IgfHeader(6, 8, 1, 1)).Raw({7, 0}).Raw(table).Get(),
         IF_P8,
         {7},
         true},
        {"kind 7 reads the table",
         ByteWriter().Raw(IgfHeader(7, 8, 1, 1)).Raw({7, 0}).Raw(table).Get(),
         IF_P8,
         {7},
         true},
        {"15 bits",
         ByteWriter().Raw(IgfHeader(1, 15, 1, 1)).Raw({1, 2}).Get(),
         IF_X1R5G5B5,
         {1, 2},
         false},
        {"16 bits",
         ByteWriter().Raw(IgfHeader(1, 16, 1, 1)).Raw({1, 2}).Get(),
         IF_R5G6B5,
         {1, 2},
         false},
        {"32 bits",
         ByteWriter().Raw(IgfHeader(1, 32, 1, 1)).Raw({1, 2, 3, 4}).Get(),
         IF_X8R8G8B8,
         {1, 2, 3, 4},
         false},
        {"short file leaves zeros",
         ByteWriter().Raw(IgfHeader(1, 24, 2, 1)).Raw({1, 2}).Get(),
         IF_R8G8B8,
         {1, 2, 0, 0, 0, 0},
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto image = Load(c.file);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->GetFormat(), c.format);
        EXPECT_EQ(AllRows(*image), c.pixels);
        ASSERT_EQ(image->GetPalette() != nullptr, c.palette);
        if (c.palette)
        {
            EXPECT_EQ(image->GetPalette()->GetRed(1), 3);
            EXPECT_EQ(image->GetPalette()->GetGreen(1), 4);
            EXPECT_EQ(image->GetPalette()->GetBlue(255), 767 % 256);
        }
    }
}

TEST_F(FormatIGFTest, UnknownKindOrBitsGiveAnEmptyImage)
{
    // The first file has an unknown kind and stops after 4 header bytes; the second has a full
    // header with an unknown bit depth. Both give an image object without format or data rather
    // than null.
    for (const Bytes& file : {Bytes{2, 24, 0, 0}, IgfHeader(1, 12, 3, 3)})
    {
        auto image = Load(file);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->GetFormat(), IF_NONE);
        EXPECT_EQ(image->GetDataSize(), 0);
    }
}

TEST_F(FormatIGFTest, LoadWantsTheIgfEnding)
{
    const Bytes file = ByteWriter().Raw(IgfHeader(1, 8, 1, 1)).Raw({5}).Get();
    EXPECT_TRUE(Load(file, "upper.IGF"));
    EXPECT_TRUE(Load(file, "mixed.iGf"));
    const std::string other = m_folder.File("same.dat");
    WriteFileBytes(other, file);
    // CanLoad judges the content and accepts the .dat name, while Load refuses the same path for
    // its ending, so a yes from CanLoad does not promise a successful Load.
    EXPECT_TRUE(Handler(IGF).CanLoad(other.c_str()));
    EXPECT_FALSE(Handler(IGF).Load(other.c_str()));
    EXPECT_FALSE(Handler(IGF).Load(m_folder.File("missing.igf").c_str()));
}

TEST_F(FormatIGFTest, CanLoadChecksTheKindByte)
{
    struct Case
    {
        unsigned kind;
        bool expected;
    };
    // Kind 8 is the first byte of the animations that SaveList writes, and CanLoad turns it down
    // like the unknown kinds.
    for (const Case& c : {Case{1, true}, Case{5, true}, Case{6, true}, Case{7, true},
                          Case{0, false}, Case{2, false}, Case{8, false}})
    {
        const std::string path = m_folder.File("k.igf");
        WriteFileBytes(path, {static_cast<std::uint8_t>(c.kind)});
        EXPECT_EQ(Handler(IGF).CanLoad(path.c_str()), c.expected) << c.kind;
    }
    EXPECT_FALSE(Handler(IGF).CanLoad(m_folder.File("missing.igf").c_str()));
}

TEST_F(FormatIGFTest, AbsurdSizeIsRefusedWithALogLine)
{
    LogCapture log;
    // 60000 x 60000 pixels of 4 bytes come to 14,400,000,000 bytes, more than 32 bits can count.
    // The file holds nothing but the header, so the refusal rests on the claimed size.
    EXPECT_FALSE(Load(IgfHeader(1, 32, 60000, 60000)));
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{"CFormatIGF::Load image size 60000x60000 refused."});
}

TEST_F(FormatIGFTest, SaveLayoutAndRoundTrip)
{
    struct Case
    {
        ImageFormat saved;
        unsigned bits;
        ImageFormat loaded;
    };
    const Case cases[] = {
        {IF_P8, 8, IF_P8},
        {IF_X1R5G5B5, 15, IF_X1R5G5B5},
        {IF_R5G6B5, 16, IF_R5G6B5},
        {IF_R8G8B8, 24, IF_R8G8B8},
        {IF_X8R8G8B8, 32, IF_X8R8G8B8},
        // The file cannot tell alpha from padding: the bytes survive, the meaning does not.
        {IF_A8R8G8B8, 32, IF_X8R8G8B8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.saved);
        auto image = PatternImage(3, 2, c.saved);
        const std::string path = m_folder.File("round.igf");
        ASSERT_TRUE(Handler(IGF).Save(path.c_str(), image.get(), nullptr));
        const Bytes file = ReadFileBytes(path);
        const bool palette = c.saved == IF_P8;
        const std::size_t pixels = static_cast<std::size_t>(image->GetDataSize());
        // With 6 pixel bytes a palette file is 14 + 6 + 1 + 768 = 789 bytes long: header, pixels,
        // separator, table. Asserting the length first keeps the ranges and indexes below inside
        // the vector.
        ASSERT_EQ(file.size(), 14 + pixels + (palette ? 1 + 768 : 0));
        EXPECT_EQ((Bytes(file.begin(), file.begin() + 14)),
                  IgfHeader(palette ? 6 : 1, c.bits, 3, 2));
        auto loaded = LoadWith(IGF, path);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->GetFormat(), c.loaded);
        EXPECT_EQ(AllRows(*loaded), AllRows(*image));
        if (palette)
        {
            EXPECT_EQ(file[14 + pixels], 0);
            ASSERT_TRUE(loaded->GetPalette());
            EXPECT_EQ(0, std::memcmp(loaded->GetPalette()->GetEntries(),
                                     image->GetPalette()->GetEntries(), 768));
        }
    }
}

TEST_F(FormatIGFTest, SaveOfAnUnsupportedFormatLeavesAnEmptyFile)
{
    auto image = PatternImage(2, 2, IF_A1R5G5B5);
    const std::string path = m_folder.File("a1.igf");
    EXPECT_FALSE(Handler(IGF).CanSave(image.get()));
    EXPECT_FALSE(Handler(IGF).Save(path.c_str(), image.get(), nullptr));
    // The file is created before the format is turned down, so a false result still leaves a
    // zero-length file behind.
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST_F(FormatIGFTest, SaveWritesTightRowsFromAPaddedImage)
{
    ImageData image;
    // A row holds 6 bytes but occupies 8. Writing the buffer as one block would put the 2 padding
    // bytes between the rows and shift the second row, 11 to 16, out of place.
    ASSERT_TRUE(image.CreateData(2, 2, IF_R8G8B8, 8));
    for (int y = 0; y < 2; ++y)
        for (int i = 0; i < 6; ++i)
            image.GetRow(y)[i] = static_cast<std::uint8_t>(10 * y + i + 1);
    const std::string path = m_folder.File("padded.igf");
    ASSERT_TRUE(Handler(IGF).Save(path.c_str(), &image, nullptr));
    auto loaded = LoadWith(IGF, path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(AllRows(*loaded), AllRows(image));
}

TEST_F(FormatIGFTest, SaveListWritesOneFrameAsIgfAndMoreAsAnimation)
{
    CImageFormat& igf = Handler(IGF);
    EXPECT_FALSE(igf.CanSaveList(nullptr));
    ImageList empty;
    EXPECT_TRUE(igf.CanSaveList(&empty));
    EXPECT_FALSE(igf.SaveList(nullptr, &empty));
    EXPECT_FALSE(igf.SaveList(m_folder.File("x.igf").c_str(), nullptr));

    ImageList one;
    one.AddFrame(PatternImage(2, 1, IF_R8G8B8).release(), nullptr);
    const std::string single = m_folder.File("one.igf");
    ASSERT_TRUE(igf.SaveList(single.c_str(), &one));
    EXPECT_EQ(ReadFileBytes(single).size(), 14u + 6);

    ImageList two;
    two.AddFrame(PatternImage(2, 2, IF_R8G8B8).release(), nullptr)->SetDelay(100);
    two.AddFrame(PatternImage(2, 2, IF_R8G8B8, 50).release(), nullptr)->SetDelay(250);
    const std::string anim = m_folder.File("two.igf");
    ASSERT_TRUE(igf.SaveList(anim.c_str(), &two));
    const Bytes file = ReadFileBytes(anim);
    // Ten header bytes, then for each frame 16 bytes of its own and 2 x 2 x 3 = 12 pixel bytes: 10
    // + 2 * 28 = 66. The second frame thus starts at offset 38 and its pixels at 54.
    ASSERT_EQ(file.size(), 10u + 2 * (16 + 12));
    EXPECT_EQ(file[0], 8);
    EXPECT_EQ(file[1], 24);
    EXPECT_EQ(file[2], 2); // frames
    EXPECT_EQ(file[6], 3); // kind
    // Each frame begins with its delay as a float, a thousandth of the value given to SetDelay:
    // 250 becomes 0.25. memcpy is used because offset 38 need not be aligned for a float.
    float delay = 0;
    std::memcpy(&delay, &file[10 + 28], 4);
    EXPECT_FLOAT_EQ(delay, 0.25f);
    EXPECT_EQ((Bytes(file.begin() + 10 + 28 + 16, file.end())), AllRows(*two.GetImage(1, 0)));

    ASSERT_TRUE(igf.SaveList(m_folder.File("none.igf").c_str(), &empty));
    EXPECT_EQ(ReadFileBytes(m_folder.File("none.igf")), (Bytes{8, 0, 0, 0, 0, 0, 3, 0, 0, 0}));
}

TEST_F(FormatIGFTest, SaveListReportsAFailedAnimation)
{
    // Two frames are needed to reach the animation path, since a single one is saved as a still
    // image. Both log lines must appear in this order, and just the first ends in a newline.
    ImageList two;
    two.AddFrame(PatternImage(1, 1, IF_R8G8B8).release(), nullptr);
    two.AddFrame(PatternImage(1, 1, IF_A4R4G4B4).release(), nullptr);
    const std::string path = m_folder.File("no/such/folder/a.igf");
    LogCapture log;
    EXPECT_FALSE(Handler(IGF).SaveList(path.c_str(), &two));
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"Cannot create image from ImageData Format 9\n",
                                        "Fehler: Animation.Save Could'nt save " + path + "."}));
}

TEST_F(FormatIGFTest, ReadsFromMemoryIncludingTheTable)
{
    Bytes table(768, 0);
    table[3] = 44;
    const Bytes file = ByteWriter().Raw(IgfHeader(6, 8, 1, 1)).Raw({1, 0}).Raw(table).Get();
    CMemoryStream stream(file.data(), static_cast<unsigned>(file.size()), OPEN_READ);
    std::unique_ptr<ImageList> list(CFormatIGF::LoadFrom(stream));
    ASSERT_TRUE(list && list->GetImage(0, 0) && list->GetImage(0, 0)->GetPalette());
    EXPECT_EQ(list->GetImage(0, 0)->GetPalette()->GetRed(1), 44);
}
// A file that ends inside its pixels or its table, or whose extension block
// claims more than it holds, reads the same from memory as from a file (whose
// table is read through its handle): what it lacks stays zero.
TEST_F(FormatIGFTest, FilesCutShortReadTheSameFromMemoryAndFromAFile)
{
    // In the second case the bytes after the separator fill colour 0 with 1, 2, 3 and the red of
    // colour 1 with 4. In the third the pixels come before the extension, so its claimed 1000
    // bytes cost the image nothing; the empty colour list means no palette bytes are expected.
    ExpectSameFromMemoryAndFile(
        &CFormatIGF::LoadFrom,
        {
            {"kind 6 cut inside its pixels",
             ByteWriter().Raw(IgfHeader(6, 8, 2, 1)).Raw({7}).Get(),
             {7, 0},
             {0, 0, 0, 0, 0, 0}},
            {"kind 6 with its table cut short",
             ByteWriter().Raw(IgfHeader(6, 8, 2, 1)).Raw({7, 8, 0, 1, 2, 3, 4}).Get(),
             {7, 8},
             {1, 2, 3, 4, 0, 0}},
            {"kind 5 with an extension longer than the file",
             ByteWriter().Raw(IgfHeader(5, 24, 1, 1)).Raw({1, 2, 3}).U32(1000).Get(),
             {1, 2, 3},
             {}},
        },
        m_folder);
}
} // namespace
