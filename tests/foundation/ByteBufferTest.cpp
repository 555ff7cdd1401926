/*
 * Checks how a byte buffer keeps its size, its capacity and its block of memory apart. The cases
 * grow and shrink buffers, then compare the contents as a whole vector and, where it matters, the
 * capacity or the block's address. Growth goes to the exact size needed, and shrinking leaves the
 * capacity alone. Each case builds its own buffers, so the cases can run in any order.
 */
#include "foundation/ByteBuffer.h"

#include "tests/support/Bytes.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ByteBuffer, SizedConstructionIsZeroAndAppendGrowsToExactSize)
{
    ByteBuffer buffer(4);
    EXPECT_EQ(BytesOf(buffer), (Bytes{0, 0, 0, 0}));
    const unsigned char two[] = {7, 8};
    buffer.Append(two, 2);
    EXPECT_EQ(buffer.GetSize(), 6u);
    EXPECT_EQ(buffer.GetCapacity(), 6u);
    EXPECT_EQ(BytesOf(buffer), (Bytes{0, 0, 0, 0, 7, 8}));

    // A null source or a zero length appends nothing, so the size stays 6 rather than going to 9.
    buffer.Append(nullptr, 3);
    buffer.Append(two, 0);
    EXPECT_EQ(buffer.GetSize(), 6u);

    ByteBuffer empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.GetData(), nullptr);
}

TEST(ByteBuffer, AppendWithinCapacityKeepsTheBlock)
{
    ByteBuffer buffer;
    buffer.Reserve(16);
    const std::uint8_t* block = buffer.GetData();
    // The two values need 8 of the 16 reserved bytes, so the block must not move. Each is stored
    // low byte first: 0x04030201 becomes 1, 2, 3, 4.
    buffer.AppendU32(0x04030201);
    buffer.AppendU32(0x08070605);
    EXPECT_EQ(buffer.GetData(), block);
    EXPECT_EQ(buffer.GetCapacity(), 16u);
    EXPECT_EQ(BytesOf(buffer), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(ByteBuffer, AppendOfItsOwnBytesSurvivesTheReallocation)
{
    ByteBuffer buffer;
    const unsigned char abc[] = {'a', 'b', 'c'};
    buffer.Append(abc, 3);
    // The capacity is exactly 3 here, so this append needs a new block while its source lies in
    // the old one. The old bytes must stay readable until they are copied.
    buffer.Append(buffer.GetData(), buffer.GetSize());
    EXPECT_EQ(BytesOf(buffer), (Bytes{'a', 'b', 'c', 'a', 'b', 'c'}));
}

TEST(ByteBuffer, ReserveReallocatesOnlyFromCapacityUpwards)
{
    ByteBuffer buffer(8);
    buffer.GetData()[0] = 42;
    buffer.Truncate(1);
    const std::uint8_t* block = buffer.GetData();
    buffer.Reserve(7);
    EXPECT_EQ(buffer.GetData(), block);
    EXPECT_EQ(buffer.GetCapacity(), 8u);

    buffer.Reserve(8);
    EXPECT_EQ(buffer.GetCapacity(), 8u);
    EXPECT_EQ(buffer.GetSize(), 1u);
    EXPECT_EQ(buffer.GetData()[0], 42);
    // The used bytes are kept and everything behind them is zero.
    buffer.Truncate(8);
    EXPECT_EQ(BytesOf(buffer), (Bytes{42, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(ByteBuffer, TruncateGrowsWithZerosAndShrinksKeepingTheFront)
{
    ByteBuffer buffer;
    const unsigned char six[] = {1, 2, 3, 4, 5, 6};
    buffer.Append(six, 6);
    // Despite its name, Truncate sets the size in either direction.
    buffer.Truncate(10);
    EXPECT_EQ(BytesOf(buffer), (Bytes{1, 2, 3, 4, 5, 6, 0, 0, 0, 0}));
    buffer.Truncate(2);
    EXPECT_EQ(BytesOf(buffer), (Bytes{1, 2}));
    EXPECT_EQ(buffer.GetCapacity(), 10u);
}

TEST(ByteBuffer, TruncateFront)
{
    const unsigned char six[] = {1, 2, 3, 4, 5, 6};
    ByteBuffer buffer;
    buffer.Append(six, 6);

    EXPECT_TRUE(buffer.TruncateFront(2));
    EXPECT_EQ(BytesOf(buffer), (Bytes{3, 4, 5, 6}));

    LogCapture log;
    // Asking for 7 bytes of 4 removes nothing at all: the call fails, logs one line and keeps the
    // contents. Removing exactly the 4 that are left is allowed.
    EXPECT_FALSE(buffer.TruncateFront(7));
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{"ByteBuffer::TruncateFront Trying to trunc 7 bytes of 4"});
    EXPECT_EQ(BytesOf(buffer), (Bytes{3, 4, 5, 6}));

    EXPECT_TRUE(buffer.TruncateFront(4));
    EXPECT_TRUE(buffer.IsEmpty());
}

TEST(ByteBuffer, CopiesAndMovesOwnTheirBytes)
{
    ByteBuffer original;
    original.Reserve(32);
    const unsigned char three[] = {9, 8, 7};
    original.Append(three, 3);

    ByteBuffer copy(original);
    // A copy takes only the 3 used bytes, not the 32 reserved ones.
    EXPECT_EQ(copy.GetCapacity(), 3u);
    EXPECT_NE(copy.GetData(), original.GetData());
    EXPECT_EQ(BytesOf(copy), BytesOf(original));

    ByteBuffer assigned;
    assigned = original;
    assigned.GetData()[0] = 1;
    EXPECT_EQ(original.GetData()[0], 9);

    ByteBuffer moved(std::move(copy));
    EXPECT_EQ(BytesOf(moved), (Bytes{9, 8, 7}));
    EXPECT_TRUE(copy.IsEmpty()); // NOLINT(bugprone-use-after-move)

    // Clear gives up the block as well, unlike a Truncate to a smaller size.
    moved.Clear();
    EXPECT_EQ(moved.GetData(), nullptr);
    EXPECT_EQ(moved.GetCapacity(), 0u);
}
