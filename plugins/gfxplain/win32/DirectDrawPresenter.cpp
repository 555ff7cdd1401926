/*
 * Shows 16-bit frames in a window by way of DirectDraw and hands over to GDI for good once that
 * fails. Start calls Open, which makes the objects that outlast a frame; Show then scales each
 * frame into m_back and blits that onto the primary surface. A failed blit leads to Close and one
 * more Open, and a second failure to TurnToGdi. From then on m_gdi is set, and that alone decides
 * which path Show takes.
 */
#include "plugins/gfxplain/win32/DirectDrawPresenter.h"

#include "plugins/gfxshared/win32/ComObject.h"

#include "foundation/Log.h"

namespace
{
using CreateFunction = HRESULT(WINAPI*)(GUID*, void**, REFIID, IUnknown*);

// The desktop's format as ShowOnPixels writes it; false for any other.
bool FormatOf(const DDPIXELFORMAT& pixels, ShowTarget::Format& format)
{
    if ((pixels.dwFlags & DDPF_RGB) == 0)
        return false;
    // The masks count as much as the depth: a 5:5:5 desktop also has 16 bits per pixel, but its
    // red mask is 0x7C00, so it is turned down.
    if (pixels.dwRGBBitCount == 32 && pixels.dwRBitMask == 0xFF0000 &&
        pixels.dwGBitMask == 0xFF00 && pixels.dwBBitMask == 0xFF)
        format = ShowTarget::Format::Xrgb8888;
    else if (pixels.dwRGBBitCount == 16 && pixels.dwRBitMask == 0xF800 &&
             pixels.dwGBitMask == 0x07E0 && pixels.dwBBitMask == 0x001F)
        format = ShowTarget::Format::Rgb565;
    else
        return false;
    return true;
}
} // namespace

CDirectDrawPresenter::CDirectDrawPresenter(HWND window, const char* owner)
    : m_window(window), m_owner(owner)
{
}

CDirectDrawPresenter::~CDirectDrawPresenter()
{
    Close();
}

// Must run before the first Show, which uses the objects made here without checking them.
void CDirectDrawPresenter::Start()
{
    const char* why = nullptr;
    HRESULT result = DD_OK;
    if (Open(why, result))
        LogMessage("%s: showing the frame through DirectDraw", m_owner);
    else
        TurnToGdi(why, result);
}

// Expects nothing to be open. On failure it leaves what it has made so far, so the caller has to
// Close, as TurnToGdi does.
bool CDirectDrawPresenter::Open(const char*& why, HRESULT& result)
{
    // Loaded, not linked: without ddraw.dll the plug-in still loads and
    // shows the frame through GDI.
    m_library = LoadLibraryA("ddraw.dll");
    auto create = m_library != nullptr
                      ? reinterpret_cast<CreateFunction>(reinterpret_cast<void (*)()>(
                            GetProcAddress(m_library, "DirectDrawCreateEx")))
                      : nullptr;
    // GetLastError still tells why the library or the function was not found, as nothing is called
    // in between; a missing module, error 126, becomes 0x8007007E.
    result = create != nullptr ? create(nullptr, reinterpret_cast<void**>(&m_directDraw),
                                        IID_IDirectDraw7, nullptr)
                               : HRESULT_FROM_WIN32(GetLastError());
    if (FAILED(result))
    {
        m_directDraw = nullptr;
        why = "there is no DirectDraw";
        return false;
    }
    // Normal: the window shares the desktop in the desktop's own mode.
    result = m_directDraw->SetCooperativeLevel(m_window, DDSCL_NORMAL);
    if (FAILED(result))
    {
        why = "it does not share the desktop with the window";
        return false;
    }
    DDSURFACEDESC2 primary{};
    primary.dwSize = sizeof primary;
    primary.dwFlags = DDSD_CAPS;
    primary.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    result = m_directDraw->CreateSurface(&primary, &m_primary, nullptr);
    if (FAILED(result))
    {
        m_primary = nullptr;
        why = "the desktop's surface cannot be had";
        return false;
    }
    result = m_directDraw->CreateClipper(0, &m_clipper, nullptr);
    if (SUCCEEDED(result))
        result = m_clipper->SetHWnd(0, m_window);
    if (SUCCEEDED(result))
        result = m_primary->SetClipper(m_clipper);
    if (FAILED(result))
    {
        why = "there is no clipper for the window";
        return false;
    }
    DDPIXELFORMAT pixels{};
    pixels.dwSize = sizeof pixels;
    result = m_primary->GetPixelFormat(&pixels);
    if (FAILED(result) || !FormatOf(pixels, m_format))
    {
        why = "the desktop's pixels are neither 32-bit XRGB nor 16-bit 5:6:5";
        return false;
    }
    return true;
}

