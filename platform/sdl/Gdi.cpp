/*
 * Carries out Win32 GDI drawing on SDL surfaces, with SDL_ttf for text. A DC is a record of
 * selected objects, colours and modes: GetDC and BeginPaint make one for a window,
 * CreateCompatibleDC one for a bitmap, and the drawing calls turn it into a surface through
 * Target. Drawing on a window is shown when ReleaseDC or EndPaint hands the DC back, so the two
 * calls of a pair belong together. One GdiState keeps the live DCs and objects, and handles are
 * looked up there before they are read. It has no lock.
 */
#include "platform/Gdi.h"

#include "platform/sdl/ProgramFiles.h"
#include "platform/sdl/WindowRecord.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

struct HBRUSH__
{
    COLORREF color = 0;
    // A hollow brush paints nothing: FillRect reports success before it looks at the colour.
    bool hollow = false;
};

struct HFONT__
{
    TTF_Font* font = nullptr;
    // Set at the first attempt to open the font, so that a missing file costs one search and not
    // one for each text drawn.
    bool tried = false;
};

struct HBITMAP__
{
    // 32 bits a pixel from both makers, NewSurface and LoadBitmapA; GetObjectA reports that depth
    // without looking.
    SDL_Surface* surface = nullptr;
};

struct HDC__
{
    HWND window = nullptr; // null for a memory DC
    // Stays null in a window DC, as SelectObject puts bitmaps only into memory DCs.
    HBITMAP bitmap = nullptr;
    // Freed with the DC in FreeDc, whichever bitmap is selected by then.
    HBITMAP ownBitmap = nullptr; // the 1 x 1 bitmap a memory DC starts with
    HFONT font = nullptr;
    HBRUSH brush = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF backColor = RGB(255, 255, 255);
    int backMode = OPAQUE;
    // Kept so that SetStretchBltMode can return the previous mode; StretchBlt does not read it.
    int stretchMode = BLACKONWHITE;
};

namespace
{
// About the size of Win32's default GUI font: 13 pixels from line to line,
// so the console's 14-pixel rows keep apart.
constexpr int FontPointSize = 10;
constexpr const char* FontFile = "DejaVuSans.ttf";
constexpr const char* SystemFontFolder = "/usr/share/fonts/truetype/dejavu/";

// An HGDIOBJ does not say what it points to. SelectObject and DeleteObject need the registered
// kind before they can cast it.
enum class Kind
{
    Brush,
    Font,
    Bitmap
};

struct GdiState
{
    // Indexed directly by the stock constants, WHITE_BRUSH (0) to NULL_BRUSH (5), so the order
    // must stay: white, three greys from light to dark, black, hollow.
    HBRUSH__ stockBrushes[6] = {{RGB(255, 255, 255), false}, {RGB(192, 192, 192), false},
                                {RGB(128, 128, 128), false}, {RGB(64, 64, 64), false},
                                {RGB(0, 0, 0), false},       {0, true}};
    HFONT__ guiFont;
    // Every object handed out, so a stray handle is refused instead of used.
    std::map<const void*, Kind> objects;
    // Window and memory DCs alike; SelectedAnywhere walks them to see which objects are in use.
    std::set<HDC> dcs;
    bool ttfStarted = false;

