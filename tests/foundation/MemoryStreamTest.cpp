/*
 * Drives a memory stream through its two roles: reading a fixed block, and writing at the end of a
 * caller's buffer or of one it owns. Failures show only in results, as a short or zero count,
 * SeekFailed, or a zero value with the end flag set, so the tests check nearly every call. The
 * steps of a test mostly share one stream and depend on the position or open state left by the
 * step before, so their order matters.
 */
#include "foundation/MemoryStream.h"

#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
constexpr std::uint32_t SeekFailed = 0xFFFFFFFFu;
// What Tell gives for a stream that has not been opened. It is 64 bits wide, unlike the 32-bit
// failure value of Seek.
constexpr std::uint64_t NoPosition = ~std::uint64_t{0};
const unsigned char Five[] = {1, 2, 3, 4, 5};

} // namespace

TEST(MemoryStream, ReadsAndSeeksWithinTheBlock)
{
    CMemoryStream stream(Five, sizeof Five, OPEN_READ);
    ASSERT_TRUE(stream.IsOpen());
    EXPECT_EQ(stream.GetSize(), 5u);

    unsigned char out[8] = {};
    // Asking for 8 of 5 bytes delivers the 5 there are and sets the end flag.
    EXPECT_EQ(stream.ReadBlock(out, 8), 5u);
    EXPECT_TRUE(stream.IsEOF());
    EXPECT_EQ(std::memcmp(out, Five, 5), 0);
    EXPECT_EQ(stream.ReadBlock(out, 1), 0u);

    struct Case
    {
        std::int64_t offset;
        int origin;
        std::uint32_t expected;
    };
    // From the end, offsets count backwards: 2 from the end of 5 bytes is position 3, and a
    // negative offset fails. The rows run on one stream, so the relative ones build on each other:
    // 1, then +2 gives 3, then -3 gives 0, then -1 fails. The two extreme offsets would overflow a
    // plain signed sum or difference.
    const Case cases[] = {
        {2, SEEK_FROM_END, 3},
        {0, SEEK_FROM_END, 5},
        {5, SEEK_FROM_END, 0},
        {6, SEEK_FROM_END, SeekFailed},
        {-1, SEEK_FROM_END, SeekFailed},
        {6, SEEK_FROM_START, SeekFailed},
        {-1, SEEK_FROM_START, SeekFailed},
        {5, SEEK_FROM_START, 5},
        {1, SEEK_FROM_START, 1},
        {2, SEEK_FROM_CURRENT, 3},
        {-3, SEEK_FROM_CURRENT, 0},
        {-1, SEEK_FROM_CURRENT, SeekFailed},
        {INT64_MAX, SEEK_FROM_CURRENT, SeekFailed},
        {INT64_MIN, SEEK_FROM_END, SeekFailed},
    };
    for (const Case& c : cases)
    {
        std::uint64_t before = stream.Tell();
        EXPECT_EQ(stream.Seek(c.offset, c.origin), c.expected) << c.offset << " from " << c.origin;
        // A refused seek must leave the position where it was.
        EXPECT_EQ(stream.Tell(), c.expected == SeekFailed ? before : c.expected);
    }

    // A successful read clears the end flag.
    stream.Seek(3, SEEK_FROM_START);
    EXPECT_EQ(stream.ReadU8(), 4);
    EXPECT_FALSE(stream.IsEOF());
}

// In 32-bit arithmetic 2 + 0xFFFFFFFF is 1, which would look like a position inside the block. The
// length has to be limited to the 3 bytes that remain.
TEST(MemoryStream, AHugeReadLengthCannotWrapPastTheEnd)
{
    CMemoryStream stream(Five, sizeof Five, OPEN_READ);
    stream.Seek(2, SEEK_FROM_START);
    unsigned char out[5] = {};
    EXPECT_EQ(stream.ReadBlock(out, 0xFFFFFFFFu), 3u);
    EXPECT_TRUE(stream.IsEOF());
    EXPECT_EQ(out[0], 3);
}

