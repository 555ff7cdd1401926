#pragma once
// The plain renderer's frame through DirectDraw, in a window: the 16-bit
// frame is scaled with the same loops as everywhere into an off-screen
// surface of the desktop's own format and the window's client size, which is
// blitted as it is onto the primary surface through a clipper on the window
// (so other windows above it are left alone). DirectDraw's blits are not
// trusted to convert between formats (a 16-bit surface onto a 32-bit desktop
// fails on many drivers) nor to stretch by the nearest pixel, so they do
// neither.
//
// Where DirectDraw cannot show the frame (no DirectDraw, a desktop of
// another format than 32-bit XRGB or 16-bit 5:6:5, surfaces that cannot be
// made again after a mode change or a lost primary), the frame is shown
// through GDI from then on (GdiPresenter.h), said once in the log.

#include "plugins/gfxplain/FramePresenter.h"
#include "plugins/gfxplain/win32/GdiPresenter.h"

#include <ddraw.h>

#include <memory>

class CDirectDrawPresenter : public IFramePresenter
{
public:
    CDirectDrawPresenter(HWND window, const char* owner);
    ~CDirectDrawPresenter() override;
    CDirectDrawPresenter(const CDirectDrawPresenter&) = delete;
    CDirectDrawPresenter& operator=(const CDirectDrawPresenter&) = delete;

    // DirectDraw's objects for the window, or GDI where they cannot be made.
    void Start();
    void Show(const Frame565& frame) override;

private:
    // false, the reason in `why`, when they cannot be made.
    bool Open(const char*& why, HRESULT& result);
    HRESULT ShowThroughDirectDraw(const Frame565& frame);
    HRESULT MakeBackSurface(int width, int height);
    void Close();
    void TurnToGdi(const char* why, HRESULT result);

    HWND m_window;
    const char* m_owner;
    HMODULE m_library = nullptr;
    IDirectDraw7* m_directDraw = nullptr;
    IDirectDrawSurface7* m_primary = nullptr;
    IDirectDrawClipper* m_clipper = nullptr;
    IDirectDrawSurface7* m_back = nullptr; // the desktop's format, the client's size
    int m_backWidth = 0;
    int m_backHeight = 0;
    ShowTarget::Format m_format = ShowTarget::Format::Xrgb8888;
    ShowScratch m_scratch;
    std::unique_ptr<CGdiPresenter> m_gdi;
};
