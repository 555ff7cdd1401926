/*
 * Turns SDL's event queue into window messages. The message loop calls Pump, which empties the
 * queue in batches; Translate sends each event to the handler for its type, and the handler looks
 * up the window concerned. Almost everything is posted, so window procedures see it later from the
 * loop; the pointer query in OnMotion is sent at once and can run a procedure in the middle of a
 * pump. The motion, button and wheel handlers share m_buttons, so their order matters.
 * SdlEventSource hands out the one instance.
 */
#include "platform/sdl/SdlEvents.h"

#include "platform/Input.h"
#include "platform/NeverDestroyed.h"
#include "platform/SdlWindow.h"
#include "platform/sdl/SdlKeys.h"
#include "platform/sdl/SdlVideo.h"
#include "platform/sdl/WindowRecord.h"
#include "platform/sdl/X11Connection.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>

namespace
{
// Keyboard and mouse events without a window of ours go to the active one.
HWND WindowOfEvent(Uint32 windowId, bool fallBackToActive)
{
    // An id whose SDL window is already gone gives null here, so late events for a closed window
    // are dropped unless the caller asks for the fallback.
    HWND window = GetWindowOfSdlWindow(SDL_GetWindowFromID(windowId));
    // The active window can be null as well, so callers still have to check the result.
    if (window == nullptr && fallBackToActive)
        window = GetActiveWindow();
    return window;
}

// Reads the modifiers as they are when the event is translated. Either Shift or either Ctrl key
// sets the bit; Alt has no MK_ bit.
WPARAM ModifierBits()
{
    const SDL_Keymod mods = SDL_GetModState();
    WPARAM bits = 0;
    if (mods & KMOD_SHIFT)
        bits |= MK_SHIFT;
    if (mods & KMOD_CTRL)
        bits |= MK_CONTROL;
    return bits;
}

// The two systems number the buttons differently, so the mask cannot be passed on as it is: left
// and right together are 1 | 4 = 5 in SDL but 1 | 2 = 3 in Win32.
WPARAM ButtonBits(Uint32 sdlButtons)
{
    WPARAM bits = 0;
    if (sdlButtons & SDL_BUTTON_LMASK)
        bits |= MK_LBUTTON;
    if (sdlButtons & SDL_BUTTON_RMASK)
        bits |= MK_RBUTTON;
    if (sdlButtons & SDL_BUTTON_MMASK)
        bits |= MK_MBUTTON;
    if (sdlButtons & SDL_BUTTON_X1MASK)
        bits |= MK_XBUTTON1;
    if (sdlButtons & SDL_BUTTON_X2MASK)
        bits |= MK_XBUTTON2;
    return bits;
}

class CSdlEventSource : public WindowDirectory::IMessageSource
{
public:
    // True when any event was taken, even if it led to no message.
    bool Pump() override
    {
        if (!SdlVideo::IsRunning())
            return false;
        // SDL_PeepEvents does not collect from the system by itself, so new input has to be
        // gathered first.
        SDL_PumpEvents();
        bool any = false;
        SDL_Event events[64];
        int count;
        // Runs until the queue is empty or SDL reports an error (negative). 100 waiting events
        // come as 64, then 36, then 0; events added meanwhile are taken in a later round.
        while ((count = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) >
               0)
        {
            for (int i = 0; i < count; ++i)
                Translate(events[i]);
            any = true;
        }
        // After the events, which tell which windows are gone.
        X11Connection::ReportErrors();
        return any;
    }

private:
    // The buttons as our messages last reported them: SDL's own state is not
    // updated by events that are pushed rather than read from the system.
    Uint32 m_buttons = 0;

    void Translate(const SDL_Event& e)
    {
        switch (e.type)
        {
        case SDL_WINDOWEVENT:
            OnWindowEvent(e.window);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            OnKey(e.key);
            break;
        case SDL_TEXTINPUT:
            OnText(e.text);
            break;
        case SDL_MOUSEMOTION:
            OnMotion(e.motion);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            OnButton(e.button);
            break;
        case SDL_MOUSEWHEEL:
            OnWheel(e.wheel);
            break;
        case SDL_SYSWMEVENT:
            OnSystemEvent(e.syswm.msg);
            break;
        default:
            // SDL_QUIT follows the close of the last window, which is handled
            // already; controllers and audio devices are for the plug-ins,
            // which watch them with SDL_AddEventWatch.
            break;
        }
    }

