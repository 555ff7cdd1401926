// The drawing subset on the window surface: the splash (black fill and
// centred white text), console lines, bitmaps stretched from resource files,
// and GDI taking turns with an SDL renderer on the same window.

#include "platform/Gdi.h"
#include "platform/Files.h"
#include "tests/platform/SdlTestWindow.h"
#include "tests/support/ForeignLeaks.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
// Draws through the GDI calls and then checks the result by reading the SDL window surface back,
// pixel by pixel. ColorAt decodes single pixels, and FindInk folds the bright ones into this
// bounding box, so text can be judged by place, size and greyness rather than by exact glyph
// shapes. Each test makes its own window, and drawing comes before reading, with the device
// context released or the paint ended in between. Where an SDL renderer is involved, it must be
// destroyed before the surface is asked for again.
struct Ink
{
    // The extremes start inverted so that the first bright pixel replaces all four through min and
    // max. With no ink, left stays greater than right and count stays 0, so the box means
    // something only when count is positive.
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -1;
    int bottom = -1;
    int count = 0;
    bool onlyGrey = true;
};

Uint32 PixelAt(SDL_Surface* surface, int x, int y)
{
    // The pitch counts bytes, so the row is found on a byte pointer before the cast; x then steps
    // in whole pixels. This needs a surface with 4 bytes per pixel, and x and y inside it, as
    // nothing is checked here.
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    return reinterpret_cast<const Uint32*>(row)[x];
}

SDL_Color ColorAt(SDL_Surface* surface, int x, int y)
{
    // Decoding by the surface's own format keeps the tests independent of the channel order the
    // video driver chose.
    SDL_Color c{};
    SDL_GetRGB(PixelAt(surface, x, y), surface->format, &c.r, &c.g, &c.b);
    return c;
}

// Where the surface is brighter than dark grey.
Ink FindInk(SDL_Surface* surface)
{
    Ink ink;
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x)
        {
            SDL_Color c = ColorAt(surface, x, y);
            // A pixel is skipped only when all three channels are below 64, so a pure blue or red
            // pixel counts as ink too.
            if (c.r < 64 && c.g < 64 && c.b < 64)
                continue;
            ++ink.count;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
            // One coloured pixel turns this false for the rest of the scan.
            ink.onlyGrey = ink.onlyGrey && c.r == c.g && c.g == c.b;
        }
    return ink;
}

// The calls must report success even while a renderer owns the window and nothing is drawn, since
// the renderer test uses this helper in that state too. A failed ASSERT leaves only this helper,
// not the test that called it.
void Fill(HWND window, HBRUSH brush)
{
    HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(FillRect(dc, &client, brush), 1);
    EXPECT_EQ(ReleaseDC(window, dc), 1);
}

class GdiTest : public SdlWindowTest
{
protected:
    // The tests take 640 by 480 as the client area without the caption: the last pixel is (639,
    // 479) and the centre is near (320, 240).
    HWND CreateSplashWindow() { return Create(WS_VISIBLE | WS_CAPTION, 640, 480); }
};
} // namespace

TEST_F(GdiTest, TheSplashIsBlackWithLoadingCentredInWhite)
{
    HWND window = CreateSplashWindow();
    ASSERT_NE(window, nullptr) << GetPlatformErrorText();
    Drain();

    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(paint.rcPaint.right, 640);
    EXPECT_EQ(paint.rcPaint.bottom, 480);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);
    SetTextColor(dc, RGB(255, 255, 255));
    // SetBkMode returns the previous mode, so this also checks that a new device context starts
    // out opaque.
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_NE(SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT)), nullptr);
    // DT_VCENTER takes effect only together with DT_SINGLELINE; the length -1 means the text ends
    // at its null.
    const int height =
        DrawTextA(dc, "loading...", -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EXPECT_TRUE(EndPaint(window, &paint));
    // About the height of the default GUI font, and below the console's rows.
    EXPECT_GE(height, 11);
    EXPECT_LE(height, 14);
    // Painting validated the window.
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));

    SDL_Surface* surface = SDL_GetWindowSurface(GetSdlWindow(window));
    ASSERT_NE(surface, nullptr);
    Ink ink = FindInk(surface);
    ASSERT_GT(ink.count, 60) << "the text is readable, not a few dots";
    EXPECT_TRUE(ink.onlyGrey) << "white on black gives only greys";
    // The middle of the ink is compared, not its edges, so the exact glyph widths don't matter:
    // ink from 292 to 347 gives 319.5, within 3 of 320.
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 320.0, 3.0);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 240.0, 4.0);
    EXPECT_GT(ink.right - ink.left, 40);
    EXPECT_LT(ink.right - ink.left, 100);
    // Counts nearly full-bright pixels, so text drawn only in dim grey would fail. Red alone is
    // enough to measure because the ink was checked to be grey.
    int white = 0;
    for (int y = ink.top; y <= ink.bottom; ++y)
        for (int x = ink.left; x <= ink.right; ++x)
            white += ColorAt(surface, x, y).r > 200 ? 1 : 0;
    EXPECT_GT(white, 20);
    for (auto [x, y] : {std::pair{0, 0}, {639, 0}, {0, 479}, {639, 479}})
    {
        SDL_Color c = ColorAt(surface, x, y);
        EXPECT_EQ(c.r + c.g + c.b, 0) << x << "," << y;
    }
}

