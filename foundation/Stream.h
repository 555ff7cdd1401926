/*
 * Lets code such as CDataChunk read and write without knowing whether a file or a block of memory
 * lies behind the stream. A concrete stream must supply ReadBlock, the one pure virtual method;
 * the others have base versions that it may override.
 */
#pragma once
/// \file
/// The binary stream interface: block reads and writes, and on top of them
/// little-endian fixed-width values, text lines and strings. Nothing throws;
/// short reads set the end flag and read values come back as 0.

#include "foundation/TextHelpers.h"

#include "platform/Export.h"

#include <cstdint>
#include <string>

// Compare these for equality, not as bit flags: OPEN_READ_SHARED is 5, which equals OPEN_READ |
// OPEN_APPEND.
enum OpenMode
{
    OPEN_READ = 1,
    OPEN_WRITE = 2,
    OPEN_READWRITE = 3,
    OPEN_APPEND = 4,
    OPEN_READ_SHARED = 5,
};

enum SeekOrigin
{
    SEEK_FROM_START = 0,
    SEEK_FROM_CURRENT = 1,
    SEEK_FROM_END = 2,
};

class KORVEX_API CStream
{
public:
    virtual ~CStream() = default;

    // A derived class that declares its own Open overloads hides this one unless it says "using
    // CStream::Open".
    virtual bool Open(const char* name, OpenMode mode);
    virtual void Close();
    // Tells a stored 0 from a value that could not be read; CDataChunk::Read checks it after the
    // tag and length.
    virtual bool IsEOF();
    virtual bool Flush();
    virtual bool IsOpen();
    virtual std::uint64_t GetSize();

    virtual std::uint8_t ReadU8();
    virtual std::uint16_t ReadU16();
    virtual std::uint32_t ReadU32();
    virtual std::uint64_t ReadU64();
    virtual std::int32_t ReadI32();
    virtual std::int32_t ReadLong();
    virtual float ReadFloat();
    // Returns the number of bytes read, which may be less than len.
    virtual unsigned ReadBlock(void* dst, unsigned len) = 0;
    virtual bool ReadLine(WideString& out);
    virtual bool ReadLine(std::string& out);
    virtual bool ReadLine(char* buf, unsigned bufSize);
    virtual unsigned ReadString(std::string& out);
    virtual std::string ReadString();
    virtual unsigned ReadCString(char* buf, unsigned bufSize);
    virtual unsigned ReadText(std::string& out);
    virtual std::string ReadText();
    virtual unsigned ReadString(WideString& out);
    virtual WideString ReadWString();

    // Write calls return byte counts that callers can add up: CDataChunk::Write expects 2 + 4 +
    // the payload size.
    virtual unsigned WriteU8(std::uint8_t value);
    virtual unsigned WriteU16(std::uint16_t value);
    virtual unsigned WriteU32(std::uint32_t value);
    virtual unsigned WriteU64(std::uint64_t value);
    virtual unsigned WriteI32(std::int32_t value);
    virtual unsigned WriteLong(std::int32_t value);
    virtual unsigned WriteFloat(float value);
    virtual unsigned WriteBlock(const void* src, unsigned len);
    virtual unsigned WriteLine(const std::string& s);
    virtual unsigned WriteLine(const char* s);
    virtual unsigned WriteString(const std::string& s);
    virtual unsigned WriteCString(const char* s);
    virtual unsigned WriteString(const WideString& s);
    virtual unsigned WriteText(const std::string& s);

    // The result has 32 bits while Tell returns 64, so positions from 4 GiB up need Tell.
    virtual std::uint32_t Seek(std::int64_t offset, int origin);
    virtual std::uint64_t Tell();

protected:
    bool m_open = false;
    bool m_eof = false;
    // Starts at 0, which is no OpenMode value.
    int m_mode = 0;
};