// Opening for writing keeps the 3 bytes already in the buffer, so the position starts at 3 and the
// value 0x0201 lands behind them, low byte first.
TEST(MemoryStream, WritingIntoACallersBufferAppends)
{
    ByteBuffer target;
    const unsigned char three[] = {7, 8, 9};
    target.Append(three, 3);

    CMemoryStream stream(target, OPEN_WRITE);
    ASSERT_TRUE(stream.IsOpen());
    EXPECT_EQ(stream.Tell(), 3u);
    EXPECT_EQ(stream.WriteU16(0x0201), 2u);
    EXPECT_EQ(BytesOf(target), (Bytes{7, 8, 9, 1, 2}));
    EXPECT_EQ(stream.Tell(), 5u);
    // Nothing to read or seek while writing.
    EXPECT_EQ(stream.Seek(0, SEEK_FROM_START), SeekFailed);
    EXPECT_EQ(stream.ReadU8(), 0);
    EXPECT_TRUE(stream.IsEOF());
}

// A null source of length 0 opened for writing selects the stream's own buffer. Its contents
// outlive Close, while later writes store nothing and return 0.
TEST(MemoryStream, WritingIntoItsOwnBuffer)
{
    CMemoryStream stream;
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(stream.WriteU8(1), 0u);
    ASSERT_TRUE(stream.Open(nullptr, 0, OPEN_WRITE));
    EXPECT_EQ(stream.WriteBlock("abc", 3), 3u);
    EXPECT_EQ(stream.GetSize(), 3u);
    EXPECT_EQ(stream.Tell(), 3u);
    EXPECT_TRUE(stream.Flush());
    stream.Close();
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(BytesOf(stream.GetBuffer()), (Bytes{'a', 'b', 'c'}));
    EXPECT_EQ(stream.WriteU8(1), 0u);
}

// The caller's buffer dies at the inner brace. If the second opening still used it, the write
// would touch a destroyed object; instead the own buffer holds just the new byte 2.
TEST(MemoryStream, ALaterOpeningNeverWritesIntoAnEarlierCallersBuffer)
{
    CMemoryStream stream;
    {
        ByteBuffer gone;
        stream.Open(gone, OPEN_WRITE);
        stream.WriteU8(1);
        stream.Close();
    }
    ASSERT_TRUE(stream.Open(nullptr, 0, OPEN_WRITE));
    EXPECT_EQ(stream.WriteU8(2), 1u);
    EXPECT_EQ(BytesOf(stream.GetBuffer()), Bytes{2});
}

TEST(MemoryStream, OpeningRules)
{
    CMemoryStream stream;
    EXPECT_FALSE(stream.Open(nullptr, 4, OPEN_READ));
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(stream.Tell(), NoPosition);
    // Raw memory is read in mode 1 only; a shared read is for buffers.
    for (OpenMode mode : {OPEN_READWRITE, OPEN_APPEND, OPEN_READ_SHARED, OpenMode(0), OpenMode(6)})
    {
        EXPECT_FALSE(stream.Open(Five, 5, mode)) << mode;
        EXPECT_FALSE(stream.IsOpen()) << mode;
    }

    ASSERT_TRUE(stream.Open(Five, 5, OPEN_READ));
    EXPECT_TRUE(stream.IsOpen());
    // A second opening is refused while a source is set.
    ByteBuffer other(2);
    EXPECT_FALSE(stream.Open(Five, 5, OPEN_READ));
    EXPECT_FALSE(stream.Open(other, OPEN_WRITE));
    EXPECT_FALSE(stream.Open(static_cast<const ByteBuffer&>(other), OPEN_READ));
    // A reading stream stores nothing.
    EXPECT_EQ(stream.WriteU8(1), 0u);

    stream.Close();
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(stream.GetSize(), 0u);
    EXPECT_EQ(stream.Seek(0, SEEK_FROM_START), SeekFailed);
    EXPECT_EQ(stream.ReadU8(), 0);
    EXPECT_TRUE(stream.IsEOF());

    // Reading a ByteBuffer; an empty one has nothing to open.
    ByteBuffer empty;
    EXPECT_FALSE(stream.Open(empty, OPEN_READ));
    const ByteBuffer& constant = other;
    // A const buffer cannot be a write target. The refusal leaves the stream closed, so the next
    // opening succeeds.
    EXPECT_FALSE(stream.Open(constant, OPEN_WRITE));
    ASSERT_TRUE(stream.Open(constant, OPEN_READ));
    // The two bytes of the buffer are zero, and a short read would also give 0, so the clear end
    // flag is what proves a real read. Reading exactly up to the end does not set it.
    EXPECT_EQ(stream.ReadU16(), 0);
    EXPECT_FALSE(stream.IsEOF());
    stream.Close();
    ASSERT_TRUE(stream.Open(constant, OPEN_READ_SHARED));
    EXPECT_EQ(stream.GetSize(), 2u);
}
