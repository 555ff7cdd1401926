/*
 * Draws a list of fills and blits into an off-screen texture, then scales that texture into the
 * window's back buffer and presents it. StartBackend runs its four steps in a fixed order, each
 * using members the one before filled in, and StopBackend takes them down in reverse. DrawFrame
 * and ShowFrame both begin with IsDeviceReady, which may reset the device on the spot and so
 * replace the frame texture. m_frameDrawn ties them together: DrawFrame sets it, a reset clears
 * it, and ShowFrame and ReadFrame refuse to work without it.
 */
#include "plugins/gfxd3d/win32/Direct3DRenderDevice.h"

#include "plugins/gfxd3d/AcceleratedRenderer.h"
#include "plugins/gfxshared/FrameLayout.h"
#include "plugins/gfxshared/win32/ComObject.h"

#include "foundation/Log.h"
#include "imaging/ImageData.h"

#include <algorithm>
#include <string>

namespace
{
constexpr D3DCOLOR Black = 0xFF000000;
constexpr std::uint32_t NoTint = 0xFFFFFFFFu;
using CreateFunction = IDirect3D8*(WINAPI*)(UINT);

// The frame texture's formats, the most faithful first.
constexpr D3DFORMAT FrameFormats[] = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_R5G6B5,
                                      D3DFMT_X1R5G5B5};

// Takes a 5 or 6 bit channel to 8 bits. With 5 bits, 16 becomes 128 | (128 >> 5) = 132, and 31
// becomes 248 | 7 = 255.
std::uint8_t Widen(std::uint32_t value, int bits)
{
    // The high bits repeated into the low ones: white stays 255.
    const std::uint32_t shifted = value << (8 - bits);
    return static_cast<std::uint8_t>(shifted | (shifted >> bits));
}

// One row of the frame, in its texture's format, as R8G8B8 bytes (blue,
// green, red).
void RowTo888(const std::uint8_t* from, int width, D3DFORMAT format, std::uint8_t* to)
{
    for (int x = 0; x < width; ++x, to += 3)
    {
        // Both 32-bit formats hold blue, green and red in the first three bytes of a pixel; the
        // fourth is dropped.
        if (format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8)
        {
            to[0] = from[4 * x];
            to[1] = from[4 * x + 1];
            to[2] = from[4 * x + 2];
            continue;
        }
        // The 16-bit formats are stored low byte first: the bytes 0x00 0xF8 make 0xF800, which as
        // R5G6B5 is pure red.
        const std::uint32_t pixel = from[2 * x] | (from[2 * x + 1] << 8);
        const bool is565 = format == D3DFMT_R5G6B5;
        to[0] = Widen(pixel & 0x1F, 5);
        to[1] = is565 ? Widen((pixel >> 5) & 0x3F, 6) : Widen((pixel >> 5) & 0x1F, 5);
        // R5G6B5 has red in its top five bits, so the shift alone isolates it. X1R5G5B5 has an
        // unused bit above red that must be masked off.
        to[2] = is565 ? Widen(pixel >> 11, 5) : Widen((pixel >> 10) & 0x1F, 5);
    }
}
} // namespace

CDirect3DRenderDevice::CDirect3DRenderDevice() : CFrameRenderDevice("gfxd3d") {}

CDirect3DRenderDevice::~CDirect3DRenderDevice()
{
    // A device still held here means images may outlive this object. They share the flag, so their
    // destructors see false and leave their textures alone.
    if (m_device != nullptr)
        *m_releasable = false;
}

IRenderDevice& GetAcceleratedRenderer()
{
    // Constructed on the first call; later calls return the same object.
    static CDirect3DRenderDevice device;
    return device;
}

bool CDirect3DRenderDevice::StartBackend(HWND window, int, int)
{
    m_window = window;
    *m_releasable = true;
    // The order matters: the formats are asked of m_direct3D, the device is created from it, and
    // the frame texture needs both the device and m_frameFormat. The first failure skips the rest.
    if (!OpenDirect3D() || !ChooseFormats() || !CreateDirect3DDevice() || !MakeFrameTarget())
    {
        // This runs after a failure at any of the four steps, so StopBackend has to cope with
        // members that are still null.
        StopBackend();
        return false;
    }
    // The batch keeps a reference to the device, not a count on it, so it must be gone before the
    // device is released.
    m_batch = std::make_unique<CQuadBatch>(*m_device);
    CQuadBatch::SetStates(*m_device, true);
    // Zeroed first, so that the log line prints an empty name if the query fails.
    D3DADAPTER_IDENTIFIER8 adapter{};
    m_direct3D->GetAdapterIdentifier(D3DADAPTER_DEFAULT, D3DENUM_NO_WHQL_LEVEL, &adapter);
    LogMessage("%s: drawing with Direct3D 8 on %s, in step with the display where it allows",
               GetName(), adapter.Description);
    return true;
}

