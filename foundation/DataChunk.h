#pragma once
/// \file
/// A tagged block of bytes stored as: tag (2 bytes), payload length (4), payload.

#include "foundation/ByteBuffer.h"
#include "foundation/MemoryStream.h"

#include "platform/Export.h"

#include <cstdint>

class KORVEX_API CDataChunk
{
public:
    CDataChunk() = default;
    explicit CDataChunk(std::uint16_t tag) : m_tag(tag) {}
    virtual ~CDataChunk() = default;

    std::uint16_t GetTag() const { return m_tag; }
    bool Read(CStream& stream);
    bool Write(CStream& stream) const;
    /// A reader over the payload, valid while the payload is unchanged.
    CMemoryStream OpenReader() const;

    ByteBuffer payload;

private:
    std::uint16_t m_tag = 0;
};

/// The whole file, or an empty buffer when it cannot be opened.
KORVEX_API ByteBuffer ReadFileToBuffer(const char* path);
KORVEX_API bool WriteBufferToFile(const char* path, const ByteBuffer& data);