    // Registers the stock objects by the addresses of the members, so a GdiState has to stay where
    // it was built.
    GdiState()
    {
        for (HBRUSH__& brush : stockBrushes)
            objects.emplace(&brush, Kind::Brush);
        objects.emplace(&guiFont, Kind::Font);
    }
    ~GdiState()
    {
        // Fonts must go before TTF_Quit; the rest is plain memory.
        if (guiFont.font != nullptr)
            TTF_CloseFont(guiFont.font);
        if (ttfStarted)
            TTF_Quit();
    }
};

GdiState& Gdi()
{
    static GdiState state;
    return state;
}

// Stock objects are members of GdiState and not heap memory, so DeleteObject asks here before it
// gets to a delete.
bool IsStock(const void* object)
{
    GdiState& gdi = Gdi();
    return object == &gdi.guiFont || (object >= static_cast<const void*>(&gdi.stockBrushes[0]) &&
                                      object <= static_cast<const void*>(&gdi.stockBrushes[5]));
}

// Searches by address without reading through the pointer, so null or an unknown handle simply
// gives false.
bool IsKind(const void* object, Kind kind)
{
    auto found = Gdi().objects.find(object);
    return found != Gdi().objects.end() && found->second == kind;
}

HDC__* FindDc(HDC dc)
{
    return Gdi().dcs.count(dc) != 0 ? dc : nullptr;
}

// Opens the font on first use and keeps it open, starting SDL_ttf on the way. The copy below the
// program folder comes first, then the system's. Null means no text can be drawn with this font.
TTF_Font* FontOf(HFONT font)
{
    if (font == nullptr)
        return nullptr;
    if (font->font == nullptr && !font->tried)
    {
        // Set before anything can fail, so a failed TTF_Init also counts as this font's one
        // attempt.
        font->tried = true;
        GdiState& gdi = Gdi();
        if (!gdi.ttfStarted)
            gdi.ttfStarted = TTF_Init() == 0;
        if (!gdi.ttfStarted)
            return nullptr;
        std::string path = FindProgramFile(std::string("fonts/") + FontFile);
        if (path.empty())
            path = std::string(SystemFontFolder) + FontFile;
        font->font = TTF_OpenFont(path.c_str(), FontPointSize);
    }
    return font->font;
}

// The pixels a DC draws on: the window surface while no renderer owns the
// window, the selected bitmap of a memory DC. Looked up at every call: SDL
// makes a new surface when the window changes size or gets a renderer.
SDL_Surface* Target(HDC__* dc)
{
    if (dc == nullptr)
        return nullptr;
    if (dc->window == nullptr)
        return dc->bitmap != nullptr ? dc->bitmap->surface : nullptr;
    HWND__* record = WindowCore::FindLocal(dc->window);
    // SDL does not allow a window surface beside a renderer. A window that has a renderer
    // therefore has no target, and GDI drawing on it does nothing.
    if (record == nullptr || record->sdl == nullptr || SDL_GetRenderer(record->sdl) != nullptr)
        return nullptr;
    return SDL_GetWindowSurface(record->sdl);
}

SDL_Color ColorOf(COLORREF color)
{
    return SDL_Color{GetRValue(color), GetGValue(color), GetBValue(color), 255};
}

// A COLORREF has red in its lowest byte, so it cannot be stored as a pixel unchanged: RGB(255, 0,
// 0) is 0x000000FF but becomes 0x00FF0000 on an RGB888 surface.
Uint32 MapColor(SDL_Surface* surface, COLORREF color)
{
    return SDL_MapRGB(surface->format, GetRValue(color), GetGValue(color), GetBValue(color));
}

// Font and brush start as stock objects and are only ever replaced by registered ones, so they are
// never null. With a null window the caller must still supply the bitmap, as CreateCompatibleDC
// does.
HDC NewDc(HWND window)
{
    auto* dc = new HDC__;
    dc->window = window;
    dc->font = &Gdi().guiFont;
    dc->brush = &Gdi().stockBrushes[WHITE_BRUSH];
    Gdi().dcs.insert(dc);
    return dc;
}

// Looks the window up again, since it may have gone or been given a renderer after the DC was
// made; in both cases there is nothing to show.
void ShowDrawing(HWND window)
{
    HWND__* record = WindowCore::FindLocal(window);
    if (record != nullptr && record->sdl != nullptr && SDL_GetRenderer(record->sdl) == nullptr)
        SDL_UpdateWindowSurface(record->sdl);
}

// Expects a DC that FindDc has confirmed. Selected objects are left alone, as they belong to the
// program; only the bitmap the DC was born with goes too.
void FreeDc(HDC dc)
{
    Gdi().dcs.erase(dc);
    if (dc->ownBitmap != nullptr)
    {
        SDL_FreeSurface(dc->ownBitmap->surface);
        Gdi().objects.erase(dc->ownBitmap);
        delete dc->ownBitmap;
    }
    delete dc;
}

// A DC holds bare pointers to its objects, so one that is still selected must not be deleted.
bool SelectedAnywhere(const void* object)
{
    for (HDC dc : Gdi().dcs)
        if (dc->bitmap == object || dc->font == object || dc->brush == object)
            return true;
    return false;
}

// Takes ownership of the surface and registers the bitmap, without which IsKind would refuse the
// handle.
HBITMAP NewBitmap(SDL_Surface* surface)
{
    auto* bitmap = new HBITMAP__;
    bitmap->surface = surface;
    Gdi().objects.emplace(bitmap, Kind::Bitmap);
    return bitmap;
}

// The format LoadBitmapA converts to as well, so copies between bitmaps need no conversion in
// StretchBlt.
SDL_Surface* NewSurface(int width, int height)
{
    return SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
}

// Breaks at LF and drops one CR before it: "a\r\nb" gives "a" and "b". A final LF adds an empty
// last line that counts towards the height, and an empty text gives one empty line. With `single`
// the text stays whole.
std::vector<std::string> LinesOf(const std::string& text, bool single)
{
    std::vector<std::string> lines;
    if (single)
    {
        lines.push_back(text);
        return lines;
    }
    std::size_t start = 0;
    for (;;)
    {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}
} // namespace

// Each call makes a fresh DC with default settings; nothing selected into an earlier one carries
// over. It goes back through ReleaseDC, as DeleteDC refuses window DCs.
HDC GetDC(HWND window)
{
    if (WindowCore::FindLocal(window) == nullptr)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return NewDc(window);
}

int ReleaseDC(HWND window, HDC dc)
{
    HDC__* known = FindDc(dc);
    // A memory DC, or a DC of another window, is refused and stays alive.
    if (known == nullptr || known->window == nullptr || known->window != window)
        return 0;
    ShowDrawing(window);
    FreeDc(known);
    return 1;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint)
{
    if (WindowCore::FindLocal(window) == nullptr || paint == nullptr)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    *paint = PAINTSTRUCT{};
    RECT update{};
    // Read before ValidateRect below, which ends the pending update. Without an update rectangle
    // the whole client area is reported.
    if (GetUpdateRect(window, &update, FALSE))
        paint->rcPaint = update;
    else
        GetClientRect(window, &paint->rcPaint);
    paint->fErase = WindowCore::FindLocal(window)->eraseRequested ? TRUE : FALSE;
    // In Win32 an area left invalid brings WM_PAINT again, so the paint is marked as done here and
    // not in EndPaint.
    ValidateRect(window, nullptr);
    paint->hdc = NewDc(window);
    return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint)
{
    if (paint == nullptr)
        return FALSE;
    HDC__* dc = FindDc(paint->hdc);
    if (dc == nullptr || dc->window != window)
        return FALSE;
    ShowDrawing(window);
    FreeDc(dc);
    return TRUE;
}

// The DC passed in is ignored, since memory bitmaps have one format. The surface is made first, so
// that a failure leaves no DC to undo.
HDC CreateCompatibleDC(HDC)
{
    SDL_Surface* surface = NewSurface(1, 1);
    if (surface == nullptr)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HDC dc = NewDc(nullptr);
    dc->ownBitmap = NewBitmap(surface);
    dc->bitmap = dc->ownBitmap;
    return dc;
}

// The counterpart of ReleaseDC for memory DCs. A bitmap the program selected survives and can be
// deleted afterwards.
BOOL DeleteDC(HDC dc)
{
    HDC__* known = FindDc(dc);
    if (known == nullptr || known->window != nullptr)
        return FALSE;
    FreeDc(known);
    return TRUE;
}

HGDIOBJ GetStockObject(int object)
{
    GdiState& gdi = Gdi();
    if (object >= WHITE_BRUSH && object <= NULL_BRUSH)
        return &gdi.stockBrushes[object];
    if (object == DEFAULT_GUI_FONT || object == SYSTEM_FONT)
        return &gdi.guiFont;
    return nullptr;
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    // Keeps the 24 colour bits only.
    auto* brush = new HBRUSH__{color & 0x00FFFFFF, false};
    Gdi().objects.emplace(brush, Kind::Brush);
    return brush;
}

// Unknown handles and objects selected in a live DC give FALSE and are left as they are; stock
// objects give TRUE and stay. A program must therefore select the previous object back, or delete
// the DC, before it deletes its own.
BOOL DeleteObject(HGDIOBJ object)
{
    auto found = Gdi().objects.find(object);
    if (found == Gdi().objects.end())
        return FALSE;
    if (IsStock(object))
        return TRUE;
    if (SelectedAnywhere(object))
        return FALSE;
    // Copied out first, because erasing the entry invalidates `found`.
    Kind kind = found->second;
    Gdi().objects.erase(found);
    switch (kind)
    {
    case Kind::Brush:
        delete static_cast<HBRUSH>(object);
        break;
    case Kind::Font:
    {
        auto* font = static_cast<HFONT>(object);
        if (font->font != nullptr)
            TTF_CloseFont(font->font);
        delete font;
        break;
    }
    case Kind::Bitmap:
    {
        auto* bitmap = static_cast<HBITMAP>(object);
        SDL_FreeSurface(bitmap->surface);
        delete bitmap;
        break;
    }
    }
    return TRUE;
}

// The registered kind decides which slot is replaced. Returns what the slot held, for the caller
// to put back later; null means that nothing changed.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    HDC__* known = FindDc(dc);
    if (known == nullptr)
        return nullptr;
    if (IsKind(object, Kind::Font))
    {
        HFONT previous = known->font;
        known->font = static_cast<HFONT>(object);
        return previous;
    }
    if (IsKind(object, Kind::Brush))
    {
        HBRUSH previous = known->brush;
        known->brush = static_cast<HBRUSH>(object);
        return previous;
    }
    if (IsKind(object, Kind::Bitmap) && known->window == nullptr)
    {
        auto* bitmap = static_cast<HBITMAP>(object);
        // One bitmap can be in one memory DC at a time.
        for (HDC other : Gdi().dcs)
            if (other != known && other->bitmap == bitmap)
                return nullptr;
        HBITMAP previous = known->bitmap;
        known->bitmap = bitmap;
        return previous;
    }
    return nullptr;
}

