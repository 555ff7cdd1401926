#pragma once
/// \file
/// FNV-1a with 64 bits, the digest of a play state: values are fed one by
/// one in a fixed order, each as its own little-endian bytes, so that neither
/// padding nor the layout of a record in memory ever enters the digest, and
/// the same values give the same digest on every machine.

#include <cstdint>
#include <cstring>

class CFnv1a64
{
public:
    static constexpr std::uint64_t OffsetBasis = 14695981039346656037ull;
    static constexpr std::uint64_t Prime = 1099511628211ull;

    CFnv1a64& Byte(std::uint8_t value)
    {
        m_value = (m_value ^ value) * Prime;
        return *this;
    }
    CFnv1a64& Bool(bool value) { return Byte(value ? 1 : 0); }
    CFnv1a64& Int(std::int32_t value) { return Bytes(static_cast<std::uint32_t>(value), 4); }
    CFnv1a64& Count(std::uint64_t value) { return Bytes(value, 8); }
    /// Its bit pattern: a replay must give the very same float.
    CFnv1a64& Float(float value)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        return Bytes(bits, 4);
    }

    std::uint64_t Value() const { return m_value; }

private:
    CFnv1a64& Bytes(std::uint64_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            Byte(static_cast<std::uint8_t>(value >> (8 * i)));
        return *this;
    }

    std::uint64_t m_value = OffsetBasis;
};