    void OnWindowEvent(const SDL_WindowEvent& e)
    {
        // No fallback here: a move or close meant for an unknown window must not hit the active
        // one.
        HWND window = WindowOfEvent(e.windowID, false);
        if (window == nullptr)
            return;
        switch (e.event)
        {
        case SDL_WINDOWEVENT_CLOSE:
            // Posted, not destroyed on the spot: the window's procedure decides, and
            // DefWindowProcA destroys it.
            PostMessageA(window, WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            WindowCore::SetActive(window, WA_ACTIVE, true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // When focus passes between two of our windows, the gain may have been handled first;
            // a late loss must not deactivate the new window.
            if (GetActiveWindow() == window)
                WindowCore::SetActive(nullptr, WA_INACTIVE, true);
            break;
        case SDL_WINDOWEVENT_MOVED:
            // The position is compared with the record, so the echo of a SetWindowPos, which has
            // stored it already, posts nothing.
            WindowCore::NoteMoved(window, e.data1, e.data2);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            WindowCore::NoteResized(window, e.data1, e.data2);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            // The record keeps its old size while minimized; just the message says 0 by 0.
            PostMessageA(window, WM_SIZE, SIZE_MINIMIZED, 0);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        {
            RECT client{};
            GetClientRect(window, &client);
            PostMessageA(window, WM_SIZE,
                         e.event == SDL_WINDOWEVENT_MAXIMIZED ? SIZE_MAXIMIZED : SIZE_RESTORED,
                         MAKELPARAM(client.right, client.bottom));
            break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
            // The whole window is marked, without asking for an erase; WM_PAINT follows when the
            // loop has nothing else to hand out.
            InvalidateRect(window, nullptr, FALSE);
            break;
        default:
            break;
        }
    }

    // SDL 2.26 does not tell when another program destroys a window of
    // ours; X does. The close button's path then ends the program, as the
    // window cannot come back.
    void OnSystemEvent(const SDL_SysWMmsg* message)
    {
        for (HWND window : SdlVideo::ShownWindows())
        {
            if (!X11Connection::TellsDestroyed(message, GetSdlWindow(window)))
                continue;
            // A listed window still has its record, because Forget detaches it before dropping the
            // record.
            std::fprintf(stderr,
                         "The window \"%s\" was destroyed by another program; it is closed as "
                         "by its close button.\n",
                         WindowCore::FindLocal(window)->title.c_str());
            PostMessageA(window, WM_CLOSE, 0, 0);
        }
    }

    // Packs the Win32 key data: repeat count 1 in the low word, the scan code from bit 16, then
    // the flags. Pressing A (scan code 0x1E) gives 0x001E0001, releasing it 0xC01E0001.
    void OnKey(const SDL_KeyboardEvent& e)
    {
        HWND window = WindowOfEvent(e.windowID, true);
        if (window == nullptr)
            return;
        KeyName name = NameOfKey(e.keysym.scancode, e.keysym.sym);
        if (name.virtualKey == 0)
            return;
        const bool down = e.type == SDL_KEYDOWN;
        // When Alt itself is released its modifier may be cleared already, so the key is tested
        // too.
        const bool alt = (e.keysym.mod & KMOD_ALT) != 0 || name.virtualKey == VK_MENU;
        const bool ctrl = (e.keysym.mod & KMOD_CTRL) != 0;
        // Alt with Ctrl is AltGr on many layouts: ordinary typing.
        const bool system = (alt && !ctrl) || name.virtualKey == VK_F10;
        std::uintptr_t bits = 1u | (static_cast<std::uintptr_t>(name.scanCode & 0xFF) << 16);
        if (name.extended)
            bits |= 1u << 24;
        // F10 alone is a system key, but bit 29 stays clear because Alt is not held.
        if (system && alt)
            bits |= 1u << 29;
        // Bit 30 says the key was down before this message: true for a release and for a repeat.
        if (!down || e.repeat)
            bits |= 1u << 30;
        if (!down)
            bits |= 1u << 31;
        UINT message =
            down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
        PostMessageA(window, message, static_cast<WPARAM>(name.virtualKey),
                     static_cast<LPARAM>(bits));
    }

    // UTF-8 in, Latin-1 out: characters that Latin-1 lacks are dropped, and
    // so are malformed sequences.
    void OnText(const SDL_TextInputEvent& e)
    {
        HWND window = WindowOfEvent(e.windowID, true);
        if (window == nullptr)
            return;
        // Unsigned, since with a signed char the bytes from 0x80 up would be negative and pass as
        // ASCII.
        const auto* p = reinterpret_cast<const unsigned char*>(e.text);
        while (*p != 0)
        {
            unsigned int codePoint;
            int length;
            if (*p < 0x80)
            {
                codePoint = *p;
                length = 1;
            }
            else if ((*p & 0xE0) == 0xC0)
            {
                codePoint = *p & 0x1Fu;
                length = 2;
            }
            else if ((*p & 0xF0) == 0xE0)
            {
                codePoint = *p & 0x0Fu;
                length = 3;
            }
            else if ((*p & 0xF8) == 0xF0)
            {
                codePoint = *p & 0x07u;
                length = 4;
            }
            else
            {
                // A stray continuation byte or an impossible lead byte: skip it and start again at
                // the next one.
                ++p;
                continue;
            }
            // The bytes C3 A9 give (3 << 6) | 0x29 = 0xE9. The terminating zero is not a
            // continuation byte, so a cut-off sequence stops there and nothing beyond it is read.
            int taken = 1;
            while (taken < length && (p[taken] & 0xC0) == 0x80)
                codePoint = (codePoint << 6) | (p[taken++] & 0x3Fu);
            p += taken;
            // E2 82 AC gives 0x20AC and is dropped as too large. C1 81 would give 0x41, which the
            // lower bound for two bytes refuses.
            if (taken == length && codePoint <= 0xFF && codePoint >= (length == 2 ? 0x80u : 0u))
                PostMessageA(window, WM_CHAR, codePoint, 1);
        }
    }

    void OnMotion(const SDL_MouseMotionEvent& e)
    {
        HWND window = WindowOfEvent(e.windowID, true);
        if (window == nullptr)
            return;
        m_buttons = e.state;
        // Win32 asks the window for its pointer before every move.
        SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        // The procedure has just run and may have destroyed the window.
        if (WindowCore::FindLocal(window) != nullptr)
            PostMessageA(window, WM_MOUSEMOVE, ButtonBits(m_buttons) | ModifierBits(),
                         MAKELPARAM(e.x, e.y));
    }

    void OnButton(const SDL_MouseButtonEvent& e)
    {
        HWND window = WindowOfEvent(e.windowID, true);
        if (window == nullptr)
            return;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        UINT message;
        WORD xButton = 0;
        switch (e.button)
        {
        case SDL_BUTTON_LEFT:
            message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            break;
        case SDL_BUTTON_RIGHT:
            message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            break;
        case SDL_BUTTON_MIDDLE:
            message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
            break;
        case SDL_BUTTON_X1:
        case SDL_BUTTON_X2:
            message = down ? WM_XBUTTONDOWN : WM_XBUTTONUP;
            xButton = e.button == SDL_BUTTON_X1 ? XBUTTON1 : XBUTTON2;
            break;
        default:
            return;
        }
        // Updated before the bits are built, so a press includes its own button and a release no
        // longer does.
        if (down)
            m_buttons |= SDL_BUTTON(e.button);
        else
            m_buttons &= ~SDL_BUTTON(e.button);
        WPARAM bits = ButtonBits(m_buttons) | ModifierBits();
        // The high word names the extra button and is 0 for the others. X1 pressed alone gives
        // 0x00010020.
        PostMessageA(window, message, MAKEWPARAM(static_cast<int>(bits), xButton),
                     MAKELPARAM(e.x, e.y));
    }

    void OnWheel(const SDL_MouseWheelEvent& e)
    {
        HWND window = WindowOfEvent(e.windowID, true);
        if (window == nullptr)
            return;
        float notches = e.preciseY != 0.0f ? e.preciseY : static_cast<float>(e.y);
        // Flipped events count the other way round; this brings back positive for a turn away from
        // the user.
        if (e.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        // Half a notch gives 60. Purely horizontal scrolling gives 0 and posts nothing.
        const long delta = std::lround(notches * WHEEL_DELTA);
        if (delta == 0)
            return;
        // As in Win32 the wheel reports the pointer in screen coordinates.
        POINT point{e.mouseX, e.mouseY};
        ClientToScreen(window, &point);
        WPARAM bits = ButtonBits(m_buttons) | ModifierBits();
        PostMessageA(window, WM_MOUSEWHEEL,
                     MAKEWPARAM(static_cast<int>(bits), static_cast<int>(delta)),
                     MAKELPARAM(point.x, point.y));
    }
};
} // namespace

WindowDirectory::IMessageSource& SdlEventSource()
{
    // Never destroyed: the message loop may still pump it during exit.
    static NeverDestroyed<CSdlEventSource> source;
    return *source;
}
