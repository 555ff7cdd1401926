#include "foundation/DataChunk.h"

#include "foundation/FileStream.h"

#include <algorithm>
#include <climits>

namespace
{
// Payloads up to this size are read in one go; larger ones grow with the
// bytes that actually arrive, so a corrupt length cannot make us allocate
// gigabytes for a file of a few bytes.
constexpr unsigned DirectReadLimit = 1u << 20;
} // namespace

bool CDataChunk::Read(CStream& stream)
{
    payload.Clear();
    m_tag = stream.ReadU16();
    std::uint32_t length = stream.ReadU32();
    if (stream.IsEOF())
        return false;

    if (length <= DirectReadLimit)
    {
        payload.Truncate(length);
        unsigned got = length != 0 ? stream.ReadBlock(payload.GetData(), length) : 0;
        // A payload cut short is a damaged chunk: keep what arrived, report failure.
        payload.Truncate(got);
        return got == length;
    }

    unsigned got = 0;
    while (got < length)
    {
        unsigned piece = std::min(length - got, DirectReadLimit);
        if (payload.GetCapacity() - got < piece)
            payload.Reserve(
                std::min<std::uint64_t>(std::max<std::uint64_t>(2ull * got, got + piece), length));
        payload.Truncate(got + piece);
        unsigned read = stream.ReadBlock(payload.GetData() + got, piece);
        got += read;
        if (read < piece)
            break;
    }
    payload.Truncate(got);
    return got == length;
}

bool CDataChunk::Write(CStream& stream) const
{
    unsigned written = stream.WriteU16(m_tag);
    written += stream.WriteU32(payload.GetSize());
    if (!payload.IsEmpty())
        written += stream.WriteBlock(payload.GetData(), payload.GetSize());
    // A stream that took fewer bytes than the chunk holds has not stored it.
    return written == 6u + payload.GetSize();
}

CMemoryStream CDataChunk::OpenReader() const
{
    return CMemoryStream(payload.GetData(), payload.GetSize(), OPEN_READ);
}

ByteBuffer ReadFileToBuffer(const char* path)
{
    CFileStream file;
    if (!file.Open(path, OPEN_READ_SHARED))
        return ByteBuffer();
    std::uint64_t size = file.GetSize();
    // A ByteBuffer cannot hold 4 GiB or more.
    if (size >= UINT_MAX)
        return ByteBuffer();
    ByteBuffer data(static_cast<unsigned>(size));
    unsigned got = size != 0 ? file.ReadBlock(data.GetData(), data.GetSize()) : 0;
    file.Close();
    // A file that shrank while we read it ends where its bytes end.
    data.Truncate(got);
    return data;
}

bool WriteBufferToFile(const char* path, const ByteBuffer& data)
{
    CFileStream file;
    if (!file.Open(path, OPEN_WRITE))
        return false;
    unsigned written = data.IsEmpty() ? 0 : file.WriteBlock(data.GetData(), data.GetSize());
    file.Close();
    return written == data.GetSize();
}
