#pragma once
// Searches for bytes in the short runs the reader meets (names, values, the
// text between two tags), sixteen bytes at a time with SSE2 (every x86-64
// processor, so no level needs choosing at run time), else eight. A library
// search such as memchr costs more to call than these runs cost to read.
//
// A run is often followed by more of the same buffer (a name by the rest of
// its tag, a tag by the rest of the document): the searches may then read
// whole blocks up to `readable`, past the run's end, so that a short run
// costs one block instead of a byte loop. What lies past the end is looked
// at, never found.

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

// The first byte in [p, end) that is one of `chars`, or end. [end, readable)
// must be readable memory of the same buffer (readable >= end).
// Inlined always, so that the block constants of a search stay in registers
// across the loop that calls it.
template <class... Chars>
[[gnu::always_inline]] inline const char* FindAnyOf(const char* p, const char* end,
                                                    const char* readable, Chars... chars)
{
#if defined(__SSE2__)
    for (; readable - p >= 16 && p < end; p += 16)
    {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i found = (_mm_cmpeq_epi8(block, _mm_set1_epi8(chars)) | ...);
        if (const int mask = _mm_movemask_epi8(found))
        {
            const char* at = p + __builtin_ctz(static_cast<unsigned>(mask));
            return at < end ? at : end;
        }
    }
#endif
    for (; readable - p >= 8 && p < end; p += 8)
    {
        const std::uint64_t word = Load(p);
        if (const std::uint64_t marks = (Matches(word, chars) | ...))
        {
            const char* at = p + (__builtin_ctzll(marks) >> 3);
            return at < end ? at : end;
        }
    }
    while (p < end && ((*p != chars) && ...))
        ++p;
    return p < end ? p : end;
}

// The first byte in [p, end) that is one of `chars`, or end.
template <class... Chars> const char* FindAnyOf(const char* p, const char* end, Chars... chars)
{
    return FindAnyOf(p, end, end, chars...);
}

// The first `ch` in [p, end), or end.
inline const char* Find(const char* p, const char* end, char ch)
{
    return FindAnyOf(p, end, end, ch);
}

inline bool Contains(const char* p, const char* end, char ch)
{
    return Find(p, end, ch) != end;
}
} // namespace ByteScan
