#pragma once
// Rectangles of frame or image pixels, as the renderers' shared code passes
// them: a corner and a size, the size's fields named as SDL's and GDI's
// callers expect (w, h). The shared code knows no system's own rectangle, so
// it builds on every system; each backend turns these into its own.

#include <algorithm>

struct PixelRect
{
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// A place in frame pixels that may fall between pixels (a scaled section).
struct PixelRectF
{
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

inline bool SamePixelRect(const PixelRect& a, const PixelRect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// The part that a and b share; false, and `shared` empty, when they share no
// pixel (either is empty).
inline bool IntersectPixelRects(const PixelRect& a, const PixelRect& b, PixelRect& shared)
{
    // Far corners in 64 bits: a corner plus a size may pass INT_MAX.
    const long long left = std::max(a.x, b.x);
    const long long top = std::max(a.y, b.y);
    const long long right =
        std::min(static_cast<long long>(a.x) + a.w, static_cast<long long>(b.x) + b.w);
    const long long bottom =
        std::min(static_cast<long long>(a.y) + a.h, static_cast<long long>(b.y) + b.h);
    if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0 || right <= left || bottom <= top)
    {
        shared = PixelRect{};
        return false;
    }
    shared = PixelRect{static_cast<int>(left), static_cast<int>(top),
                       static_cast<int>(right - left), static_cast<int>(bottom - top)};
    return true;
}
