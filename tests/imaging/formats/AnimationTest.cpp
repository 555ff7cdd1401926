/*
 * Checks how an image record is filled, either blank through Create or by copying an ImageData,
 * and how an Animation writes its records to disk. The expected file is a 10-byte header followed
 * by one record per frame: 16 bytes of frame header, then the pixel rows without padding. The save
 * test reads the file back as raw bytes and compares fixed offsets, so a change in field order or
 * width fails here. Failures are judged by the return value and the exact log line.
 */
#include "imaging/formats/Animation.h"

#include "platform/Files.h"
#include "tests/imaging/formats/FormatTestSupport.h"
#include "tests/support/LogCapture.h"

namespace
{
TEST(ImageRecordTest, PitchFollowsBitsPerPixel)
{
    struct Case
    {
        int bits;
        unsigned pitch; // of a 5-pixel row
    };
    // Rows are rounded up to whole bytes and no further: 5 pixels of 4 bits are 20 bits, so 3
    // bytes, and 24 bits give 15 bytes, not 16. A depth of 15 takes two bytes per pixel, like 16.
    for (const Case& c : {Case{1, 1}, Case{4, 3}, Case{8, 5}, Case{15, 10}, Case{16, 10},
                          Case{24, 15}, Case{32, 20}})
    {
        Image image;
        EXPECT_EQ(image.Create(5, 2, c.bits, 7, 9), 1);
        EXPECT_EQ(image.GetPitch(), c.pitch) << c.bits;
        EXPECT_EQ(image.GetValueA(), 7u);
        EXPECT_EQ(image.GetValueB(), 9u);
        const std::uint8_t* data = image.GetData();
        EXPECT_TRUE(std::all_of(data, data + c.pitch * 2, [](std::uint8_t b) { return b == 0; }));
    }
}

TEST(ImageRecordTest, CreateFromImageDataCopiesPixelsAndBits)
{
    struct Case
    {
        ImageFormat format;
        int bits;
    };
    for (const Case& c : {Case{IF_X1R5G5B5, 15}, Case{IF_R5G6B5, 16}, Case{IF_P8, 8},
                          Case{IF_P4, 4}, Case{IF_A8R8G8B8, 32}, Case{IF_R8G8B8, 24}})
    {
        SCOPED_TRACE(c.format);
        auto source = PatternImage(3, 2, c.format);
        Image image;
        ASSERT_TRUE(image.CreateFromImageData(source.get()));
        EXPECT_EQ(image.GetBitsPerPixel(), c.bits);
        EXPECT_EQ(image.GetWidth(), 3);
        EXPECT_EQ(image.GetHeight(), 2);
        EXPECT_EQ(Bytes(image.GetData(), image.GetData() + image.GetPitch() * 2), AllRows(*source));
    }
}

TEST(ImageRecordTest, UnsupportedSourcesLogAndLeaveTheRecordEmpty)
{
    ImageData none;
    ImageData a4;
    a4.CreateData(2, 2, IF_A4R4G4B4, 0);
    struct Case
    {
        const ImageData* source;
        const char* line;
    };
    for (const Case& c : {Case{&none, "Cannot create image from ImageData Format 0\n"},
                          Case{&a4, "Cannot create image from ImageData Format 9\n"},
                          Case{nullptr, "Cannot create image from ImageData Format 0\n"}})
    {
        Image image;
        // Gives the record content first, so that the checks below prove a failed copy clears it
        // instead of leaving the old 4x4 pixels.
        image.Create(4, 4, 8, 0, 0);
        LogCapture log;
        EXPECT_FALSE(image.CreateFromImageData(c.source));
        EXPECT_EQ(log.Lines(), std::vector<std::string>{c.line});
        EXPECT_EQ(image.GetData(), nullptr);
        EXPECT_EQ(image.GetWidth(), 0);
        EXPECT_EQ(image.GetBitsPerPixel(), 0);
    }
}

TEST(ImageRecordTest, SaveAtAnInvalidHandleLogs)
{
    Image image;
    image.Create(1, 1, 8, 0, 0);
    LogCapture log;
    EXPECT_EQ(image.SaveAt(INVALID_HANDLE_VALUE), 0);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Fehler: Image.SaveAt Could'nt save Image."});
}

TEST(AnimationTest, SaveWritesHeaderAndFrameRecords)
{
    TempFolder folder;
    Animation animation(3);
    EXPECT_FALSE(animation.AddFrame(nullptr, 1.0f));
    EXPECT_EQ(animation.GetFrameCount(), 0u);
    auto first = PatternImage(2, 2, IF_R8G8B8);
    for (float delay : {0.1f, 0.25f})
    {
        Image* image = new Image;
        image->CreateFromImageData(first.get());
        ASSERT_TRUE(animation.AddFrame(image, delay));
    }
    // A second Create value shows in the record; give the last frame one.
    Image* extra = new Image;
    extra->Create(1, 1, 24, 0, 0x01020304);
    ASSERT_TRUE(animation.AddFrame(extra, 2.0f));

    const std::string path = folder.File("anim.dat");
    ASSERT_TRUE(animation.Save(path.c_str()));
    const Bytes file = ReadFileBytes(path);
    // Two records carry 2x2 pixels of 24 bits, 12 bytes each, and one carries a single pixel: 10 +
    // 56 + 19 = 85 bytes.
    ASSERT_EQ(file.size(), 10u + 2 * (16 + 12) + (16 + 3));
    // The depth sits at byte 1, the frame count at byte 2 and the constructor's kind at byte 6,
    // the last two 32-bit little-endian and both 3 here.
    EXPECT_EQ((Bytes(file.begin(), file.begin() + 10)), (Bytes{8, 24, 3, 0, 0, 0, 3, 0, 0, 0}));
    float delay = 0;
    std::memcpy(&delay, &file[10], 4);
    EXPECT_FLOAT_EQ(delay, 0.1f);
    EXPECT_EQ((Bytes(file.begin() + 14, file.begin() + 26)),
              (Bytes{0, 0, 0, 0, 2, 0, 2, 0, 0, 0, 0, 0}));
    EXPECT_EQ((Bytes(file.begin() + 26, file.begin() + 38)), AllRows(*first));
    // The third record starts at 66; its bytes 8 to 15 hold width, height and Create's last
    // argument, low byte first.
    const std::size_t last = 10 + 2 * 28;
    EXPECT_EQ((Bytes(file.begin() + last + 8, file.begin() + last + 16)),
              (Bytes{1, 0, 1, 0, 4, 3, 2, 1}));

    animation.Clear();
    EXPECT_EQ(animation.GetFrameCount(), 0u);
    EXPECT_EQ(animation.GetKind(), 0);
}

TEST(AnimationTest, SaveToAnUnwritablePathLogs)
{
    TempFolder folder;
    Animation animation(3);
    const std::string path = folder.File("missing/anim.dat");
    LogCapture log;
    EXPECT_FALSE(animation.Save(path.c_str()));
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{"Fehler: Animation.Save Could'nt save " + path + "."});
}
} // namespace
