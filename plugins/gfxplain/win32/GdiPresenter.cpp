/*
 * Scales the frame into m_picture, a 32-bit copy as large as the client area, and copies that to
 * the window one to one.
 */
#include "plugins/gfxplain/win32/GdiPresenter.h"

namespace
{
// BI_RGB, which platform/win32/Windows.h keeps out of the way of the
// engine's own name.
constexpr DWORD UncompressedRgb = 0;
} // namespace

void CGdiPresenter::Show(const Frame565& frame)
{
    RECT client{};
    if (!GetClientRect(m_window, &client))
        return;
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // A minimised window has no client area, so there is nothing to scale or show.
    if (width <= 0 || height <= 0)
        return;
    m_picture.resize(static_cast<std::size_t>(width) * height);
    // Rows of 32-bit pixels need no padding to reach the four-byte boundary GDI expects, so the
    // pitch is just width * 4.
    ShowOnPixels(
        frame, ShowTarget{m_picture.data(), width * 4, width, height, ShowTarget::Format::Xrgb8888},
        FitFrame(frame.width, frame.height, width, height), m_scratch);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // rows from the top down, as ours are
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = UncompressedRgb;
    if (HDC dc = GetDC(m_window))
    {
        StretchDIBits(dc, 0, 0, width, height, 0, 0, width, height, m_picture.data(), &info,
                      DIB_RGB_COLORS, SRCCOPY);
        ReleaseDC(m_window, dc);
    }
}
