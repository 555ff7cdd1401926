/*
 * Encodes RGBA pixels as a complete PNG in memory, without compressing them. EncodePng puts a
 * filter byte before each row, StoredZlib wraps the rows in a zlib stream, and PutChunk frames the
 * parts with length and checksum. The result is slightly larger than the raw pixels.
 */
#include "tools/artgen/PngWriter.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace
{
// The usual table-driven CRC-32, with the table built on the first call. Since the value is
// inverted on entry and on exit, passing an earlier result as crc continues the sum over further
// data.
std::uint32_t Crc32(const unsigned char* data, size_t size, std::uint32_t crc = 0)
{
    static const std::array<std::uint32_t, 256> table = []
    {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n)
        {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
            {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
    {
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

// The checksum that ends a zlib stream. The single byte 97 makes a and b both 98, giving
// 0x00620062; empty data gives 1.
std::uint32_t Adler32(const std::vector<unsigned char>& data)
{
    std::uint32_t a = 1, b = 0;
    for (unsigned char byte : data)
    {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void PutU32BigEndian(std::vector<unsigned char>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        out.push_back(static_cast<unsigned char>(value >> shift));
    }
}

void PutChunk(std::vector<unsigned char>& out, const char* type,
              const std::vector<unsigned char>& data)
{
    PutU32BigEndian(out, static_cast<std::uint32_t>(data.size()));
    // The length counts the data alone, while the CRC covers type and data, so its start is marked
    // after the length. The type must have four characters.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutU32BigEndian(out, Crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored deflate blocks (at most 65535 bytes each).
std::vector<unsigned char> StoredZlib(const std::vector<unsigned char>& raw)
{
    std::vector<unsigned char> out = {0x78, 0x01};
    size_t at = 0;
    // The body runs at least once, so empty input still gets the final block that a deflate stream
    // needs.
    do
    {
        const size_t size = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + size == raw.size();
        out.push_back(last ? 1 : 0);
        // A stored block gives its length and the complement, low byte first. For 70000 bytes the
        // second block holds 4465, 0x1171, written as 71 11 8E EE.
        out.push_back(static_cast<unsigned char>(size));
        out.push_back(static_cast<unsigned char>(size >> 8));
        out.push_back(static_cast<unsigned char>(~size));
        out.push_back(static_cast<unsigned char>(~size >> 8));
        out.insert(out.end(), raw.begin() + static_cast<long>(at),
                   raw.begin() + static_cast<long>(at + size));
        at += size;
    } while (at < raw.size());
    // The sum covers the raw bytes without the block headers, and is big-endian unlike the lengths
    // above.
    PutU32BigEndian(out, Adler32(raw));
    return out;
}
} // namespace

// Expects width * height pixels, row by row from the top. A 2 by 2 picture gives 2 * (1 + 8) = 18
// raw bytes.
std::vector<unsigned char> EncodePng(int width, int height, const std::vector<Rgba>& pixels)
{
    std::vector<unsigned char> raw;
    raw.reserve(static_cast<size_t>(height) * (1 + 4 * static_cast<size_t>(width)));
    for (int y = 0; y < height; ++y)
    {
        raw.push_back(0); // filter: none
        for (int x = 0; x < width; ++x)
        {
            const Rgba& p = pixels[static_cast<size_t>(y * width + x)];
            raw.insert(raw.end(), {p.r, p.g, p.b, p.a});
        }
    }
    std::vector<unsigned char> header;
    PutU32BigEndian(header, static_cast<std::uint32_t>(width));
    PutU32BigEndian(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, filter 0, no interlace

    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", StoredZlib(raw));
    PutChunk(out, "IEND", {});
    return out;
}
