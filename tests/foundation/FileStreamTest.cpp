/*
 * Runs CFileStream against real files in a temporary folder and checks that the caller sees one
 * consistent position while the stream itself reads 256 bytes ahead. The files filled by Counting
 * hold at each offset that offset modulo 256, so a byte read back tells where it came from. Tests
 * that inspect a written file from outside end the stream's scope first, then load the file with
 * ReadFileBytes. The rest covers the end flag, the open modes, wide names and offsets that need
 * more than 32 bits.
 */
#include "foundation/FileStream.h"
#include "foundation/TextHelpers.h"

#include "platform/Files.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{
// Seek answers with the low 32 bits of the new position, and with this value when the move is
// refused.
constexpr std::uint32_t SeekFailed = 0xFFFFFFFFu;

// Where the system's file pointer stands, which the read-ahead runs ahead of.
DWORD SystemPosition(CFileStream& stream)
{
    // Moving by zero from the current place only reports it. The high half is not asked for, so
    // the answer holds just the low 32 bits.
    return SetFilePointer(stream.GetHandle(), 0, nullptr, FILE_CURRENT);
}

class FileStreamTest : public testing::Test
{
protected:
    // A file of Counting(count) bytes.
    std::string CountingFile(std::size_t count)
    {
        // The bytes repeat after 256: offset 255 holds 255, offset 256 holds 0 again and offset
        // 990 holds 222.
        return folder.Write("data.bin", Counting(count));
    }

    TempFolder folder;
};
} // namespace

TEST_F(FileStreamTest, SmallReadsComeFromTheReadAhead)
{
    // 300 bytes are more than one read-ahead of 256, so the 65th value, at offset 256, needs a
    // refill.
    Bytes bytes(300);
    for (std::size_t i = 0; i < bytes.size(); i += 4)
    {
        // All four bytes of a value are equal, so the check does not depend on byte order, while a
        // read that starts off a four-byte boundary would mix two neighbours.
        std::uint32_t value = static_cast<std::uint32_t>(i / 4 * 0x01010101u);
        std::memcpy(&bytes[i], &value, 4);
    }
    CFileStream stream(folder.Write("values.bin", bytes).c_str(), OPEN_READ);
    ASSERT_TRUE(stream.IsOpen());
    for (std::uint32_t i = 0; i < 75; ++i)
    {
        ASSERT_EQ(stream.ReadU32(), i * 0x01010101u) << i;
        // Value 74 takes the last four bytes, and even then the end flag stays down: reaching the
        // end is not enough, a read has to come up short.
        ASSERT_FALSE(stream.IsEOF()) << i;
    }
    // A read with nothing left gives 0, which is also a legal value, so only IsEOF tells the two
    // apart. The position stays at the file's size.
    EXPECT_EQ(stream.ReadU32(), 0u);
    EXPECT_TRUE(stream.IsEOF());
    EXPECT_EQ(stream.Tell(), 300u);
}

TEST_F(FileStreamTest, BlockReadsDeliverTheFileInOrder)
{
    const Bytes expected = Counting(1500);
    std::string path = CountingFile(1500);

    struct Case
    {
        // Lengths of consecutive reads on one stream. Each row adds up to at most 1500, so every
        // read must be delivered in full.
        std::vector<unsigned> lengths;
    };
    // The 256 rows end exactly where a read-ahead does, and 1500 takes the whole file in one call
    // without raising the end flag.
    const Case cases[] = {
        {{1000}},                 // straight into the destination
        {{10, 1000}},             // the read-ahead first, then the rest
        {{10, 200, 100, 3, 900}}, // refills in between
        {{256, 256, 1}},
        {{1500}},
    };
    for (const Case& c : cases)
    {
        CFileStream stream(path.c_str(), OPEN_READ);
        Bytes got;
        for (unsigned length : c.lengths)
        {
            Bytes part(length);
            ASSERT_EQ(stream.ReadBlock(part.data(), length), length);
            got.insert(got.end(), part.begin(), part.end());
        }
        EXPECT_FALSE(stream.IsEOF());
        // Only as much as was read is compared; the third row, for example, stops after 1213
        // bytes.
        EXPECT_TRUE(std::equal(got.begin(), got.end(), expected.begin())) << got.size();
        EXPECT_EQ(stream.Tell(), got.size());
    }
}

