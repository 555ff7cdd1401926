#include "plugins/gfxplain/raster/Blitter.h"

#include "plugins/gfxplain/raster/Pixel565.h"
#include "plugins/gfxplain/raster/PlainImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Copies kept at once; the game keeps one (the play state's background).
constexpr std::size_t MaxScaledCopies = 8;

// The frame pixels whose centres lie in [from, to), within [clipFrom,
// clipTo): first and one past the last. Positions far outside the clip, or
// not numbers at all, never reach an int.
void CoveredPixels(float from, float to, int clipFrom, int clipTo, int& first, int& end)
{
    const float low = static_cast<float>(clipFrom) - 1.0f, high = static_cast<float>(clipTo) + 1.0f;
    if (!(from < high) || !(to > low))
    {
        first = end = clipFrom;
        return;
    }
    first = std::max(clipFrom, static_cast<int>(std::ceil(std::max(from, low) - 0.5f)));
    end = std::min(clipTo, static_cast<int>(std::ceil(std::min(to, high) - 0.5f)));
}

// Where a run of frame pixels samples its source: for pixel `first` and
// each one after it, a 16.16 position inside a source extent of `size`.
// Steps beyond a whole extent per pixel leave the extent at once either way,
// so both are held to where no sum of them can overflow.
struct Sampler
{
    std::int64_t position;
    std::int64_t step;

    Sampler(int first, float targetStart, float targetSize, int size)
    {
        const double scale = static_cast<double>(size) / targetSize;
        const double limit = 1099511627776.0; // 2^40
        position = static_cast<std::int64_t>(
            std::clamp(std::floor((first + 0.5 - targetStart) * scale * 65536.0), -limit, limit));
        step = static_cast<std::int64_t>(std::min(std::floor(scale * 65536.0), 8589934592.0));
    }
    static int Clamp(std::int64_t position, int size)
    {
        return static_cast<int>(std::clamp<std::int64_t>(position >> 16, 0, size - 1));
    }
};

// Whether a position is a whole number of pixels (and no larger than any frame).
bool IsWhole(float position)
{
    return position > -1e8f && position < 1e8f &&
           static_cast<float>(static_cast<int>(position)) == position;
}
} // namespace

bool CBlitter::PieceKey::operator==(const PieceKey& other) const
{
    return image == other.image && SamePixelRect(source, other.source) &&
           target.x == other.target.x && target.y == other.target.y && target.w == other.target.w &&
           target.h == other.target.h && tint == other.tint && SamePixelRect(clip, other.clip);
}

void CBlitter::DrawFrame(const CDrawList& list)
{
    const std::vector<DrawCommand>& commands = list.Commands();
    std::size_t first = commands.size();
    while (first > 0 && !CoversFrame(commands[first - 1]))
        --first;
    StartFrame();
    if (first == 0)
        Fill({0, 0, m_frame.width, m_frame.height}, 0xFF000000);
    else
        --first;
    for (std::size_t i = first; i < commands.size(); ++i)
    {
        const DrawCommand& command = commands[i];
        if (command.kind == DrawCommand::Kind::Fill)
            Fill(command.area, command.argb);
        else
            Blit(command.clip, static_cast<const CPlainImage*>(command.image)->Pixels(),
                 command.source, command.target, command.argb);
    }
    FinishFrame();
}

bool CBlitter::CoversFrame(const DrawCommand& command)
{
    const PixelRect frame{0, 0, m_frame.width, m_frame.height};
    if ((command.argb >> 24) != 255)
        return false;
    if (command.kind == DrawCommand::Kind::Fill)
        return SamePixelRect(command.area, frame);
    // Its target reaches every pixel's centre, and every pixel it samples is opaque.
    int x0, x1, y0, y1;
    const PixelRectF& target = command.target;
    CoveredPixels(target.x, target.x + target.w, 0, frame.w, x0, x1);
    CoveredPixels(target.y, target.y + target.h, 0, frame.h, y0, y1);
    return SamePixelRect(command.clip, frame) && x0 == 0 && x1 == frame.w && y0 == 0 &&
           y1 == frame.h &&
           static_cast<const CPlainImage*>(command.image)
               ->Pixels()
               .RunsOf(command.source, m_runs)
               .opaque;
}

void CBlitter::StartFrame()
{
    for (ScaledCopy& copy : m_copies)
        copy.drawn = false;
}

void CBlitter::FinishFrame()
{
    // A copy not drawn in this frame is let go, memory and all: the piece
    // changed, and a copy made for another one would rarely be of its size.
    m_copies.erase(std::remove_if(m_copies.begin(), m_copies.end(),
                                  [](const ScaledCopy& copy) { return !copy.drawn; }),
                   m_copies.end());
    m_askedBefore.swap(m_askedNow);
    m_askedNow.clear();
}

void CBlitter::Forget()
{
    m_copies.clear();
    m_askedBefore.clear();
    m_askedNow.clear();
}

void CBlitter::Fill(const PixelRect& area, std::uint32_t argb)
{
    const std::uint32_t alpha = argb >> 24;
    if (alpha == 0)
        return;
    const std::uint16_t solid = Pack565(argb);
    for (int y = area.y; y < area.y + area.h; ++y)
    {
        std::uint16_t* row = m_frame.pixels + static_cast<std::ptrdiff_t>(y) * m_frame.stride;
        if (alpha == 255)
            std::fill_n(row + area.x, area.w, solid);
        else
            m_loops.fillOver(argb, area.w, row + area.x);
    }
}