// Answers for bitmaps only. Returns the number of bytes written, or 0 if the buffer is too small
// for a BITMAP.
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer)
{
    if (!IsKind(object, Kind::Bitmap) || buffer == nullptr ||
        size < static_cast<int>(sizeof(BITMAP)))
        return 0;
    const SDL_Surface* surface = static_cast<HBITMAP>(object)->surface;
    BITMAP info{};
    info.bmWidth = surface->w;
    info.bmHeight = surface->h;
    info.bmWidthBytes = surface->pitch;
    info.bmPlanes = 1;
    info.bmBitsPixel = 32;
    *static_cast<BITMAP*>(buffer) = info;
    return static_cast<int>(sizeof(BITMAP));
}

// Returns 0 for a bad handle or null rectangle only. A hollow brush, an empty rectangle or a
// window without a target counts as success with nothing painted.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    HDC__* known = FindDc(dc);
    if (known == nullptr || rect == nullptr || !IsKind(brush, Kind::Brush))
        return 0;
    if (brush->hollow)
        return 1;
    SDL_Surface* target = Target(known);
    if (target == nullptr)
        return 1;
    if (rect->right <= rect->left || rect->bottom <= rect->top)
        return 1;
    // Right and bottom are exclusive: a RECT of 10, 10, 30, 20 fills 20 x 10 pixels.
    SDL_Rect area{rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top};
    SDL_FillRect(target, &area, MapColor(target, brush->color));
    return 1;
}

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    HDC__* known = FindDc(dc);
    if (known == nullptr)
        return CLR_INVALID;
    // Stored colours have a zero top byte, so no previous colour can be mistaken for CLR_INVALID
    // (0xFFFFFFFF).
    COLORREF previous = known->textColor;
    known->textColor = color & 0x00FFFFFF;
    return previous;
}