TEST_F(FileStreamTest, ReadsPastTheEndAreShortAndSetTheEndFlag)
{
    std::string path = CountingFile(300);
    struct Case
    {
        // The first read always fits and must leave the end flag down, also when it asks for 0
        // bytes or ends exactly at 300. The second asks for more than is left.
        unsigned first;
        unsigned second;
        unsigned expectedSecond;
    };
    // With 290 bytes consumed, a request for 20 finds 10. With 100 consumed, 156 are still
    // buffered and the refill brings the last 44, together 200.
    const Case cases[] = {
        {0, 400, 300},   // a large read runs out
        {290, 20, 10},   // a refill runs out
        {100, 250, 200}, // buffered bytes plus a short refill
        {300, 1, 0},     {300, 1000, 0},
    };
    for (const Case& c : cases)
    {
        CFileStream stream(path.c_str(), OPEN_READ);
        Bytes out(1000);
        EXPECT_EQ(stream.ReadBlock(out.data(), c.first), c.first);
        EXPECT_FALSE(stream.IsEOF());
        EXPECT_EQ(stream.ReadBlock(out.data(), c.second), c.expectedSecond) << c.first;
        EXPECT_TRUE(stream.IsEOF()) << c.first;
        EXPECT_EQ(stream.Tell(), 300u);
        if (c.expectedSecond != 0)
        {
            // The second read starts at offset c.first, so its first byte is that number modulo
            // 256: 290 gives 34. When nothing was delivered, out[0] still holds a byte of the
            // first read, hence the condition.
            EXPECT_EQ(out[0], static_cast<unsigned char>(c.first));
        }
    }
}

TEST_F(FileStreamTest, TellIsTheUsersPositionNotTheSystems)
{
    CFileStream stream(CountingFile(1000).c_str(), OPEN_READ);
    unsigned char out[10];
    stream.ReadBlock(out, 10);
    EXPECT_EQ(stream.Tell(), 10u);
    // The request for 10 bytes made the stream fetch 256, so the two positions differ by 246.
    EXPECT_EQ(SystemPosition(stream), 256u);

    // Asking for the position costs nothing and keeps the read-ahead.
    EXPECT_EQ(stream.Seek(0, SEEK_FROM_CURRENT), 10u);
    EXPECT_EQ(SystemPosition(stream), 256u);
    EXPECT_EQ(stream.ReadU8(), 10);

    // Any other seek empties it.
    EXPECT_EQ(stream.Seek(4, SEEK_FROM_CURRENT), 15u);
    // The user stood at 11 after the ReadU8, so 4 further on is 15. Counting from the system's
    // pointer at 256 would have given 260.
    EXPECT_EQ(SystemPosition(stream), 15u);
    EXPECT_EQ(stream.ReadU8(), 15);
    EXPECT_EQ(stream.Seek(-10, SEEK_FROM_END), 990u);
    EXPECT_EQ(stream.ReadU8(), static_cast<unsigned char>(990));
    EXPECT_EQ(stream.Seek(3, SEEK_FROM_START), 3u);
    EXPECT_EQ(stream.ReadU8(), 3);

    // A place before the start is refused and the position kept.
    EXPECT_EQ(stream.Seek(-10, SEEK_FROM_CURRENT), SeekFailed);
    // 2000 back from the end of a 1000-byte file would be -1000. The user still stands at 4, just
    // behind the byte read at 3.
    EXPECT_EQ(stream.Seek(-2000, SEEK_FROM_END), SeekFailed);
    EXPECT_EQ(stream.Tell(), 4u);
    EXPECT_EQ(stream.ReadU8(), 4);
}

