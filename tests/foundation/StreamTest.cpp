// The operations every stream inherits (values, lines, strings), exercised
// through a memory stream so that each case sees exact bytes.

#include "foundation/MemoryStream.h"

#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// A reader over a copy of the bytes.
class Reader
{
public:
    // The bytes are moved into the member before the stream opens on them, so the memory handed to
    // Open belongs to this object.
    explicit Reader(Bytes bytes) : m_bytes(std::move(bytes))
    {
        m_stream.Open(m_bytes.data(), static_cast<unsigned>(m_bytes.size()), OPEN_READ);
    }
    // Takes exactly the characters of the text; no terminator is added.
    explicit Reader(const std::string& text) : Reader(Bytes(text.begin(), text.end())) {}
    // Gives the stream itself, for functions that take a CStream reference; the arrow below serves
    // direct calls.
    CMemoryStream& operator*() { return m_stream; }
    CMemoryStream* operator->() { return &m_stream; }

private:
    // Declared before the stream, so it is built first and destroyed last, and the stream never
    // outlives its bytes.
    Bytes m_bytes;
    CMemoryStream m_stream;
};
} // namespace

// The first four values are chosen so that their bytes count from 1 to 15 in the output, which
// makes any swapped byte visible. -2 is stored as FE FF FF FF, and 1.0f, whose bits are
// 0x3F800000, as 00 00 80 3F. WriteLong stores 4 bytes whatever the size of long on the platform.
TEST(Stream, FixedWidthValuesAreLittleEndian)
{
    ByteBuffer out;
    CMemoryStream writer(out, OPEN_WRITE);
    EXPECT_EQ(writer.WriteU8(0x01), 1u);
    EXPECT_EQ(writer.WriteU16(0x0302), 2u);
    EXPECT_EQ(writer.WriteU32(0x07060504), 4u);
    EXPECT_EQ(writer.WriteU64(0x0F0E0D0C0B0A0908ull), 8u);
    EXPECT_EQ(writer.WriteI32(-2), 4u);
    EXPECT_EQ(writer.WriteLong(-3), 4u);
    EXPECT_EQ(writer.WriteFloat(1.0f), 4u);
    EXPECT_EQ(BytesOf(out),
              (Bytes{1,  2,    3,    4,    5,    6,    7,    8,    9,    10, 11, 12,   13,  14,
                     15, 0xFE, 0xFF, 0xFF, 0xFF, 0xFD, 0xFF, 0xFF, 0xFF, 0,  0,  0x80, 0x3F}));

    CMemoryStream reader(out, OPEN_READ);
    EXPECT_EQ(reader.ReadU8(), 0x01);
    EXPECT_EQ(reader.ReadU16(), 0x0302);
    EXPECT_EQ(reader.ReadU32(), 0x07060504u);
    EXPECT_EQ(reader.ReadU64(), 0x0F0E0D0C0B0A0908ull);
    EXPECT_EQ(reader.ReadI32(), -2);
    EXPECT_EQ(reader.ReadLong(), -3);
    EXPECT_EQ(reader.ReadFloat(), 1.0f);
    // All 27 bytes have been read, yet the flag stays clear until a read asks for more than there
    // is.
    EXPECT_FALSE(reader.IsEOF());
}

TEST(Stream, ShortValueReadsGiveZeroAndTheEndFlag)
{
    struct Case
    {
        const char* name;
        // Lambdas without captures convert to this plain pointer, so one loop can cover every
        // value type.
        std::uint64_t (*read)(CStream&);
    };
    const Case cases[] = {
        {"U16", [](CStream& s) -> std::uint64_t { return s.ReadU16(); }},
        {"U32", [](CStream& s) -> std::uint64_t { return s.ReadU32(); }},
        {"U64", [](CStream& s) -> std::uint64_t { return s.ReadU64(); }},
        {"I32",
         [](CStream& s) -> std::uint64_t { return static_cast<std::uint32_t>(s.ReadI32()); }},
        {"Float", [](CStream& s) -> std::uint64_t { return s.ReadFloat() == 0.0f ? 0 : 1; }},
    };
    for (const Case& c : cases)
    {
        // One byte is too few for each type in the table. The result must be 0 and not a value
        // pieced together from 0xAA, and that byte is used up: the ReadU8 further down finds
        // nothing.
        Reader reader(Bytes{0xAA});
        EXPECT_EQ(c.read(*reader), 0u) << c.name;
        EXPECT_TRUE(reader->IsEOF()) << c.name;
        // Past the end every further read stays neutral.
        EXPECT_EQ(c.read(*reader), 0u) << c.name;
        EXPECT_EQ(reader->ReadU8(), 0) << c.name;
        EXPECT_TRUE(reader->IsEOF()) << c.name;
    }
}

