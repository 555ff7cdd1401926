/*
 * Builds the typed reads and writes of CStream on two calls, ReadBlock and WriteBlock, that a
 * derived class supplies. Numbers pass through a small byte buffer that fixes their byte order;
 * lines and strings are read unit by unit through the number calls and written as whole blocks.
 * The reading loops read first and ask IsEOF afterwards, so a derived stream has to raise the end
 * flag when a read comes up short, not when it hands out the last byte. Writes return the sum of
 * the byte counts that WriteBlock reports.
 */
#include "foundation/Stream.h"

#include <cstring>

namespace
{
// Reads `width` little-endian bytes; 0 unless every byte arrived.
std::uint64_t ReadLittleEndian(CStream& stream, unsigned width)
{
    // The buffer holds 8 bytes, so width must not be larger.
    std::uint8_t bytes[8] = {};
    // A partial value is thrown away whole: with 3 of 4 bytes the result is 0, which looks like a
    // stored zero, so a caller that must tell them apart asks IsEOF.
    if (stream.ReadBlock(bytes, width) != width)
        return 0;
    std::uint64_t value = 0;
    // The highest byte is stored last, so the loop runs backwards: bytes 34 12 give 0x12 first,
    // then 0x1200 | 0x34 = 0x1234. Testing before decrementing lets the unsigned index reach 0 and
    // still stop.
    for (unsigned i = width; i-- > 0;)
        value = (value << 8) | bytes[i];
    return value;
}

unsigned WriteLittleEndian(CStream& stream, std::uint64_t value, unsigned width)
{
    std::uint8_t bytes[8];
    // Shifting takes the low byte first on any machine: 0x1234 with width 2 goes out as 34 12.
    for (unsigned i = 0; i < width; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    return stream.WriteBlock(bytes, width);
}
} // namespace

bool CStream::Open(const char* /*name*/, OpenMode /*mode*/)
{
    return false;
}

void CStream::Close()
{
    // Only the open flag changes; m_eof and m_mode keep their values.
    m_open = false;
}

bool CStream::IsEOF()
{
    return m_eof;
}

bool CStream::Flush()
{
    return false;
}

bool CStream::IsOpen()
{
    return false;
}

std::uint64_t CStream::GetSize()
{
    return 0;
}

std::uint8_t CStream::ReadU8()
{
    return static_cast<std::uint8_t>(ReadLittleEndian(*this, 1));
}

std::uint16_t CStream::ReadU16()
{
    return static_cast<std::uint16_t>(ReadLittleEndian(*this, 2));
}

std::uint32_t CStream::ReadU32()
{
    return static_cast<std::uint32_t>(ReadLittleEndian(*this, 4));
}

std::uint64_t CStream::ReadU64()
{
    return ReadLittleEndian(*this, 8);
}

std::int32_t CStream::ReadI32()
{
    // Goes through the virtual ReadU32, so a stream that overrides it also changes this call,
    // ReadLong and ReadFloat.
    return static_cast<std::int32_t>(ReadU32());
}

std::int32_t CStream::ReadLong()
{
    return static_cast<std::int32_t>(ReadU32());
}

float CStream::ReadFloat()
{
    std::uint32_t bits = ReadU32();
    float value;
    // Copies the bit pattern; a plain cast would convert the integer's value instead.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Ends a line at unit 10 and drops 13 wherever it stands, so "ab", 13, 10 yields "ab". An empty
// line returns true with empty text. A last line without a line feed still counts; false means
// that the end came with nothing collected.
bool CStream::ReadLine(WideString& out)
{
    out.clear();
    for (;;)
    {
        WCHAR unit = ReadU16();
        // A failed read returns 0, so the end must be checked before the unit is used, or a zero
        // would be appended.
        if (IsEOF())
            break;
        if (unit == 10)
            return true;
        if (unit != 13)
            out += unit;
    }
    return !out.empty();
}

bool CStream::ReadLine(std::string& out)
{
    out.clear();
    for (;;)
    {
        std::uint8_t byte = ReadU8();
        if (IsEOF())
            break;
        if (byte == 10)
            return true;
        if (byte != 13)
            out += static_cast<char>(byte);
    }
    return !out.empty();
}

bool CStream::ReadLine(char* buf, unsigned bufSize)
{
    // Without room for the terminating zero there is nothing we may store.
    if (buf == nullptr || bufSize == 0)
        return false;

    std::uint8_t byte = ReadU8();
    if (IsEOF())
    {
        // Nothing was left to read: no line, rather than an empty one.
        buf[0] = '\0';
        return false;
    }
    // With bufSize 4 and the line "abcdef", a, b and c are stored, d is read and dropped, and the
    // next call starts at e.
    unsigned stored = 0;
    for (;;)
    {
        // A line longer than the buffer is cut; the byte that did not fit is dropped.
        if (stored + 1 >= bufSize || byte == 10)
            break;
        if (byte != 13)
            buf[stored++] = static_cast<char>(byte);
        byte = ReadU8();
        if (IsEOF())
            break;
    }
    buf[stored] = '\0';
    return true;
}

unsigned CStream::ReadString(std::string& out)
{
    out.clear();
    // The count comes from the data: bytes are appended only as they arrive,
    // so a corrupt count cannot make us allocate for bytes that are not there.
    std::uint32_t count = ReadU32();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::uint8_t byte = ReadU8();
        // If the count says 5 and 3 bytes arrive, out keeps those 3 and the result is 3; the four
        // count bytes are not included.
        if (IsEOF())
            break;
        out += static_cast<char>(byte);
    }
    return static_cast<unsigned>(out.size());
}

std::string CStream::ReadString()
{
    std::string out;
    ReadString(out);
    return out;
}

unsigned CStream::ReadCString(char* buf, unsigned bufSize)
{
    if (buf == nullptr || bufSize == 0)
        return 0;
    unsigned stored = 0;
    // The room is checked before reading, so no byte is lost when the buffer fills: with bufSize 4
    // and "abcdef", d is the next byte read. The result counts the terminating zero, here 4, and
    // is 0 only when there is no buffer.
    while (stored + 1 < bufSize)
    {
        std::uint8_t byte = ReadU8();
        if (IsEOF() || byte == 0)
            break;
        buf[stored++] = static_cast<char>(byte);
    }
    buf[stored] = '\0';
    return stored + 1;
}

unsigned CStream::ReadText(std::string& out)
{
    return ReadString(out);
}

std::string CStream::ReadText()
{
    return ReadString();
}

unsigned CStream::ReadString(WideString& out)
{
    out.clear();
    // The count is in 16-bit units, not bytes, and so is the result.
    std::uint32_t count = ReadU32();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        WCHAR unit = ReadU16();
        if (IsEOF())
            break;
        out += unit;
    }
    return static_cast<unsigned>(out.size());
}

