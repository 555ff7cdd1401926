#pragma once
// Searches for bytes in the short runs the reader meets (names, values, the
// text between two tags), sixteen bytes at a time with SSE2 (every x86-64
// processor, so no level needs choosing at run time), else eight. A library
// search such as memchr costs more to call than these runs cost to read.

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The first byte in [p, end) that is one of `Chars`, or end. Inlined always,
// with the characters known when it is compiled, so that their blocks are
// constants kept in registers across the loop that calls it.
template <char... Chars>
[[gnu::always_inline]] inline const char* FindAnyOf(const char* p, const char* end)
{
#if defined(__SSE2__)
    for (; end - p >= 16; p += 16)
    {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i found = (_mm_cmpeq_epi8(block, _mm_set1_epi8(Chars)) | ...);
        if (const int mask = _mm_movemask_epi8(found))
            return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    for (; end - p >= 8; p += 8)
    {
        const std::uint64_t word = Load(p);
        if (const std::uint64_t marks = (Matches(word, Chars) | ...))
            return p + (__builtin_ctzll(marks) >> 3);
    }
    while (p < end && ((*p != Chars) && ...))
        ++p;
    return p;
}

// The first `ch` in [p, end), or end.
inline const char* Find(const char* p, const char* end, char ch)
{
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(ch);
    for (; end - p >= 16; p += 16)
    {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted)))
            return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    for (; end - p >= 8; p += 8)
    {
        if (const std::uint64_t marks = Matches(Load(p), ch))
            return p + (__builtin_ctzll(marks) >> 3);
    }
    while (p < end && *p != ch)
        ++p;
    return p;
}

// Where a name in a tag ends: the first of ' ' '!' '"' '\'' '/' '<' '=' '>'
// in [p, end), or end. Eight characters in four tests a block: two of them
// are runs of three.
[[gnu::always_inline]] inline const char* FindTagNameEnd(const char* p, const char* end)
{
#if defined(__SSE2__)
    const auto within = [](__m128i bytes, char first, char count)
    {
        const __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8(first));
        return _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(count - 1)), offset);
    };
    for (; end - p >= 16; p += 16)
    {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i found = within(block, ' ', 3) | within(block, '<', 3) |
                              _mm_cmpeq_epi8(block, _mm_set1_epi8('\'')) |
                              _mm_cmpeq_epi8(block, _mm_set1_epi8('/'));
        if (const int mask = _mm_movemask_epi8(found))
            return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    return FindAnyOf<' ', '!', '"', '\'', '/', '<', '=', '>'>(p, end);
}

inline bool Contains(const char* p, const char* end, char ch)
{
    return Find(p, end, ch) != end;
}
} // namespace ByteScan
