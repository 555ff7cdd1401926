#pragma once
/// \file
/// The drawing subset used while no renderer plug-in is loaded (the splash and
/// the console): device contexts on a window's SDL window surface, solid
/// brushes, one font, text, bitmaps from resource files and stretched copies.
///
/// Drawing shows once EndPaint or ReleaseDC hands it to the screen. While an
/// SDL_Renderer exists for a window its DC draws nothing (the renderer owns
/// the window's pixels then); once the renderer is destroyed GDI works again.
/// A window without an SDL window (not shown) has a DC that draws nothing.

#include "platform/Window.h"

#if !defined(_WIN32)

struct HDC__;
using HDC = HDC__*;
struct HFONT__;
using HFONT = HFONT__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
/// Any GDI object: a brush, a font or a bitmap. Cast with static_cast.
using HGDIOBJ = void*;
using COLORREF = DWORD;

constexpr COLORREF RGB(int red, int green, int blue)
{
    return static_cast<COLORREF>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr BYTE GetRValue(COLORREF color)
{
    return static_cast<BYTE>(color & 0xFF);
}
constexpr BYTE GetGValue(COLORREF color)
{
    return static_cast<BYTE>((color >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF color)
{
    return static_cast<BYTE>((color >> 16) & 0xFF);
}
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

struct PAINTSTRUCT
{
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

struct BITMAP
{
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

/// Stock objects (GetStockObject); they are never deleted.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

/// SetBkMode.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

/// DrawTextA. Without DT_SINGLELINE the text is broken at '\n' (no word
/// wrapping). '&' is drawn as it is (no mnemonic prefixes).
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;

/// SetStretchBltMode: every mode copies the nearest source pixel.
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;

/// Raster operation: only SRCCOPY is supported.
constexpr DWORD SRCCOPY = 0x00CC0020;

/// A DC for the window's client area; null for a bad window. Release it with
/// ReleaseDC, which shows what was drawn.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
/// Validates the window's invalid region and gives a DC for drawing, with
/// the region in paint->rcPaint. EndPaint shows what was drawn.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

/// A memory DC with a 1 x 1 bitmap selected; select a bitmap into it to draw
/// on or to copy from the bitmap. dc may be null.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);

HGDIOBJ GetStockObject(int object);
HBRUSH CreateSolidBrush(COLORREF color);
/// Frees a brush, font or bitmap made by this layer; stock objects stay. An
/// object still selected into a DC must not be deleted (FALSE, as in Win32).
BOOL DeleteObject(HGDIOBJ object);
/// Selects a font or a bitmap (memory DCs only) and returns the previous one
/// of that kind; brushes are taken by FillRect directly. Null on failure.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
/// For a bitmap: fills a BITMAP (size, 32 bits per pixel) and returns its
/// size in bytes; 0 for other objects or a too small buffer.
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);

/// Fills the rectangle (right and bottom excluded) with the brush's colour.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
/// Both return the previous value (CLR_INVALID or 0 for a bad DC).
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
int SetBkMode(HDC dc, int mode);
int SetStretchBltMode(HDC dc, int mode);

/// Draws Latin-1 text (count -1: up to the terminating zero) in the DC's font
/// and text colour, placed in the rectangle by the DT_ flags and clipped to it
/// unless DT_NOCLIP. DT_CALCRECT measures instead: it sets the rectangle's
/// right and bottom and draws nothing. Returns the height of the text drawn,
/// 0 on failure.
int DrawTextA(HDC dc, LPCSTR text, int count, RECT* rect, UINT format);

/// Copies the source rectangle onto the destination rectangle, scaled to fit.
/// Only SRCCOPY; negative sizes (mirroring) are refused.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop);

/// The bitmap resource (a BMP file, see LoadIconA in platform/Window.h), or
/// null with ERROR_RESOURCE_NAME_NOT_FOUND. Free it with DeleteObject.
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name);

#endif
