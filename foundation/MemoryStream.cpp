/*
 * Reads from a block of memory it does not own, or writes by appending to a ByteBuffer, depending
 * on the mode given to Open. A non-null m_source marks a reading stream: it blocks another Open
 * until Close, and Seek works only with it. Writing streams choose between their own buffer and
 * the caller's through m_outside, and their place is the end of that buffer.
 */
#include "foundation/MemoryStream.h"

#include <cstring>

CMemoryStream::CMemoryStream(ByteBuffer& buffer, OpenMode mode)
{
    Open(buffer, mode);
}

CMemoryStream::CMemoryStream(const void* data, unsigned size, OpenMode mode)
{
    Open(data, size, mode);
}

bool CMemoryStream::Open(const void* data, unsigned size, OpenMode mode)
{
    if (m_source != nullptr)
        return false;
    if (mode == OPEN_READ)
        return OpenSource(data, size, mode);
    if (mode == OPEN_WRITE)
    {
        // Writes go to our own buffer: forget any caller's buffer of an
        // earlier opening, which may be gone by now.
        m_ownBuffer.Clear();
        m_outside = nullptr;
        m_size = m_position = 0;
        m_open = true;
        m_mode = mode;
        return true;
    }
    return false;
}

bool CMemoryStream::Open(ByteBuffer& buffer, OpenMode mode)
{
    if (m_source != nullptr)
        return false;
    if (mode == OPEN_WRITE)
    {
        // The buffer keeps its bytes; writes are appended to them.
        m_outside = &buffer;
        m_size = m_position = 0;
        m_open = true;
        m_mode = mode;
        return true;
    }
    // The cast picks the const overload; without it this call would come back here without end.
    return Open(static_cast<const ByteBuffer&>(buffer), mode);
}

bool CMemoryStream::Open(const ByteBuffer& buffer, OpenMode mode)
{
    if (m_source != nullptr || (mode != OPEN_READ && mode != OPEN_READ_SHARED))
        return false;
    // An empty buffer has no bytes to read: the stream stays closed.
    return OpenSource(buffer.GetData(), buffer.GetSize(), mode);
}

// Nothing is copied, so the caller's bytes must stay in place until reading is over.
bool CMemoryStream::OpenSource(const void* data, unsigned size, OpenMode mode)
{
    if (data == nullptr)
        return false;
    m_source = static_cast<const std::uint8_t*>(data);
    m_size = size;
    m_position = 0;
    m_outside = nullptr;
    m_open = true;
    m_eof = false;
    m_mode = mode;
    return true;
}

// m_ownBuffer is left alone, so GetBuffer still returns the written bytes after closing.
void CMemoryStream::Close()
{
    m_source = nullptr;
    m_size = m_position = 0;
    m_outside = nullptr;
    m_open = false;
    m_mode = 0;
}

bool CMemoryStream::Flush()
{
    return true;
}

bool CMemoryStream::IsOpen()
{
    return m_open;
}

std::uint64_t CMemoryStream::GetSize()
{
    return m_size;
}

unsigned CMemoryStream::ReadBlock(void* dst, unsigned len)
{
    if (m_source == nullptr || !m_open || (dst == nullptr && len != 0))
    {
        m_eof = true;
        return 0;
    }
    if (m_mode != OPEN_READ && m_mode != OPEN_READ_SHARED)
        return 0;

    // Compared as what is left, so position + len cannot wrap around.
    unsigned left = m_size - m_position;
    if (len <= left)
    {
        if (len != 0)
            std::memcpy(dst, m_source + m_position, len);
        m_position += len;
        m_eof = false;
        return len;
    }
    // A short read: with size 10, position 7 and len 5, the 3 bytes left are copied, the position
    // becomes 10 and 3 is returned.
    if (left != 0)
        std::memcpy(dst, m_source + m_position, left);
    m_position = m_size;
    m_eof = true;
    return left;
}

unsigned CMemoryStream::WriteBlock(const void* src, unsigned len)
{
    if (m_mode != OPEN_WRITE || !m_open)
        return 0;
    ByteBuffer& target = m_outside != nullptr ? *m_outside : m_ownBuffer;
    unsigned before = target.GetSize();
    target.Append(src, len);
    m_size = target.GetSize();
    // Append reports nothing, so the count comes from the growth: 10 bytes becoming 14 gives 4,
    // and a refused or empty append gives 0.
    return m_size - before;
}

std::uint32_t CMemoryStream::Seek(std::int64_t offset, int origin)
{
    constexpr std::uint32_t Failed = 0xFFFFFFFFu;
    if (m_source == nullptr)
        return Failed;

    // Checked against the bounds before adding, so no offset can overflow.
    const std::int64_t size = m_size;
    std::int64_t target;
    if (origin == SEEK_FROM_END)
    {
        // Counts back from the end.
        if (offset < 0 || offset > size)
            return Failed;
        // Size 10 and offset 3 lead to position 7.
        target = size - offset;
    }
    else if (origin == SEEK_FROM_CURRENT)
    {
        const std::int64_t position = m_position;
        // Size 10 and position 4 allow offsets from -4 to 6; landing on the size itself is valid,
        // with nothing left to read.
        if (offset < -position || offset > size - position)
            return Failed;
        target = position + offset;
    }
    else
    {
        if (offset < 0 || offset > size)
            return Failed;
        target = offset;
    }
    m_position = static_cast<unsigned>(target);
    return m_position;
}

// While writing, this is the target's full size, including bytes that a caller's buffer held
// before the stream was opened on it.
std::uint64_t CMemoryStream::Tell()
{
    if (m_mode == OPEN_WRITE && m_open)
        return (m_outside != nullptr ? *m_outside : m_ownBuffer).GetSize();
    if (m_source == nullptr)
        return ~std::uint64_t{0};
    return m_position;
}
