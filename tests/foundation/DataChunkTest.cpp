/*
 * Checks the stored form of a tagged chunk and the helpers that read and write whole files. Chunks
 * are written through a memory stream into a buffer and read back through a second stream on the
 * same bytes. The stored form is a 2-byte tag, a 4-byte payload length and the payload, with both
 * numbers low byte first. Damaged input must make the read fail, yet leave in the payload whatever
 * bytes did arrive.
 */
#include "foundation/DataChunk.h"

#include "tests/support/Bytes.h"

#include "foundation/FileStream.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

TEST(DataChunk, StoredFormRoundTrips)
{
    CDataChunk chunk(7);
    const unsigned char payload[] = {'a', 'b', 'c'};
    chunk.payload.Append(payload, 3);

    ByteBuffer stored;
    CMemoryStream writer(stored, OPEN_WRITE);
    EXPECT_TRUE(chunk.Write(writer));
    EXPECT_EQ(BytesOf(stored), (Bytes{7, 0, 3, 0, 0, 0, 'a', 'b', 'c'}));

    CMemoryStream reader(stored, OPEN_READ);
    CDataChunk back;
    ASSERT_TRUE(back.Read(reader));
    EXPECT_EQ(back.GetTag(), 7);
    EXPECT_EQ(BytesOf(back.payload), (Bytes{'a', 'b', 'c'}));

    CMemoryStream payloadReader = back.OpenReader();
    // The bytes 'a' (0x61) and 'b' (0x62) read low byte first give 0x6261.
    EXPECT_EQ(payloadReader.ReadU16(), 0x6261);
    EXPECT_EQ(payloadReader.ReadU8(), 'c');
    // All 3 bytes are used up, but the end flag is set only by a read that comes up short.
    EXPECT_FALSE(payloadReader.IsEOF());
}

TEST(DataChunk, EmptyPayload)
{
    ByteBuffer stored;
    CMemoryStream writer(stored, OPEN_WRITE);
    EXPECT_TRUE(CDataChunk(0x1234).Write(writer));
    EXPECT_EQ(BytesOf(stored), (Bytes{0x34, 0x12, 0, 0, 0, 0}));

    CMemoryStream reader(stored, OPEN_READ);
    CDataChunk back;
    EXPECT_TRUE(back.Read(reader));
    EXPECT_EQ(back.GetTag(), 0x1234);
    EXPECT_TRUE(back.payload.IsEmpty());
    // With no payload there is nothing to read, and the reader comes back closed; callers must
    // expect that for a valid chunk too.
    EXPECT_FALSE(back.OpenReader().IsOpen());
}

TEST(DataChunk, DamagedChunksReadAsFailures)
{
    struct Case
    {
        const char* what;
        Bytes stored;
        Bytes payload;
    };
    // The length field is not to be believed before the bytes are there. In "large length" it
    // reads 0x00200000, 2 MiB, with a single byte behind it: the read fails and the payload is
    // that one byte.
    const Case cases[] = {
        {"no bytes", {}, {}},
        {"half a header", {7, 0, 3}, {}},
        {"short payload", {7, 0, 3, 0, 0, 0, 'a'}, {'a'}},
        // A length of 4 GiB in a 9-byte file must not allocate 4 GiB.
        {"absurd length", {7, 0, 0xF0, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c'}, {'a', 'b', 'c'}},
        {"large length", {7, 0, 0, 0, 0x20, 0, 'x'}, {'x'}},
    };
    for (const Case& c : cases)
    {
        CMemoryStream reader(c.stored.data(), static_cast<unsigned>(c.stored.size()), OPEN_READ);
        CDataChunk chunk;
        chunk.payload.AppendU32(99); // any earlier payload goes
        EXPECT_FALSE(chunk.Read(reader)) << c.what;
        EXPECT_EQ(BytesOf(chunk.payload), c.payload) << c.what;
    }
}

TEST(DataChunk, LargePayloadsArriveWhole)
{
    CDataChunk chunk(3);
    // 3 MiB, so the payload is longer than any length the damaged cases could deliver.
    Bytes bytes = Counting(3 << 20);
    chunk.payload.Append(bytes.data(), static_cast<unsigned>(bytes.size()));
    ByteBuffer stored;
    CMemoryStream writer(stored, OPEN_WRITE);
    ASSERT_TRUE(chunk.Write(writer));

    CMemoryStream reader(stored, OPEN_READ);
    CDataChunk back;
    ASSERT_TRUE(back.Read(reader));
    EXPECT_EQ(BytesOf(back.payload), bytes);
}

TEST(DataChunk, WholeFileHelpers)
{
    TempFolder folder;
    ByteBuffer data;
    Bytes bytes = Counting(1000);
    data.Append(bytes.data(), 1000);

    std::string path = folder.File("whole.bin");
    EXPECT_TRUE(WriteBufferToFile(path.c_str(), data));
    EXPECT_EQ(ReadFileBytes(path), bytes);
    EXPECT_EQ(BytesOf(ReadFileToBuffer(path.c_str())), bytes);

    // Writing again replaces the file; an empty buffer makes an empty file.
    EXPECT_TRUE(WriteBufferToFile(path.c_str(), ByteBuffer()));
    EXPECT_TRUE(ReadFileBytes(path).empty());
    EXPECT_TRUE(ReadFileToBuffer(path.c_str()).IsEmpty());

    // A missing file gives the same empty buffer as an empty file, so the result alone does not
    // tell them apart.
    EXPECT_TRUE(ReadFileToBuffer(folder.File("missing").c_str()).IsEmpty());
    // Missing parent folders are not created; the write fails.
    EXPECT_FALSE(WriteBufferToFile(folder.File("no/such/folder.bin").c_str(), data));
}