void CBlitter::Blit(const PixelRect& clip, const CRasterImage& image, const PixelRect& source,
                    const PixelRectF& target, std::uint32_t tint)
{
    // At its own size on whole pixels (sections, text): integers will do.
    if (target.w == static_cast<float>(source.w) && target.h == static_cast<float>(source.h) &&
        IsWhole(target.x) && IsWhole(target.y))
    {
        const int x = static_cast<int>(target.x), y = static_cast<int>(target.y);
        const int x0 = std::max(clip.x, x), x1 = std::min(clip.x + clip.w, x + source.w);
        const int y0 = std::max(clip.y, y), y1 = std::min(clip.y + clip.h, y + source.h);
        if (x0 < x1 && y0 < y1)
            m_loops.drawSpans(SpanJob{image, image.RunsOf(source, m_runs), source, nullptr, y0 - y,
                                      source.x + x0 - x, x1 - x0, y1 - y0, FrameAt(x0, y0),
                                      m_frame.stride, tint});
        return;
    }

    int x0, x1, y0, y1;
    CoveredPixels(target.x, target.x + target.w, clip.x, clip.x + clip.w, x0, x1);
    CoveredPixels(target.y, target.y + target.h, clip.y, clip.y + clip.h, y0, y1);
    if (x0 >= x1 || y0 >= y1)
        return;
    const int width = x1 - x0, height = y1 - y0;
    Sampler columns(x0, target.x, target.w, source.w);
    const Sampler rows(y0, target.y, target.h, source.h);

    // At its own width and inside the section: span by span, each frame row
    // from the section's nearest row.
    const std::int64_t firstColumn = columns.position >> 16;
    if (columns.step == 65536 && firstColumn >= 0 && firstColumn + width <= source.w)
    {
        m_rows.resize(static_cast<std::size_t>(height));
        for (int i = 0; i < height; ++i)
            m_rows[i] = Sampler::Clamp(rows.position + i * rows.step, source.h);
        m_loops.drawSpans(SpanJob{image, image.RunsOf(source, m_runs), source, m_rows.data(), 0,
                                  source.x + static_cast<int>(firstColumn), width, height,
                                  FrameAt(x0, y0), m_frame.stride, tint});
        return;
    }

    m_columns.resize(static_cast<std::size_t>(width));
    for (int i = 0; i < width; ++i, columns.position += columns.step)
        m_columns[i] = source.x + Sampler::Clamp(columns.position, source.w);
    const Sampling sampling{x0, y0, width, height, rows.position, rows.step};
    DrawScaled(image, source, sampling, tint,
               PieceKey{image.GetSerial(), source, target, tint, clip});
}

void CBlitter::DrawScaled(const CRasterImage& image, const PixelRect& source,
                          const Sampling& sampling, std::uint32_t tint, const PieceKey& key)
{
    // Frame row i of the piece, sampled: a section row is tinted once,
    // however many frame rows show it.
    if (tint != NoTint)
        m_tinted.resize(static_cast<std::size_t>(image.GetWidth()));
    int lastRow = -1;
    const std::uint32_t* from = nullptr;
    const auto sample = [&](int i, std::uint32_t* to)
    {
        const int row =
            source.y + Sampler::Clamp(sampling.rowPosition + i * sampling.rowStep, source.h);
        if (row != lastRow)
        {
            from = image.Row(row);
            if (tint != NoTint)
            {
                m_loops.tint(from + source.x, source.w, tint, m_tinted.data() + source.x);
                from = m_tinted.data();
            }
            lastRow = row;
        }
        m_loops.pick(from, m_columns.data(), sampling.width, to);
    };

    std::uint16_t* const topLeft = FrameAt(sampling.x0, sampling.y0);
    ScaledCopy* copy = FindCopy(key);
    if (copy == nullptr &&
        std::find(m_askedBefore.begin(), m_askedBefore.end(), key) != m_askedBefore.end() &&
        (copy = NewCopy()) != nullptr)
    {
        copy->key = key;
        copy->pixels.Build(sampling.width, sampling.height, sample);
    }
    if (copy == nullptr)
    {
        m_askedNow.push_back(key);
        m_sampled.resize(static_cast<std::size_t>(sampling.width));
        for (int i = 0; i < sampling.height; ++i)
        {
            sample(i, m_sampled.data());
            m_loops.blendOver(m_sampled.data(), sampling.width,
                              topLeft + static_cast<std::ptrdiff_t>(i) * m_frame.stride);
        }
        return;
    }
    copy->drawn = true;
    const PixelRect whole{0, 0, sampling.width, sampling.height};
    m_loops.drawSpans(SpanJob{copy->pixels, copy->pixels.RunsOf(whole, m_runs), whole, nullptr, 0,
                              0, sampling.width, sampling.height, topLeft, m_frame.stride, NoTint});
}

CBlitter::ScaledCopy* CBlitter::FindCopy(const PieceKey& key)
{
    for (ScaledCopy& copy : m_copies)
        if (copy.key == key)
            return &copy;
    return nullptr;
}

CBlitter::ScaledCopy* CBlitter::NewCopy()
{
    if (m_copies.size() >= MaxScaledCopies)
        return nullptr;
    m_copies.emplace_back();
    return &m_copies.back();
}