bool CDirect3DRenderDevice::OpenDirect3D()
{
    m_library = LoadLibraryA("d3d8.dll");
    if (m_library == nullptr)
    {
        LogMessage("%s: no Direct3D 8 here (d3d8.dll: %s); the plain renderer can take over",
                   GetName(), GetPlatformErrorText().c_str());
        return false;
    }
    auto create = reinterpret_cast<CreateFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(m_library, "Direct3DCreate8")));
    // Direct3DCreate8 returns null when the runtime does not support the version these headers
    // were built for.
    m_direct3D = create != nullptr ? create(D3D_SDK_VERSION) : nullptr;
    if (m_direct3D == nullptr)
    {
        LogMessage("%s: d3d8.dll gives no Direct3D 8; the plain renderer can take over", GetName());
        return false;
    }
    return true;
}

bool CDirect3DRenderDevice::ChooseFormats()
{
    D3DDISPLAYMODE mode{};
    D3DCAPS8 caps{};
    const char* missing = nullptr;
    // The tests run in order and the first to fail names what is missing. The capability bits are
    // read only once GetDeviceCaps has succeeded.
    if (FAILED(m_direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode)) ||
        FAILED(m_direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps)))
        missing = "a hardware device";
    else if ((caps.SrcBlendCaps & D3DPBLENDCAPS_SRCALPHA) == 0 ||
             (caps.DestBlendCaps & D3DPBLENDCAPS_INVSRCALPHA) == 0)
        missing = "blending by alpha";
    else if (FAILED(m_direct3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mode.Format,
                                                  0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8)))
        missing = "textures with alpha (A8R8G8B8)";
    else
    {
        // The search stops at the first format the device can render to, so R5G6B5 is taken only
        // when both 32-bit formats are refused.
        const D3DFORMAT* format =
            std::find_if(std::begin(FrameFormats), std::end(FrameFormats),
                         [&](D3DFORMAT candidate)
                         {
                             return SUCCEEDED(m_direct3D->CheckDeviceFormat(
                                 D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mode.Format,
                                 D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, candidate));
                         });
        if (format == std::end(FrameFormats))
            missing = "textures to draw into";
        else
            m_frameFormat = *format;
    }
    if (missing != nullptr)
    {
        LogMessage("%s: Direct3D 8 offers no %s here; the plain renderer can take over", GetName(),
                   missing);
        return false;
    }
    const DWORD textures = caps.TextureCaps;
    // A device that reports both bits accepts other sizes as long as coordinates are clamped and
    // there are no mip levels. SetStates clamps, and the textures are created with one level, so
    // only POW2 alone forces the rounding up.
    m_textureRules.powersOfTwo = (textures & D3DPTEXTURECAPS_POW2) != 0 &&
                                 (textures & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) == 0;
    m_textureRules.squareOnly = (textures & D3DPTEXTURECAPS_SQUAREONLY) != 0;
    m_textureRules.maxWidth = static_cast<int>(caps.MaxTextureWidth);
    m_textureRules.maxHeight = static_cast<int>(caps.MaxTextureHeight);
    return true;
}

void CDirect3DRenderDevice::ClientSize(int& width, int& height) const
{
    // Zeroed so that a failed call reads as an empty client area, which ShowFrame treats as
    // nothing to show.
    RECT client{};
    GetClientRect(m_window, &client);
    width = client.right - client.left;
    height = client.bottom - client.top;
}

