#pragma once
/// \file
/// A stream over a block of memory (reading) or into a ByteBuffer (writing):
/// its own, or a caller's, to which writes are appended.

#include "foundation/ByteBuffer.h"
#include "foundation/Stream.h"

#include "platform/Export.h"

class KORVEX_API CMemoryStream : public CStream
{
public:
    CMemoryStream() = default;
    CMemoryStream(ByteBuffer& buffer, OpenMode mode);
    CMemoryStream(const void* data, unsigned size, OpenMode mode);
    CMemoryStream(const CMemoryStream&) = delete;
    CMemoryStream& operator=(const CMemoryStream&) = delete;

    using CStream::Open;
    void Close() override;
    bool Flush() override;
    bool IsOpen() override;
    std::uint64_t GetSize() override;
    unsigned ReadBlock(void* dst, unsigned len) override;
    unsigned WriteBlock(const void* src, unsigned len) override;
    std::uint32_t Seek(std::int64_t offset, int origin) override;
    std::uint64_t Tell() override;

    /// Reads the buffer's bytes (OPEN_READ), or appends to the buffer
    /// (OPEN_WRITE); false for other modes or while a source is set.
    virtual bool Open(ByteBuffer& buffer, OpenMode mode);
    /// Reads the buffer's bytes: OPEN_READ or OPEN_READ_SHARED only.
    virtual bool Open(const ByteBuffer& buffer, OpenMode mode);
    /// Reads size bytes at data (OPEN_READ), or writes into the stream's own
    /// buffer (OPEN_WRITE); false for every other mode.
    virtual bool Open(const void* data, unsigned size, OpenMode mode);

    /// The bytes written so far when no outside buffer was given.
    const ByteBuffer& GetBuffer() const { return m_ownBuffer; }

private:
    /// Starts reading size bytes at data; false without data.
    bool OpenSource(const void* data, unsigned size, OpenMode mode);

    const std::uint8_t* m_source = nullptr;
    unsigned m_size = 0;
    unsigned m_position = 0;
    ByteBuffer m_ownBuffer;
    ByteBuffer* m_outside = nullptr;
};
