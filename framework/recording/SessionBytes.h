#pragma once
/// \file
/// The little pieces the session format is made of: little-endian numbers,
/// LEB128 varints, zigzag for signed ones, strings as a length and their
/// bytes. Shared by the encoder and the decoder only.

#include <cstdint>
#include <string>
#include <vector>

namespace SessionBytes
{
/// The record tags; a byte from ShortPassBit on is a pass of one byte. A
/// pass that holds its clock reading only (and maybe the answers of the pass
/// before) is its tag and the reading's change, without a length.
constexpr std::uint8_t EndTag = 0x00;
constexpr std::uint8_t PassTag = 0x01;
constexpr std::uint8_t ClockPassTag = 0x02;
constexpr std::uint8_t ClockPassSameAnswersTag = 0x03;
constexpr std::uint8_t ShortPassBit = 0x80;
constexpr std::uint8_t ShortPassSameAnswers = 0x40;
constexpr std::uint8_t ShortPassClockMask = 0x3F;

/// How a full pass gives its answers.
constexpr std::uint8_t AnswersNone = 0;
constexpr std::uint8_t AnswersAsBefore = 1;
constexpr std::uint8_t AnswersListed = 2;

inline std::uint64_t ZigZag(std::int64_t value)
{
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

inline std::int64_t UnZigZag(std::uint64_t value)
{
    return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

inline void PutByte(std::vector<std::uint8_t>& out, std::uint8_t value)
{
    out.push_back(value);
}

inline void PutFixed(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void PutVarint(std::vector<std::uint8_t>& out, std::uint64_t value)
{
    while (value >= 0x80)
    {
        out.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(value));
}

inline void PutSigned(std::vector<std::uint8_t>& out, std::int64_t value)
{
    PutVarint(out, ZigZag(value));
}

inline void PutText(std::vector<std::uint8_t>& out, const std::string& text)
{
    PutVarint(out, text.size());
    out.insert(out.end(), text.begin(), text.end());
}
} // namespace SessionBytes
