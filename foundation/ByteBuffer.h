#pragma once
/// \file
/// A growable block of bytes. It grows to exactly the size needed, never more:
/// call Reserve first when many appends are coming.

#include "platform/Export.h"

#include <cstdint>

class KORVEX_API ByteBuffer
{
public:
    ByteBuffer() = default;
    explicit ByteBuffer(unsigned size); // size zero bytes
    ByteBuffer(const ByteBuffer& other);
    ByteBuffer& operator=(const ByteBuffer& other);
    ByteBuffer(ByteBuffer&& other) noexcept;
    ByteBuffer& operator=(ByteBuffer&& other) noexcept;
    ~ByteBuffer();

    std::uint8_t* GetData() { return m_data; }
    const std::uint8_t* GetData() const { return m_data; }
    unsigned GetSize() const { return m_size; }
    unsigned GetCapacity() const { return m_capacity; }
    bool IsEmpty() const { return m_size == 0; }

    void Append(const void* src, unsigned len);
    void AppendU32(std::uint32_t value);
    void Reserve(unsigned n);
    void Truncate(unsigned n);
    bool TruncateFront(unsigned n);
    void Clear();

private:
    std::uint8_t* m_data = nullptr;
    unsigned m_size = 0;
    unsigned m_capacity = 0;
};
