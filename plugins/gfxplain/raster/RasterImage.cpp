/*
 * Holds an image's 32-bit pixels and encodes rectangles of it into spans of visible pixels for the
 * drawing loops. A build sizes the pixels, fills them row by row and ends in Finish, which drops
 * the pieces encoded from the old ones. RunsOf looks a piece up in a hash table and, on a miss,
 * encodes it and keeps it while there is room. It is const yet changes the table and the pieces
 * without a lock, so calls on one image must not overlap.
 */
#include "plugins/gfxplain/raster/RasterImage.h"

#include "plugins/gfxplain/raster/PixelLoops.h"

#include "imaging/ImageData.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace
{
// Atomic, so images built on different threads still get different serials; 0 is left to an image
// never built.
std::atomic<std::uint64_t> g_lastSerial{0};

// Images are at most 65535 pixels wide and high (ImageData::MaxDimension).
std::uint64_t PieceKey(const PixelRect& piece)
{
    // Four 16-bit fields fill the key without overlap, so equal keys mean equal pieces: x 1, y 2,
    // w 3, h 4 give 0x0001000200030004.
    return static_cast<std::uint64_t>(static_cast<std::uint16_t>(piece.x)) << 48 |
           static_cast<std::uint64_t>(static_cast<std::uint16_t>(piece.y)) << 32 |
           static_cast<std::uint64_t>(static_cast<std::uint16_t>(piece.w)) << 16 |
           static_cast<std::uint16_t>(piece.h);
}
std::size_t SlotOf(std::uint64_t key, std::size_t mask)
{
    return static_cast<std::size_t>(key * 0x9E3779B97F4A7C15ULL >> 32) & mask;
}
} // namespace

CRasterImage::CRasterImage(const ImageData& argb)
{
    // ImageData's rows may be padded and need not be aligned for 32-bit reads.
    Build(argb.GetWidth(), argb.GetHeight(),
          [&](int y, std::uint32_t* row)
          { std::memcpy(row, argb.GetRow(y), sizeof(std::uint32_t) * argb.GetWidth()); });
}

void CRasterImage::Resize(int width, int height)
{
    m_width = width;
    m_height = height;
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    // Old values may remain here, so the fill has to write every pixel of its row.
    m_argb.resize(pixels);
}

void CRasterImage::Finish()
{
    m_serial = ++g_lastSerial;
    // The slots point into m_pieces, so both are emptied together; references RunsOf gave out for
    // kept pieces end here.
    m_pieces.clear();
    m_slots.clear();
}

const CRasterImage::Runs& CRasterImage::RunsOf(const PixelRect& piece, Runs& scratch) const
{
    // Asked for every sprite drawn: a multiplication and a load or two.
    const std::uint64_t key = PieceKey(piece);
    // An empty table has no valid mask. Otherwise the search ends at a free slot, as Keep leaves
    // at least half of them free.
    if (!m_slots.empty())
        for (std::size_t mask = m_slots.size() - 1, slot = SlotOf(key, mask);
             m_slots[slot].runs != nullptr; slot = (slot + 1) & mask)
            if (m_slots[slot].key == key)
                return *m_slots[slot].runs;
    // Growing a deque at its end moves no element, so earlier pointers and references hold. A
    // result in scratch lasts only until scratch is used again.
    Runs& runs = m_pieces.size() < MaxKeptPieces ? m_pieces.emplace_back() : scratch;
    Encode(piece, runs);
    if (&runs != &scratch)
        Keep(key, &runs);
    return runs;
}

void CRasterImage::Keep(std::uint64_t key, const Runs* runs) const
{
    // At most half full, so that every search soon meets a free slot.
    if (m_pieces.size() * 2 > m_slots.size())
    {
        // The new piece is already counted: the first makes 16 slots, the ninth 32. The nested
        // Keep calls find the table large enough and do not grow it again.
        std::vector<Slot> old(std::max<std::size_t>(16, m_slots.size() * 2), Slot{0, nullptr});
        old.swap(m_slots);
        for (const Slot& slot : old)
            if (slot.runs != nullptr)
                Keep(slot.key, slot.runs);
    }
    std::size_t mask = m_slots.size() - 1, slot = SlotOf(key, mask);
    while (m_slots[slot].runs != nullptr)
        slot = (slot + 1) & mask;
    m_slots[slot] = Slot{key, runs};
}

void CRasterImage::Encode(const PixelRect& piece, Runs& runs) const
{
    runs.spans.clear();
    runs.packed.clear();
    runs.rowStart.resize(static_cast<std::size_t>(piece.h) + 1);
    const int right = piece.x + piece.w;
    for (int y = 0; y < piece.h; ++y)
    {
        // Row y's spans run from rowStart[y] up to rowStart[y + 1]; the two are equal when nothing
        // in the row shows.
        runs.rowStart[y] = static_cast<std::uint32_t>(runs.spans.size());
        const std::uint32_t* row = Row(piece.y + y);
        for (int x = piece.x; x < right;)
        {
            if ((row[x] >> 24) == 0)
            {
                ++x;
                continue;
            }
            Span span{x, 0, y, true, 0};
            // One partly transparent pixel makes the whole run a blended one: alphas 0, 255, 128,
            // 0, 255 give a blended span of two from column 1 and an opaque one at column 4.
            for (; x < right && (row[x] >> 24) != 0; ++x)
                span.opaque = span.opaque && (row[x] >> 24) == 255;
            span.count = x - span.start;
            if (span.opaque)
            {
                // An index rather than a pointer, as the resize may move the pixels.
                span.packed = static_cast<std::uint32_t>(runs.packed.size());
                runs.packed.resize(runs.packed.size() + span.count);
                ChosenPixelLoops().pack(row + span.start, span.count,
                                        runs.packed.data() + span.packed);
            }
            runs.spans.push_back(span);
        }
    }
    runs.rowStart[piece.h] = static_cast<std::uint32_t>(runs.spans.size());
    // As many spans as rows, each of full width, can only mean one on every row, without gaps.
    runs.opaque =
        runs.spans.size() == static_cast<std::size_t>(piece.h) &&
        std::all_of(runs.spans.begin(), runs.spans.end(),
                    [&](const Span& span) { return span.opaque && span.count == piece.w; });
}