// A last line without a line feed still counts as a line. False means that nothing was left, which
// is how a caller tells the end from a blank line, since both leave the string empty. Old contents
// are replaced in either case.
TEST(Stream, ReadLineSplitsAtLineFeedsAndDropsCarriageReturns)
{
    Reader reader(std::string("ab\r\nc"));
    std::string line = "old";
    EXPECT_TRUE(reader->ReadLine(line));
    EXPECT_EQ(line, "ab");
    EXPECT_TRUE(reader->ReadLine(line));
    EXPECT_EQ(line, "c");
    EXPECT_FALSE(reader->ReadLine(line));
    EXPECT_EQ(line, "");

    Reader blank(std::string("\n\nx"));
    EXPECT_TRUE(blank->ReadLine(line));
    EXPECT_EQ(line, "");
    EXPECT_TRUE(blank->ReadLine(line));
    EXPECT_TRUE(blank->ReadLine(line));
    EXPECT_EQ(line, "x");
}

TEST(Stream, ReadLineOfWideUnits)
{
    // Each unit is two bytes, low byte first, so 0x3A 0x26 is 0x263A. The carriage return and line
    // feed are two-byte units as well.
    Reader reader(Bytes{'a', 0, 0x3A, 0x26, 13, 0, 10, 0, 'b', 0, 'c'});
    WideString line;
    EXPECT_TRUE(reader->ReadLine(line));
    EXPECT_EQ(line, (WideString{u'a', 0x263A}));
    // The odd byte at the end is not a unit.
    EXPECT_TRUE(reader->ReadLine(line));
    EXPECT_EQ(line, WideString{u'b'});
    EXPECT_FALSE(reader->ReadLine(line));
}

// The size includes the terminator, so 4 leaves room for three characters. The rest of a cut line
// is not skipped but comes back from the next call: "abcdef" arrives as "abc" and then "ef".
TEST(Stream, ReadLineIntoABufferCutsLongLines)
{
    Reader reader(std::string("abcdef\nxy\r\nlast"));
    char buf[8];
    EXPECT_TRUE(reader->ReadLine(buf, 4));
    EXPECT_STREQ(buf, "abc"); // the 'd' that did not fit is dropped
    EXPECT_TRUE(reader->ReadLine(buf, 4));
    EXPECT_STREQ(buf, "ef");
    EXPECT_TRUE(reader->ReadLine(buf, 8));
    EXPECT_STREQ(buf, "xy");
    EXPECT_TRUE(reader->ReadLine(buf, 8));
    EXPECT_STREQ(buf, "last");
    // At the end there is no line at all.
    EXPECT_FALSE(reader->ReadLine(buf, 8));
    EXPECT_STREQ(buf, "");

    // A buffer without room for the terminator is never written.
    Reader other(std::string("abc"));
    char untouched = 'z';
    EXPECT_FALSE(other->ReadLine(&untouched, 0));
    EXPECT_EQ(untouched, 'z');
    // With size 0 nothing is taken from the stream either, so the line can still be read.
    EXPECT_EQ(other->Tell(), 0u);
}