// Also undoes a half-finished Open, hence the null checks. The library goes last because the
// objects' code lives in it.
void CDirectDrawPresenter::Close()
{
    ReleaseCom(m_back);
    if (m_primary != nullptr)
        m_primary->SetClipper(nullptr);
    ReleaseCom(m_clipper);
    ReleaseCom(m_primary);
    ReleaseCom(m_directDraw);
    if (m_library != nullptr)
        FreeLibrary(m_library);
    m_library = nullptr;
    // No client size that gets drawn matches zero, so the next frame makes a new back surface.
    m_backWidth = m_backHeight = 0;
}

void CDirectDrawPresenter::TurnToGdi(const char* why, HRESULT result)
{
    LogMessage("%s: DirectDraw cannot show the frame here (%s, error 0x%08lX); showing it "
               "through GDI",
               m_owner, why, static_cast<unsigned long>(result));
    Close();
    m_gdi = std::make_unique<CGdiPresenter>(m_window);
}

void CDirectDrawPresenter::Show(const Frame565& frame)
{
    if (m_gdi == nullptr)
    {
        HRESULT result = ShowThroughDirectDraw(frame);
        if (SUCCEEDED(result))
            return;
        // The display may have changed its mode, or taken the primary
        // surface away for good: DirectDraw's objects are made anew, once.
        Close();
        // Stands only if Open succeeds and the second attempt to show fails; a failing Open puts
        // its own reason here.
        const char* why = "its blits to the window fail";
        if (Open(why, result) && SUCCEEDED(result = ShowThroughDirectDraw(frame)))
            return;
        TurnToGdi(why, result);
    }
    m_gdi->Show(frame);
}

HRESULT CDirectDrawPresenter::ShowThroughDirectDraw(const Frame565& frame)
{
    RECT client{};
    GetClientRect(m_window, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // A minimised window has no client area. That counts as success, or Show would give up
    // DirectDraw over it.
    if (width <= 0 || height <= 0)
        return DD_OK;
    HRESULT result = DD_OK;
    if (width != m_backWidth || height != m_backHeight)
        result = MakeBackSurface(width, height);
    DDSURFACEDESC2 locked{};
    locked.dwSize = sizeof locked;
    if (SUCCEEDED(result))
        result = m_back->Lock(nullptr, &locked, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr);
    if (FAILED(result))
        return result;
    ShowOnPixels(
        frame,
        ShowTarget{locked.lpSurface, static_cast<int>(locked.lPitch), width, height, m_format},
        FitFrame(frame.width, frame.height, width, height), m_scratch);
    m_back->Unlock(nullptr);
    // The primary surface is addressed in screen pixels: a client area of 800 x 600 whose corner
    // is at (100, 50) gives the rectangle 100, 50, 900, 650.
    POINT corner{0, 0};
    ClientToScreen(m_window, &corner);
    RECT onScreen{corner.x, corner.y, corner.x + width, corner.y + height};
    result = m_primary->Blt(&onScreen, m_back, nullptr, DDBLT_WAIT, nullptr);
    // Restore brings back the memory, not the picture. m_back lies in system memory and still
    // holds the frame, so blitting again is enough.
    if (result == DDERR_SURFACELOST && SUCCEEDED(m_primary->Restore()))
        result = m_primary->Blt(&onScreen, m_back, nullptr, DDBLT_WAIT, nullptr);
    return result;
}

HRESULT CDirectDrawPresenter::MakeBackSurface(int width, int height)
{
    ReleaseCom(m_back);
    // Zeroed before the attempt, so that after a failure the next call does not take the missing
    // surface for one of the right size.
    m_backWidth = m_backHeight = 0;
    // Without a pixel format of its own the surface takes the desktop's.
    DDSURFACEDESC2 back{};
    back.dwSize = sizeof back;
    back.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    back.dwWidth = static_cast<DWORD>(width);
    back.dwHeight = static_cast<DWORD>(height);
    back.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    const HRESULT result = m_directDraw->CreateSurface(&back, &m_back, nullptr);
    if (FAILED(result))
    {
        m_back = nullptr;
        return result;
    }
    m_backWidth = width;
    m_backHeight = height;
    return DD_OK;
}

std::unique_ptr<IFramePresenter> OpenFramePresenter(HWND window, const char* owner)
{
    // The caller gets a presenter in either case, as Start falls back on GDI by itself.
    auto presenter = std::make_unique<CDirectDrawPresenter>(window, owner);
    presenter->Start();
    return presenter;
}