void CDirect3DRenderDevice::FillPresentation(D3DPRESENT_PARAMETERS& presentation) const
{
    // A windowed device draws in the display's own format.
    D3DDISPLAYMODE mode{};
    m_direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
    int width = 0, height = 0;
    ClientSize(width, height);
    presentation = D3DPRESENT_PARAMETERS{};
    // A minimised window can have an empty client area; at least 1 is asked for, so that the size
    // stays an explicit one. ShowFrame finds the mismatch once the window has a real size again.
    presentation.BackBufferWidth = static_cast<UINT>(std::max(width, 1));
    presentation.BackBufferHeight = static_cast<UINT>(std::max(height, 1));
    presentation.BackBufferFormat = mode.Format;
    // The COPY swap effects allow exactly one back buffer.
    presentation.BackBufferCount = 1;
    // COPY keeps the window's picture as it is between presents; the VSYNC
    // kind waits for the vertical blank, the only way a windowed Direct3D 8
    // device can.
    presentation.SwapEffect = m_vsync ? D3DSWAPEFFECT_COPY_VSYNC : D3DSWAPEFFECT_COPY;
    presentation.hDeviceWindow = m_window;
    presentation.Windowed = TRUE;
    // No depth buffer is made; SetStates turns depth testing off, and the render targets are set
    // without one.
    presentation.EnableAutoDepthStencil = FALSE;
}

bool CDirect3DRenderDevice::CreateDirect3DDevice()
{
    // Kept in a member because ShowFrame compares the window with the back buffer size recorded
    // here.
    FillPresentation(m_presentation);
    // FPU_PRESERVE: Direct3D would otherwise put the x87 unit to single
    // precision for the whole thread, and the game's clock with it.
    const HRESULT result = m_direct3D->CreateDevice(
        D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_window,
        D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE, &m_presentation, &m_device);
    if (FAILED(result))
    {
        m_device = nullptr;
        LogMessage("%s: Direct3D 8 made no device here (error 0x%08lX); the plain renderer can "
                   "take over",
                   GetName(), static_cast<unsigned long>(result));
        return false;
    }
    return true;
}

bool CDirect3DRenderDevice::MakeFrameTarget()
{
    int width = 0, height = 0;
    // Starts as a failure, so that a frame size refused by SizeFor takes the same path as a failed
    // CreateTexture.
    HRESULT result = D3DERR_INVALIDCALL;
    if (m_textureRules.SizeFor(GetFrameWidth(), GetFrameHeight(), width, height))
        result = m_device->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1,
                                         D3DUSAGE_RENDERTARGET, m_frameFormat, D3DPOOL_DEFAULT,
                                         &m_frame.texture);
    if (FAILED(result))
    {
        m_frame = QuadTexture{};
        LogMessage("%s: Direct3D 8 made no %d x %d texture to draw the frame into (error "
                   "0x%08lX)",
                   GetName(), GetFrameWidth(), GetFrameHeight(),
                   static_cast<unsigned long>(result));
        return false;
    }
    // These are the texture's sides, not the frame's. Where powers of two are required, a 640 x
    // 480 frame gets a 1024 x 512 texture and fills only its top left part; Blit divides by these
    // sides to get its coordinates.
    m_frame.width = width;
    m_frame.height = height;
    m_frameDrawn = false;
    return true;
}

void CDirect3DRenderDevice::StopBackend()
{
    // The order is that of dependence: the batch refers to the device, the texture belongs to it,
    // and the device comes from m_direct3D. The library goes last, because releasing these objects
    // runs code inside it.
    m_batch.reset();
    ReleaseCom(m_frame.texture);
    ReleaseCom(m_device);
    ReleaseCom(m_direct3D);
    if (m_library != nullptr)
        FreeLibrary(m_library);
    m_library = nullptr;
    m_window = nullptr;
    m_frame = QuadTexture{};
    // Giving up vsync lasts only until the backend stops; the next start asks for it again.
    m_vsync = true;
    m_frameDrawn = false;
    m_lostLogged = false;
}

bool CDirect3DRenderDevice::IsDeviceReady()
{
    // DEVICENOTRESET means a lost device can now be reset. While it is still DEVICELOST a reset
    // would fail, so the code below only reports it and waits.
    const HRESULT state = m_device->TestCooperativeLevel();
    if (state == D3DERR_DEVICENOTRESET)
        return ResetDevice();
    if (state == D3D_OK && m_frame.texture != nullptr)
        return true;
    // The device works but has no frame texture, as after a reset whose MakeFrameTarget failed.
    // Another full reset tries to make it again.
    if (state == D3D_OK)
        return ResetDevice();
    if (!m_lostLogged)
        LogMessage("%s: the Direct3D device is lost; frames are skipped until it is back",
                   GetName());
    // Keeps the log to one message per loss, however many frames are skipped; a successful reset
    // clears it.
    m_lostLogged = true;
    return false;
}