// The writers count the 4-byte prefix, so "hey" gives 4 + 3 = 7. For wide text the prefix holds
// units, not bytes: two units are stored as the count 2 and give 4 + 2 * 2 = 8. The reader returns
// the characters alone, 3 for "hey".
TEST(Stream, LengthPrefixedStringsRoundTrip)
{
    ByteBuffer out;
    CMemoryStream writer(out, OPEN_WRITE);
    EXPECT_EQ(writer.WriteString(std::string("hey")), 7u);
    EXPECT_EQ(writer.WriteText(std::string("")), 4u);
    EXPECT_EQ(writer.WriteString(WideString{u'h', 0x263A}), 8u);
    EXPECT_EQ(BytesOf(out),
              (Bytes{3, 0, 0, 0, 'h', 'e', 'y', 0, 0, 0, 0, 2, 0, 0, 0, 'h', 0, 0x3A, 0x26}));

    CMemoryStream reader(out, OPEN_READ);
    std::string text;
    EXPECT_EQ(reader.ReadString(text), 3u);
    EXPECT_EQ(text, "hey");
    EXPECT_EQ(reader.ReadText(), "");
    EXPECT_EQ(reader.ReadWString(), (WideString{u'h', 0x263A}));
    EXPECT_FALSE(reader.IsEOF());
}

// The stored count is only an upper limit; the result is bounded by the bytes that are there.
TEST(Stream, StringWithACountPastTheEndKeepsWhatArrived)
{
    // A corrupt count of 4 billion over three bytes.
    Reader reader(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c'});
    std::string text;
    EXPECT_EQ(reader->ReadString(text), 3u);
    EXPECT_EQ(text, "abc");
    EXPECT_TRUE(reader->IsEOF());

    // Nine units are announced but three bytes follow: one whole unit is kept and the odd byte is
    // left out of the result.
    Reader wide(Bytes{9, 0, 0, 0, 'a', 0, 'b'});
    WideString units;
    EXPECT_EQ(wide->ReadString(units), 1u);
    EXPECT_EQ(units, WideString{u'a'});
}

// The result counts what was put in the buffer, terminator included, and not what was taken from
// the stream. "cde" gives 4 although three bytes were read, and the unread f starts the next
// string. The final g has no zero byte in the data, yet it is terminated and gives 2.
TEST(Stream, ZeroTerminatedStrings)
{
    Reader reader(Bytes{'a', 'b', 0, 'c', 'd', 'e', 'f', 0, 'g'});
    char buf[4];
    EXPECT_EQ(reader->ReadCString(buf, sizeof buf), 3u);
    EXPECT_STREQ(buf, "ab");
    // Stops when the buffer is full without losing the next byte.
    EXPECT_EQ(reader->ReadCString(buf, sizeof buf), 4u);
    EXPECT_STREQ(buf, "cde");
    EXPECT_EQ(reader->ReadCString(buf, sizeof buf), 2u);
    EXPECT_STREQ(buf, "f");
    EXPECT_EQ(reader->ReadCString(buf, sizeof buf), 2u);
    EXPECT_STREQ(buf, "g");
    EXPECT_EQ(reader->ReadCString(buf, 0), 0u);

    ByteBuffer out;
    CMemoryStream writer(out, OPEN_WRITE);
    EXPECT_EQ(writer.WriteCString(""), 1u);
    // Null is written like an empty string, as a single zero byte.
    EXPECT_EQ(writer.WriteCString(nullptr), 1u);
    EXPECT_EQ(writer.WriteCString("hi"), 3u);
    EXPECT_EQ(BytesOf(out), (Bytes{0, 0, 'h', 'i', 0}));
}

TEST(Stream, WriteLineEndsWithCarriageReturnLineFeed)
{
    ByteBuffer out;
    CMemoryStream writer(out, OPEN_WRITE);
    EXPECT_EQ(writer.WriteLine("x"), 3u);
    EXPECT_EQ(writer.WriteLine(std::string()), 2u);
    EXPECT_EQ(BytesOf(out), (Bytes{120, 13, 10, 13, 10}));
}

// The stream is open for reading. Prefixes, terminators and line ends are not counted either, so 0
// tells the caller that nothing was stored.
TEST(Stream, WritesToAStreamThatCannotStoreCountNothing)
{
    Reader reader(std::string("abc"));
    EXPECT_EQ(reader->WriteCString("hello"), 0u);
    EXPECT_EQ(reader->WriteLine("x"), 0u);
    EXPECT_EQ(reader->WriteString(std::string("x")), 0u);
    EXPECT_EQ(reader->WriteU32(5), 0u);
}