WideString CStream::ReadWString()
{
    WideString out;
    ReadString(out);
    return out;
}

unsigned CStream::WriteU8(std::uint8_t value)
{
    return WriteLittleEndian(*this, value, 1);
}

unsigned CStream::WriteU16(std::uint16_t value)
{
    return WriteLittleEndian(*this, value, 2);
}

unsigned CStream::WriteU32(std::uint32_t value)
{
    return WriteLittleEndian(*this, value, 4);
}

unsigned CStream::WriteU64(std::uint64_t value)
{
    return WriteLittleEndian(*this, value, 8);
}

unsigned CStream::WriteI32(std::int32_t value)
{
    return WriteU32(static_cast<std::uint32_t>(value));
}

unsigned CStream::WriteLong(std::int32_t value)
{
    return WriteU32(static_cast<std::uint32_t>(value));
}

unsigned CStream::WriteFloat(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return WriteU32(bits);
}

unsigned CStream::WriteBlock(const void* /*src*/, unsigned /*len*/)
{
    // A stream that supplies only ReadBlock thus accepts no data, and its typed writes report 0.
    return 0;
}

unsigned CStream::WriteLine(const std::string& s)
{
    unsigned count = WriteBlock(s.data(), static_cast<unsigned>(s.size()));
    // Low byte first, this value goes out as 0D 0A, a carriage return and a line feed.
    return count + WriteU16(0x0A0D);
}

unsigned CStream::WriteLine(const char* s)
{
    return WriteLine(std::string(s != nullptr ? s : ""));
}

unsigned CStream::WriteString(const std::string& s)
{
    // The count is written in a statement of its own because the operands of + may be evaluated in
    // either order, which could put the text before its length.
    unsigned count = WriteU32(static_cast<std::uint32_t>(s.size()));
    return count + WriteBlock(s.data(), static_cast<unsigned>(s.size()));
}

unsigned CStream::WriteCString(const char* s)
{
    unsigned count = 0;
    // Null is written like an empty string: just the zero byte.
    if (s != nullptr && s[0] != '\0')
        count = WriteBlock(s, static_cast<unsigned>(std::strlen(s)));
    return count + WriteU8(0);
}

unsigned CStream::WriteString(const WideString& s)
{
    // The count is in units: "AB" is written as 02 00 00 00 41 00 42 00, 8 bytes in all.
    unsigned count = WriteU32(static_cast<std::uint32_t>(s.size()));
    // Units are stored little-endian whatever the machine's order.
    std::string bytes;
    bytes.reserve(s.size() * 2);
    for (WCHAR unit : s)
    {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return count + WriteBlock(bytes.data(), static_cast<unsigned>(bytes.size()));
}

unsigned CStream::WriteText(const std::string& s)
{
    return WriteString(s);
}

std::uint32_t CStream::Seek(std::int64_t /*offset*/, int /*origin*/)
{
    return 0;
}

std::uint64_t CStream::Tell()
{
    return 0;
}