bool CDirect3DRenderDevice::ResetDevice()
{
    // Everything in the default pool goes before a reset; the images are
    // managed textures, which Direct3D keeps.
    ReleaseCom(m_frame.texture);
    // The picture went with the texture, so ShowFrame and ReadFrame must wait for the next
    // DrawFrame.
    m_frameDrawn = false;
    FillPresentation(m_presentation);
    const HRESULT result = m_device->Reset(&m_presentation);
    // MakeFrameTarget runs only if the reset succeeded. If it fails, m_frame.texture is left null,
    // which makes IsDeviceReady try again.
    if (FAILED(result) || !MakeFrameTarget())
    {
        if (!m_lostLogged)
            LogMessage("%s: the Direct3D device could not be reset (error 0x%08lX); trying "
                       "again at the next frame",
                       GetName(), static_cast<unsigned long>(result));
        m_lostLogged = true;
        return false;
    }
    CQuadBatch::SetStates(*m_device, true);
    if (m_lostLogged)
        LogMessage("%s: the Direct3D device is back", GetName());
    m_lostLogged = false;
    // Reported even though the reset succeeded, since the new frame texture holds no picture yet.
    OnFrameLost();
    return true;
}

std::unique_ptr<CFrameImage> CDirect3DRenderDevice::MakeImage(std::unique_ptr<ImageData> argb)
{
    // MakeTextureImage copies four bytes a pixel without converting, so any other format is turned
    // away here, as is a call made without a device.
    if (m_device == nullptr || argb == nullptr || argb->GetFormat() != IF_A8R8G8B8 ||
        argb->GetData() == nullptr)
        return nullptr;
    std::string error;
    std::unique_ptr<CTextureImage> image =
        MakeTextureImage(*m_device, m_textureRules, *argb, m_releasable, error);
    if (image == nullptr)
        LogWarning("%s: an image of %d x %d could not be made: %s", GetName(), argb->GetWidth(),
                   argb->GetHeight(), error.c_str());
    return image;
}

void CDirect3DRenderDevice::DrawFrame(const CDrawList& list)
{
    if (!IsDeviceReady())
        return;
    IDirect3DSurface8* target = nullptr;
    if (FAILED(m_frame.texture->GetSurfaceLevel(0, &target)))
        return;
    m_device->SetRenderTarget(target, nullptr);
    // GetSurfaceLevel added a reference. The device holds its own on the current target, so this
    // one can go at once.
    target->Release();
    // Setting a target makes the viewport cover all of it, and the texture may be larger than the
    // frame. This cuts drawing and clearing back to the frame's part.
    D3DVIEWPORT8 frame{
        0,    0,   static_cast<DWORD>(GetFrameWidth()), static_cast<DWORD>(GetFrameHeight()),
        0.0f, 1.0f};
    m_device->SetViewport(&frame);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, Black, 1.0f, 0);
    if (FAILED(m_device->BeginScene()))
        return;
    // ShowFrame leaves blending off, so it is turned on again for each frame.
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_batch->Start();
    for (const DrawCommand& command : list.Commands())
    {
        // Commands are drawn in list order, later ones over earlier ones. The cast below is
        // unchecked: a blit's image must be a CTextureImage, as MakeImage produces.
        if (command.kind == DrawCommand::Kind::Fill)
            m_batch->Fill(command.area, command.argb);
        else
            m_batch->Blit(static_cast<const CTextureImage*>(command.image)->Texture(), command.clip,
                          command.source, command.target, command.argb);
    }
    // The last quads are still waiting in the batch and must reach the device before EndScene.
    m_batch->Flush();
    m_device->EndScene();
    m_frameDrawn = true;
}