TEST_F(FileStreamTest, WritingAfterReadingWritesWhereTheUserStands)
{
    std::string path = CountingFile(100);
    {
        CFileStream stream(path.c_str(), OPEN_READWRITE);
        unsigned char out[10];
        ASSERT_EQ(stream.ReadBlock(out, 10), 10u);
        // The read of 10 has pulled in all 100 bytes, so the system's pointer is at the end. The
        // stream has to bring it back to 10 before writing, or the four bytes would land behind
        // the old content.
        EXPECT_EQ(stream.WriteU32(0xAAAAAAAA), 4u);
        EXPECT_EQ(stream.Tell(), 14u);
        EXPECT_EQ(stream.ReadU8(), 14);
    }
    Bytes expected = Counting(100);
    // Only offsets 10 to 13 may differ; the bytes on both sides must have kept their counting
    // values.
    std::fill(expected.begin() + 10, expected.begin() + 14, 0xAA);
    EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST_F(FileStreamTest, AppendStartsAtTheEnd)
{
    std::string path = CountingFile(100);
    {
        CFileStream stream(path.c_str(), OPEN_APPEND);
        ASSERT_TRUE(stream.IsOpen());
        // The position counts from the start of the file, not from where appending began.
        EXPECT_EQ(stream.Tell(), 100u);
        EXPECT_EQ(stream.WriteU8(0xEE), 1u);
        // Appending reads nothing.
        EXPECT_EQ(stream.ReadU8(), 0);
        EXPECT_TRUE(stream.IsEOF());
    }
    Bytes content = ReadFileBytes(path);
    ASSERT_EQ(content.size(), 101u);
    EXPECT_EQ(content[100], 0xEE);

    // A missing file is created.
    CFileStream fresh(folder.File("new.bin").c_str(), OPEN_APPEND);
    EXPECT_TRUE(fresh.IsOpen());
    EXPECT_EQ(fresh.Tell(), 0u);
}

TEST_F(FileStreamTest, WriteCreatesOrTruncates)
{
    std::string path = CountingFile(100);
    {
        CFileStream stream(path.c_str(), OPEN_WRITE);
        ASSERT_TRUE(stream.IsOpen());
        // The 100 old bytes are gone as soon as the file is opened, before anything is written.
        EXPECT_EQ(stream.GetSize(), 0u);
        // The count includes the line end that WriteLine adds: two letters plus carriage return
        // and line feed make 4.
        EXPECT_EQ(stream.WriteLine("ok"), 4u);
        EXPECT_TRUE(stream.Flush());
        EXPECT_EQ(stream.GetSize(), 4u);
        EXPECT_EQ(stream.ReadU8(), 0);
        EXPECT_TRUE(stream.IsEOF());
    }
    EXPECT_EQ(ReadFileBytes(path), (Bytes{'o', 'k', 13, 10}));
}

TEST_F(FileStreamTest, OpeningRulesAndAClosedStream)
{
    std::string path = CountingFile(10);
    CFileStream stream;
    EXPECT_FALSE(stream.IsOpen());
    // All 64 bits set means no position, since 0 is a valid one.
    EXPECT_EQ(stream.Tell(), ~std::uint64_t{0});
    EXPECT_EQ(stream.Seek(0, SEEK_FROM_START), SeekFailed);
    EXPECT_FALSE(stream.Flush());
    EXPECT_EQ(stream.GetSize(), 0u);
    EXPECT_EQ(stream.ReadU8(), 0);
    EXPECT_TRUE(stream.IsEOF());

    EXPECT_FALSE(stream.Open(folder.File("missing.bin").c_str(), OPEN_READ));
    EXPECT_FALSE(stream.Open(folder.File("missing.bin").c_str(), OPEN_READWRITE));
    // The file exists, so these two are refused for the mode value alone.
    EXPECT_FALSE(stream.Open(path.c_str(), static_cast<OpenMode>(0)));
    EXPECT_FALSE(stream.Open(path.c_str(), static_cast<OpenMode>(6)));
    EXPECT_FALSE(stream.Open(folder.Path().c_str(), OPEN_READ)); // a folder is not a file

    ASSERT_TRUE(stream.Open(path.c_str(), OPEN_READ_SHARED));
    // A fresh file is not at its end, whatever the stream read before.
    EXPECT_FALSE(stream.IsEOF());
    EXPECT_EQ(stream.GetSize(), 10u);
    // A second opening leaves the first file open.
    EXPECT_FALSE(stream.Open(path.c_str(), OPEN_READ));
    // The first byte of a counting file is 0, the same as a failed read gives.
    EXPECT_EQ(stream.ReadU8(), 0);
    // Reading streams write nothing.
    CFileStream reader(path.c_str(), OPEN_READ);
    EXPECT_EQ(reader.WriteU8(1), 0u);

    stream.Close();
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(stream.GetHandle(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(stream.Tell(), ~std::uint64_t{0});
    ASSERT_TRUE(stream.Open(path.c_str(), OPEN_READ));
    EXPECT_EQ(stream.ReadU8(), 0);
    // The position of 1 shows that the 0 was really read after the reopening.
    EXPECT_EQ(stream.Tell(), 1u);
}

TEST_F(FileStreamTest, WideNamesAndBackslashes)
{
    std::filesystem::create_directories(folder.Path() / "sub");
    // "h\u00E9\u263A.bin": a name beyond Latin-1, which only a wide name can give.
    std::ofstream(folder.Path() / std::filesystem::u8path("sub/h\xC3\xA9\xE2\x98\xBA.bin"),
                  std::ios::binary)
        << '\x01';
    folder.Write("sub/plain.bin", {2});

    // Both kinds of separator are mixed on purpose. The byte E9 widens to U+00E9, but U+263A has
    // no narrow form here and is appended as a wide character.
    WideString full = NarrowToWide(folder.Path().string() + "/sub\\h\xE9");
    full += static_cast<WCHAR>(0x263A);
    full += NarrowToWide(".bin");
    CFileStream stream;
    ASSERT_TRUE(stream.Open(full.c_str(), OPEN_READ));
    EXPECT_EQ(stream.ReadU8(), 1);

    CFileStream shared;
    EXPECT_FALSE(shared.Open(full.c_str(), OPEN_READ_SHARED)); // not a wide mode

    CFileStream narrow((folder.Path().string() + "\\sub\\plain.bin").c_str(), OPEN_READ);
    ASSERT_TRUE(narrow.IsOpen());
    EXPECT_EQ(narrow.ReadU8(), 2);
}

TEST_F(FileStreamTest, PositionsPastFourGigabytes)
{
    // A sparse file: no disk space is used for the hole.
    std::string path = folder.File("large.bin");
    const std::uint64_t size = (std::uint64_t{1} << 32) + 100;
    {
        // resize_file needs an existing file, so an empty one is made first.
        std::ofstream create(path, std::ios::binary);
    }
    std::error_code error;
    std::filesystem::resize_file(path, size, error);
    if (error)
        GTEST_SKIP() << "no sparse files here: " << error.message();

    CFileStream stream(path.c_str(), OPEN_READWRITE);
    ASSERT_TRUE(stream.IsOpen());
    EXPECT_EQ(stream.GetSize(), size);
    // The target is 2^32 + 96. Its low half, 96, is all the return value can carry, so Tell is
    // needed for the full position.
    EXPECT_EQ(stream.Seek(-4, SEEK_FROM_END), 96u); // the low 32 bits
    EXPECT_EQ(stream.Tell(), size - 4);
    EXPECT_EQ(stream.WriteU32(0x11223344), 4u);
    EXPECT_EQ(stream.Seek(static_cast<std::int64_t>(size) - 4, SEEK_FROM_START), 96u);
    EXPECT_EQ(stream.ReadU32(), 0x11223344u);
    // The read left the position at the end, 2^32 + 100. Three gigabytes back is 2^30 + 100, a
    // distance that does not fit a signed 32-bit number.
    EXPECT_EQ(stream.Seek(-(std::int64_t{3} << 30), SEEK_FROM_CURRENT), (1u << 30) + 100u);
    EXPECT_EQ(stream.Tell(), (std::uint64_t{1} << 30) + 100);
}
