/*
 * Owns one heap block and tracks how many of its bytes are in use and how many it has room for.
 * Append and Truncate enlarge the block when a request does not fit, while shrinking leaves it
 * allocated for reuse. Growing replaces the block, so a pointer obtained from GetData must be
 * fetched again afterwards.
 */
#include "foundation/ByteBuffer.h"

#include "foundation/Log.h"

#include <climits>
#include <cstring>
#include <utility>

namespace
{
// A block of n bytes, all zero; null for n == 0.
std::uint8_t* NewBlock(unsigned n)
{
    return n != 0 ? new std::uint8_t[n]() : nullptr;
}
} // namespace

ByteBuffer::ByteBuffer(unsigned size) : m_data(NewBlock(size)), m_size(size), m_capacity(size) {}

ByteBuffer::ByteBuffer(const ByteBuffer& other)
    : m_data(NewBlock(other.m_size)), m_size(other.m_size), m_capacity(other.m_size)
{
    if (m_size != 0)
        std::memcpy(m_data, other.m_data, m_size);
}

ByteBuffer& ByteBuffer::operator=(const ByteBuffer& other)
{
    if (this != &other)
    {
        // The copy is complete before the old block is touched, so an allocation that throws
        // leaves this buffer as it was.
        ByteBuffer copy(other);
        *this = std::move(copy);
    }
    return *this;
}

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0))
{
}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept
{
    if (this != &other)
    {
        delete[] m_data;
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

ByteBuffer::~ByteBuffer()
{
    delete[] m_data;
}

void ByteBuffer::Append(const void* src, unsigned len)
{
    if (src == nullptr || len == 0)
        return;
    // A size past 4 GiB cannot be represented; refuse rather than wrap.
    if (len > UINT_MAX - m_size)
        return;
    if (m_capacity - m_size < len)
    {
        unsigned newSize = m_size + len;
        auto* block = new std::uint8_t[newSize];
        if (m_size != 0)
            std::memcpy(block, m_data, m_size);
        // src may point into our own block, so copy it before freeing.
        std::memcpy(block + m_size, src, len);
        delete[] m_data;
        m_data = block;
        m_size = m_capacity = newSize;
        return;
    }
    // The bytes fit in the spare capacity; memmove lets src overlap the destination.
    std::memmove(m_data + m_size, src, len);
    m_size += len;
}

void ByteBuffer::AppendU32(std::uint32_t value)
{
    // Low byte first, whatever the machine's own order: 0x11223344 is appended as 44 33 22 11.
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    Append(bytes, sizeof bytes);
}

void ByteBuffer::Reserve(unsigned n)
{
    if (n < m_capacity || n == 0)
        return;
    std::uint8_t* block = NewBlock(n);
    if (m_size != 0)
        std::memcpy(block, m_data, m_size);
    delete[] m_data;
    m_data = block;
    m_capacity = n;
}

// Sets the size in either direction: growing goes through Reserve, while shrinking changes only
// the count, so 300 bytes cut to 0 keep their capacity.
void ByteBuffer::Truncate(unsigned n)
{
    if (n > m_size)
        Reserve(n);
    m_size = n;
}

bool ByteBuffer::TruncateFront(unsigned n)
{
    if (n > m_size)
    {
        LogMessage("ByteBuffer::TruncateFront Trying to trunc %d bytes of %d", static_cast<int>(n),
                   static_cast<int>(m_size));
        return false;
    }
    // With 10 bytes and n = 4, the last 6 move to the start; the ranges may overlap, hence
    // memmove. When n equals the size, nothing is left to move.
    if (n < m_size)
        std::memmove(m_data, m_data + n, m_size - n);
    m_size -= n;
    return true;
}

void ByteBuffer::Clear()
{
    delete[] m_data;
    m_data = nullptr;
    m_size = m_capacity = 0;
}