TEST_F(GdiTest, TextIsPlacedByItsFlagsAndClippedToItsRectangle)
{
    HWND window = CreateSplashWindow();
    ASSERT_NE(window, nullptr);
    Fill(window, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The pointer is taken once and read after later drawing, which works as long as the window is
    // not resized, since SDL then invalidates its surface.
    SDL_Surface* surface = SDL_GetWindowSurface(GetSdlWindow(window));

    HDC dc = GetDC(window);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    // A console row: left aligned, 14 pixels high, nothing outside it.
    RECT row{0, 100, 640, 114};
    // Descenders and tall bars reach for both edges of the row, so missing clipping would show.
    const std::string line = "gjpqy WIDE |||| console line";
    DrawTextA(dc, line.c_str(), -1, &row, DT_LEFT | DT_SINGLELINE);
    // Only the given count of characters is drawn.
    RECT second{0, 200, 640, 214};
    DrawTextA(dc, "WWWWWWWW", 1, &second, DT_LEFT | DT_SINGLELINE);
    ReleaseDC(window, dc);

    Ink ink = FindInk(surface);
    EXPECT_GE(ink.top, 100);
    // The box spans both rows of text. A RECT's bottom is exclusive, so the second row, 200 to
    // 214, ends at pixel 213.
    EXPECT_LE(ink.bottom, 213);
    EXPECT_LE(ink.left, 3);
    SDL_Rect lower{0, 200, 640, 14};
    // Stays -1 if the second row is empty, which then fails the lower bound below.
    int lowerRight = -1;
    for (int y = lower.y; y < lower.y + lower.h; ++y)
        for (int x = 0; x < 640; ++x)
            if (ColorAt(surface, x, y).r > 64)
                lowerRight = std::max(lowerRight, x);
    EXPECT_GT(lowerRight, 3);
    EXPECT_LT(lowerRight, 16) << "one W only";

    // Measuring, several lines and an opaque background.
    dc = GetDC(window);
    // DT_CALCRECT draws nothing and grows the rectangle from its left and top, so an empty one at
    // (10, 10) must end up with its right edge beyond 10.
    RECT measure{10, 10, 10, 10};
    const int twoLines = DrawTextA(dc, "ab\ncdef", -1, &measure, DT_CALCRECT);
    EXPECT_EQ(measure.bottom - measure.top, twoLines);
    EXPECT_GT(measure.right, 10);
    RECT one{};
    // With DT_SINGLELINE the newline does not break the line, so the height is that of one line:
    // 13 pixels here would have to give 26 above.
    EXPECT_EQ(DrawTextA(dc, "ab\ncdef", -1, &one, DT_CALCRECT | DT_SINGLELINE) * 2, twoLines);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(0, 0, 255));
    RECT box{300, 300, 640, 480};
    DrawTextA(dc, "x", -1, &box, DT_LEFT);
    ReleaseDC(window, dc);
    // The corner of the box lies outside the strokes of the low letter x, so it shows the
    // background colour.
    SDL_Color c = ColorAt(surface, 300, 300);
    EXPECT_EQ(c.b, 255);
    EXPECT_EQ(c.r, 0);
}

