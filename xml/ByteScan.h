#pragma once
// Searches for bytes in the short runs the reader meets (names, values, the
// text between two tags), eight bytes at a time. A library search such as
// memchr costs more to call than these runs cost to read.

#include <cstdint>
#include <cstring>

namespace ByteScan
{
// The first byte of a word read from memory is its lowest on the processors
// this is built for; the searches below rely on that.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "ByteScan reads words little-endian");

constexpr std::uint64_t Ones = 0x0101010101010101ull;
constexpr std::uint64_t Highs = 0x8080808080808080ull;

// The high bit of each byte that is `ch`. A borrow may also mark bytes above
// a match, never one below the first: the lowest mark is exact.
inline std::uint64_t Matches(std::uint64_t word, char ch)
{
    const std::uint64_t x = word ^ (Ones * static_cast<unsigned char>(ch));
    return (x - Ones) & ~x & Highs;
}

inline std::uint64_t Load(const char* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

inline const char* FirstMarked(const char* p, std::uint64_t marks)
{
    return p + (__builtin_ctzll(marks) >> 3);
}

// The first byte in [p, end) for which `marks` (a word's Matches, or'ed) or
// `is` (one byte) holds, or end.
template <class WordMarks, class ByteIs>
const char* Scan(const char* p, const char* end, WordMarks marks, ByteIs is)
{
    for (; end - p >= 8; p += 8)
    {
        if (const std::uint64_t found = marks(Load(p)))
            return FirstMarked(p, found);
    }
    while (p < end && !is(*p))
        ++p;
    return p;
}

// The first `ch` in [p, end), or end.
inline const char* Find(const char* p, const char* end, char ch)
{
    return Scan(
        p, end, [ch](std::uint64_t w) { return Matches(w, ch); }, [ch](char c) { return c == ch; });
}

// The first `a` or `b` in [p, end), or end.
inline const char* FindEither(const char* p, const char* end, char a, char b)
{
    return Scan(
        p, end, [a, b](std::uint64_t w) { return Matches(w, a) | Matches(w, b); },
        [a, b](char c) { return c == a || c == b; });
}

inline bool Contains(const char* p, const char* end, char ch)
{
    return Find(p, end, ch) != end;
}
} // namespace ByteScan