// Returns true only when the frame was handed to Present, the device was not reported lost, and
// the vsync swap effect is in use.
bool CDirect3DRenderDevice::ShowFrame()
{
    // Readiness is tested first because it may reset the device, which clears m_frameDrawn; the
    // second test then sees the new value.
    if (!IsDeviceReady() || !m_frameDrawn)
    {
        OnFrameLost();
        return false;
    }
    int width = 0, height = 0;
    ClientSize(width, height);
    if (width <= 0 || height <= 0)
        return false;
    // A window of another size gets a back buffer of its size: the frame is
    // scaled by whole texels, never by the presentation's own stretching.
    if (static_cast<UINT>(width) != m_presentation.BackBufferWidth ||
        static_cast<UINT>(height) != m_presentation.BackBufferHeight)
    {
        // The reset also discards the frame texture, so nothing is presented this time. Going from
        // 640 x 480 to 800 x 600 costs this one frame.
        ResetDevice();
        return false;
    }
    IDirect3DSurface8* back = nullptr;
    if (FAILED(m_device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back)))
        return false;
    // This also takes the frame texture off the device as its target, which must happen before the
    // blit below samples it.
    m_device->SetRenderTarget(back, nullptr);
    back->Release();
    D3DVIEWPORT8 window{0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0.0f, 1.0f};
    m_device->SetViewport(&window);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, Black, 1.0f, 0);
    if (SUCCEEDED(m_device->BeginScene()))
    {
        const FrameArea shown = FitFrame(GetFrameWidth(), GetFrameHeight(), width, height);
        // The frame may be in a format with alpha, and blending would then mix the black
        // background into it; it is copied as it is.
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        m_batch->Start();
        // The source is the frame's size, not the texture's, so any padding in a larger texture is
        // never shown.
        m_batch->Blit(m_frame, PixelRect{0, 0, width, height},
                      PixelRect{0, 0, GetFrameWidth(), GetFrameHeight()},
                      PixelRectF{static_cast<float>(shown.x), static_cast<float>(shown.y),
                                 static_cast<float>(shown.width), static_cast<float>(shown.height)},
                      NoTint);
        m_batch->Flush();
        m_device->EndScene();
    }
    if (m_device->Present(nullptr, nullptr, nullptr, nullptr) == D3DERR_DEVICELOST)
    {
        OnFrameLost();
        return false;
    }
    return m_vsync;
}

std::unique_ptr<ImageData> CDirect3DRenderDevice::ReadFrame()
{
    if (m_device == nullptr || !m_frameDrawn)
    {
        LogWarning("%s: there is no frame to read back (the Direct3D device was lost)", GetName());
        return nullptr;
    }
    // A render target in the default pool cannot be locked: the frame is
    // copied into one that can.
    const int width = GetFrameWidth();
    const int height = GetFrameHeight();
    IDirect3DSurface8* copy = nullptr;
    IDirect3DSurface8* frame = nullptr;
    const RECT area{0, 0, width, height};
    const POINT corner{0, 0};
    D3DLOCKED_RECT locked{};
    HRESULT result =
        m_device->CreateRenderTarget(static_cast<UINT>(width), static_cast<UINT>(height),
                                     m_frameFormat, D3DMULTISAMPLE_NONE, TRUE, &copy);
    // Each step runs only if the one before succeeded, so result ends up holding the first
    // failure, or success from LockRect.
    if (SUCCEEDED(result))
        result = m_frame.texture->GetSurfaceLevel(0, &frame);
    if (SUCCEEDED(result))
        result = m_device->CopyRects(frame, &area, 1, copy, &corner);
    if (SUCCEEDED(result))
        result = copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    auto image = std::make_unique<ImageData>();
    const bool read = SUCCEEDED(result) && image->CreateData(width, height, IF_R8G8B8);
    // Rows are stepped by Pitch, which can be larger than the width times the pixel size.
    if (read)
        for (int y = 0; y < height; ++y)
            RowTo888(static_cast<const std::uint8_t*>(locked.pBits) +
                         static_cast<std::ptrdiff_t>(y) * locked.Pitch,
                     width, m_frameFormat, image->GetRow(y));
    // Tests result, not read: the surface is locked even when CreateData was what failed.
    if (SUCCEEDED(result))
        copy->UnlockRect();
    ReleaseCom(frame);
    ReleaseCom(copy);
    if (!read)
    {
        LogWarning("%s: the frame could not be read back (error 0x%08lX)", GetName(),
                   static_cast<unsigned long>(result));
        return nullptr;
    }
    return image;
}

void CDirect3DRenderDevice::StopWaitingForVsync()
{
    // The sleep paces from now on; vsync on top of it could halve the rate.
    m_vsync = false;
    LogMessage("%s: the display does not pace presenting; pacing by the clock", GetName());
    // The swap effect is fixed when the device is created or reset, so the change takes a reset,
    // and the current frame is lost with it.
    ResetDevice();
}