TEST_F(GdiTest, ABitmapResourceIsStretchedOverTheClientArea)
{
    // Resources are files of the program folder, named by kind and id; the
    // test program's own folder is searched first, so the build's program
    // folder stays untouched.
    const int id = 30000 + static_cast<int>(getpid() % 30000);
    const std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "resources";
    std::filesystem::create_directories(folder);
    const std::filesystem::path bitmapFile = folder / ("bitmap-" + std::to_string(id) + ".bmp");
    const std::filesystem::path iconFile = folder / ("icon-" + std::to_string(id) + ".bmp");
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(source, nullptr);
    auto* p = static_cast<Uint8*>(source->pixels);
    const Uint8 colors[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    // Index i maps to row i / 2 and column i % 2, so i = 2 puts blue at the bottom left. Rows are
    // stepped by pitch because they may be padded beyond their 6 bytes of pixels.
    for (int i = 0; i < 4; ++i)
        std::copy(colors[i], colors[i] + 3, p + (i / 2) * source->pitch + (i % 2) * 3);
    ASSERT_EQ(SDL_SaveBMP(source, bitmapFile.c_str()), 0);
    ASSERT_EQ(SDL_SaveBMP(source, iconFile.c_str()), 0);
    SDL_FreeSurface(source);

    // The id must fit in the 16 bits MAKEINTRESOURCEA keeps; at most 59999, it does.
    HICON icon = LoadIconA(nullptr, MAKEINTRESOURCEA(id));
    EXPECT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(id)), icon) << "shared, like Win32's";
    HBITMAP bitmap = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
    std::filesystem::remove(bitmapFile);
    std::filesystem::remove(iconFile);
    // The error code overload keeps remove from throwing when the folder still holds other files.
    std::error_code notEmpty;
    std::filesystem::remove(folder, notEmpty);
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 2);
    EXPECT_EQ(info.bmHeight, 2);
    // A brush is not a bitmap, so nothing may be written: info still supplies the source size for
    // the stretch below.
    EXPECT_EQ(GetObjectA(GetStockObject(BLACK_BRUSH), sizeof info, &info), 0);

    HWND window = CreateSplashWindow();
    ASSERT_NE(window, nullptr);
    HDC dc = GetDC(window);
    HDC memory = CreateCompatibleDC(dc);
    ASSERT_NE(memory, nullptr);
    // The previous object is kept so that it can be selected back, which frees the bitmap for
    // deletion later.
    HGDIOBJ previous = SelectObject(memory, bitmap);
    ASSERT_NE(previous, nullptr);
    EXPECT_FALSE(DeleteObject(bitmap)) << "still selected";
    // This mode copies source pixels without blending, so the exact colour comparisons below hold
    // right up to the seams.
    SetStretchBltMode(dc, COLORONCOLOR);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_TRUE(StretchBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, info.bmWidth,
                           info.bmHeight, SRCCOPY));
    EXPECT_FALSE(StretchBlt(dc, 0, 0, -10, 10, memory, 0, 0, 2, 2, SRCCOPY));
    EXPECT_FALSE(StretchBlt(dc, 0, 0, 10, 10, memory, 0, 0, 2, 2, 0x00EE0086));
    SelectObject(memory, previous);
    DeleteDC(memory);
    ReleaseDC(window, dc);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteObject(bitmap)) << "gone";
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH))) << "stock objects stay";
    EXPECT_NE(GetStockObject(BLACK_BRUSH), nullptr);

    SDL_Surface* surface = SDL_GetWindowSurface(GetSdlWindow(window));
    struct Case
    {
        int x, y, color;
    };
    // Each source pixel covers 320 by 240. The last two points lie 4 pixels either side of the
    // centre: 316 * 2 / 640 is column 0, while 324 * 2 / 640 is column 1.
    for (const Case& c : {Case{10, 10, 0}, Case{630, 10, 1}, Case{10, 470, 2}, Case{630, 470, 3},
                          Case{316, 236, 0}, Case{324, 244, 3}})
    {
        SDL_Color got = ColorAt(surface, c.x, c.y);
        EXPECT_EQ(got.r, colors[c.color][0]) << c.x << "," << c.y;
        EXPECT_EQ(got.g, colors[c.color][1]) << c.x << "," << c.y;
        EXPECT_EQ(got.b, colors[c.color][2]) << c.x << "," << c.y;
    }

    EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCEA(id)), nullptr) << "the file is gone";
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(FillRect(nullptr, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
}

// The renderer plug-ins make an SDL_Renderer for the window GDI drew on, and
// GDI draws again once it is gone. The offscreen driver is the one where SDL
// would put its own renderer behind the window surface.
class GdiRendererTest : public GdiTest, public testing::WithParamInterface<const char*>
{
};

TEST_P(GdiRendererTest, GdiAndARendererTakeTurnsOnOneWindow)
{
    // SDL picks its driver when video starts, so a running one cannot be swapped by the
    // environment variable set below.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && std::string(SDL_GetCurrentVideoDriver()) != GetParam())
        GTEST_SKIP() << "video already runs with another driver in this process";
    ASSERT_EQ(setenv("SDL_VIDEODRIVER", GetParam(), 1), 0);
    IgnoreForeignLeaks glDriver;
    HWND window = CreateSplashWindow();
    ASSERT_NE(window, nullptr) << GetPlatformErrorText();
    SDL_Window* sdl = GetSdlWindow(window);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    Fill(window, red);

    SDL_Renderer* renderer = SDL_CreateRenderer(sdl, -1, 0);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    SDL_SetRenderDrawColor(renderer, 0, 255, 0, 255);
    SDL_RenderClear(renderer);
    // GDI keeps off the window while the renderer owns it.
    Fill(window, blue);
    Uint32 pixel = 0;
    SDL_Rect one{5, 5, 1, 1};
    // The last argument is the pitch of the target: one ARGB8888 pixel is 4 bytes. The mask below
    // then drops alpha.
    ASSERT_EQ(SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4), 0);
    EXPECT_EQ(pixel & 0xFFFFFF, 0x00FF00u);
    SDL_RenderPresent(renderer);
    SDL_DestroyRenderer(renderer);

    // The same fill that had to leave the green alone must now reach the window.
    Fill(window, blue);
    SDL_Surface* surface = SDL_GetWindowSurface(sdl);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    SDL_Color c = ColorAt(surface, 5, 5);
    EXPECT_EQ(c.b, 255);
    EXPECT_EQ(c.r + c.g, 0);
    // And a renderer can come back after that.
    renderer = SDL_CreateRenderer(sdl, -1, 0);
    EXPECT_NE(renderer, nullptr) << SDL_GetError();
    SDL_DestroyRenderer(renderer);
    DeleteObject(red);
    DeleteObject(blue);
}

INSTANTIATE_TEST_SUITE_P(Drivers, GdiRendererTest, testing::Values("dummy", "offscreen"));
