#pragma once
// Where the frame (640 x 480) lands in a window of any size: scaled with its
// aspect kept and centred between black bars, by a whole multiple wherever the
// window holds one (sharp pixels), else shrunk to fit. The renderers show the
// frame there and the input device maps the pointer back through it, so both
// live in this one header.

#include <algorithm>
#include <array>

struct FrameArea
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The part of an output of outputWidth x outputHeight pixels that shows the
// frame; empty when either size is not positive.
inline FrameArea FitFrame(int frameWidth, int frameHeight, int outputWidth, int outputHeight)
{
    FrameArea shown;
    if (frameWidth <= 0 || frameHeight <= 0 || outputWidth <= 0 || outputHeight <= 0)
        return shown;
    const int multiple = std::min(outputWidth / frameWidth, outputHeight / frameHeight);
    if (multiple >= 1)
    {
        shown.width = frameWidth * multiple;
        shown.height = frameHeight * multiple;
    }
    else if (static_cast<long long>(outputWidth) * frameHeight <=
             static_cast<long long>(outputHeight) * frameWidth)
    {
        shown.width = outputWidth;
        shown.height = std::max(
            1, static_cast<int>(static_cast<long long>(outputWidth) * frameHeight / frameWidth));
    }
    else
    {
        shown.height = outputHeight;
        shown.width = std::max(
            1, static_cast<int>(static_cast<long long>(outputHeight) * frameWidth / frameHeight));
    }
    shown.x = (outputWidth - shown.width) / 2;
    shown.y = (outputHeight - shown.height) / 2;
    return shown;
}

// The black bars around `shown` in an output of outputWidth x outputHeight
// pixels: above, below, left and right of it; a bar the frame leaves no room
// for is empty.
inline std::array<FrameArea, 4> BarsAround(const FrameArea& shown, int outputWidth,
                                           int outputHeight)
{
    const int below = shown.y + shown.height;
    const int right = shown.x + shown.width;
    return {FrameArea{0, 0, outputWidth, shown.y},
            FrameArea{0, below, outputWidth, outputHeight - below},
            FrameArea{0, shown.y, shown.x, shown.height},
            FrameArea{right, shown.y, outputWidth - right, shown.height}};
}

namespace FrameLayoutDetail
{
inline int FloorDiv(long long a, long long b)
{
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return static_cast<int>(q);
}
} // namespace FrameLayoutDetail

// The frame pixel under the output pixel (x, y); points on the bars land
// outside the frame (negative, or at or past its size).
inline void OutputToFrame(const FrameArea& shown, int frameWidth, int frameHeight, int& x, int& y)
{
    if (shown.width <= 0 || shown.height <= 0)
        return;
    x = FrameLayoutDetail::FloorDiv(static_cast<long long>(x - shown.x) * frameWidth, shown.width);
    y = FrameLayoutDetail::FloorDiv(static_cast<long long>(y - shown.y) * frameHeight,
                                    shown.height);
}