COLORREF SetBkColor(HDC dc, COLORREF color)
{
    HDC__* known = FindDc(dc);
    if (known == nullptr)
        return CLR_INVALID;
    COLORREF previous = known->backColor;
    known->backColor = color & 0x00FFFFFF;
    return previous;
}

int SetBkMode(HDC dc, int mode)
{
    HDC__* known = FindDc(dc);
    // Both modes are non-zero, which leaves 0 free to mean failure.
    if (known == nullptr || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    int previous = known->backMode;
    known->backMode = mode;
    return previous;
}

int SetStretchBltMode(HDC dc, int mode)
{
    HDC__* known = FindDc(dc);
    if (known == nullptr || mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    int previous = known->stretchMode;
    known->stretchMode = mode;
    return previous;
}

// Measures all lines first, then either reports the size (DT_CALCRECT) or draws them. Lines end
// only at line breaks, never at the rectangle's width. Returns the text height even if there is no
// surface to draw on; 0 stands for a bad argument or a missing font.
int DrawTextA(HDC dc, LPCSTR text, int count, RECT* rect, UINT format)
{
    HDC__* known = FindDc(dc);
    if (known == nullptr || text == nullptr || rect == nullptr)
        return 0;
    TTF_Font* font = FontOf(known->font);
    if (font == nullptr)
        return 0;
    // A negative count means zero-terminated text; otherwise `count` bytes must be readable.
    std::string all = count < 0 ? std::string(text) : std::string(text, static_cast<size_t>(count));
    // A zero byte ends the text for SDL_ttf too.
    all = all.substr(0, all.find('\0'));
    std::vector<std::string> lines = LinesOf(all, (format & DT_SINGLELINE) != 0);

    const int lineHeight = TTF_FontLineSkip(font);
    std::vector<int> widths;
    int widest = 0;
    for (const std::string& line : lines)
    {
        int width = 0;
        int height = 0;
        // Latin-1, as the engine's texts are.
        if (!line.empty())
            TTF_SizeText(font, line.c_str(), &width, &height);
        widths.push_back(width);
        widest = std::max(widest, width);
    }
    const int totalHeight = lineHeight * static_cast<int>(lines.size());
    // Left and top stay. Two lines of 12 pixels, the wider one 80, in a rectangle at 10, 10 give
    // right 90 and bottom 34.
    if (format & DT_CALCRECT)
    {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + totalHeight;
        return totalHeight;
    }

    int top = rect->top;
    // Vertical alignment applies to single lines only, as in Win32. With top 10, bottom 40 and a
    // 12-pixel line, DT_VCENTER starts at 10 + (30 - 12) / 2 = 19.
    if (format & DT_SINGLELINE)
    {
        if (format & DT_VCENTER)
            top = rect->top + (rect->bottom - rect->top - totalHeight) / 2;
        else if (format & DT_BOTTOM)
            top = rect->bottom - totalHeight;
    }
    SDL_Surface* target = Target(known);
    if (target == nullptr)
        return totalHeight;
    // The clip belongs to the surface and would outlast this call, so the old one is put back at
    // the end.
    SDL_Rect oldClip;
    SDL_GetClipRect(target, &oldClip);
    if ((format & DT_NOCLIP) == 0)
    {
        SDL_Rect clip{rect->left, rect->top,
                      std::max(0, static_cast<int>(rect->right - rect->left)),
                      std::max(0, static_cast<int>(rect->bottom - rect->top))};
        SDL_SetClipRect(target, &clip);
    }
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        int left = rect->left;
        // A 40-pixel line centred in a rectangle from 10 to 110 starts at 10 + (100 - 40) / 2 =
        // 40. A line wider than the rectangle starts left of it and is cut by the clip.
        if (format & DT_CENTER)
            left = rect->left + (rect->right - rect->left - widths[i]) / 2;
        else if (format & DT_RIGHT)
            left = rect->right - widths[i];
        const int y = top + lineHeight * static_cast<int>(i);
        // The rendered text has a transparent background, so OPAQUE paints the box before the
        // letters.
        if (known->backMode == OPAQUE)
        {
            SDL_Rect box{left, y, widths[i], lineHeight};
            SDL_FillRect(target, &box, MapColor(target, known->backColor));
        }
        if (lines[i].empty())
            continue;
        SDL_Surface* ink =
            TTF_RenderText_Blended(font, lines[i].c_str(), ColorOf(known->textColor));
        if (ink == nullptr)
            continue;
        SDL_SetSurfaceBlendMode(ink, SDL_BLENDMODE_BLEND);
        SDL_Rect place{left, y, ink->w, ink->h};
        SDL_BlitSurface(ink, nullptr, target, &place);
        SDL_FreeSurface(ink);
    }
    SDL_SetClipRect(target, &oldClip);
    return totalHeight;
}

// Copies pixels between two DCs, scaling if the sizes differ. Only SRCCOPY is done, and negative
// sizes, which mirror in Win32, are refused. Empty areas and DCs without a target count as
// success.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop)
{
    HDC__* to = FindDc(dest);
    HDC__* from = FindDc(source);
    if (to == nullptr || from == nullptr || rop != SRCCOPY || width < 0 || height < 0 ||
        sourceWidth < 0 || sourceHeight < 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SDL_Surface* target = Target(to);
    SDL_Surface* pixels = Target(from);
    if (target == nullptr || pixels == nullptr || width == 0 || height == 0 || sourceWidth == 0 ||
        sourceHeight == 0)
        return TRUE;
    // Scaled blits need matching formats; every stretch mode copies the
    // nearest pixel.
    SDL_Surface* converted = nullptr;
    if (pixels->format->format != target->format->format)
    {
        converted = SDL_ConvertSurface(pixels, target->format, 0);
        if (converted == nullptr)
            return FALSE;
        pixels = converted;
    }
    SDL_BlendMode oldBlend;
    // The blend mode is a property of the source surface. It is switched off so that pixels are
    // copied and not mixed, then restored because the bitmap lives on.
    SDL_GetSurfaceBlendMode(pixels, &oldBlend);
    SDL_SetSurfaceBlendMode(pixels, SDL_BLENDMODE_NONE);
    SDL_Rect from_{sourceX, sourceY, sourceWidth, sourceHeight};
    SDL_Rect to_{x, y, width, height};
    // Scaling within one surface could read pixels it has already overwritten, so that fails; a
    // copy of equal size within one surface is passed on to SDL.
    int result = pixels == target && (width != sourceWidth || height != sourceHeight)
                     ? -1
                     : SDL_BlitScaled(pixels, &from_, target, &to_);
    SDL_SetSurfaceBlendMode(pixels, oldBlend);
    if (converted != nullptr)
        SDL_FreeSurface(converted);
    return result == 0 ? TRUE : FALSE;
}

// A file that is absent and one that SDL cannot read give the same error. The caller owns the
// bitmap and frees it with DeleteObject.
HBITMAP LoadBitmapA(HINSTANCE, LPCSTR name)
{
    std::string path = FindResourceFile("bitmap", name);
    SDL_Surface* loaded = path.empty() ? nullptr : SDL_LoadBMP(path.c_str());
    if (loaded == nullptr)
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    if (surface == nullptr)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return NewBitmap(surface);
}
