#pragma once
/// \file
/// The in-game console: opened and closed with F11, it shows the console
/// history over the running game and takes typed lines, which it hands to the
/// message dispatcher as MSG_CONSOLE_LINE (CConsoleCommands executes them).
/// The application owns one, calls Toggle from WM_KEYDOWN (VK_F11), OnChar
/// from WM_CHAR while it is open, Draw after the frame's own drawing (or from
/// WM_PAINT without a renderer) and ResetFont whenever the renderer changes or
/// the window is resized or moved. Main thread only.

#include "foundation/Log.h"

#include "platform/Export.h"
#include "platform/Window.h"

#include <string>

class CMessageDispatcher;
class IRenderDevice;

class KORVEX_API CConsole
{
public:
    static constexpr int LineHeight = 14;
    static constexpr int InputX = 4;
    static constexpr int InputY = 465;
    static constexpr unsigned HistoryColour = 0xFFFF00FFu;
    static constexpr unsigned InputColour = 0xFFFFFFFFu;

    /// Both must outlive the console (they are members of the application).
    CConsole(CMessageDispatcher& dispatcher, const CConsoleLog& history);

    /// The window drawn on without a renderer and invalidated after changes.
    void SetWindow(HWND window) { m_window = window; }

    /// Opens or closes the console and dispatches MSG_CONSOLE_TOGGLED (param1
    /// 1 opened, 0 closed). Without a renderer the window is invalidated when
    /// the console opens.
    void Toggle(bool hasRenderer);
    /// One WM_CHAR while open: 13 dispatches the input line as MSG_CONSOLE_LINE
    /// and empties it, 8 removes the last character, other codes from 32 on
    /// are appended. Without a renderer the window is invalidated. Ignored
    /// while closed.
    void OnChar(WPARAM code, bool hasRenderer);

    /// Draws the console. With a renderer: the first call after ResetFont only
    /// creates the font; later calls draw the history, newest line at
    /// clientHeight - 30 and older ones 14 pixels higher each, then the input
    /// line and "_" at (4, 465). Without one (null) the same texts go to the
    /// window's device context. Draws whether or not the console is open.
    void Draw(IRenderDevice* renderer, int clientHeight);
    /// Forgets the renderer font so that the next Draw creates it again.
    void ResetFont() { m_font = 0; }

    bool IsOpen() const { return m_open; }
    const std::string& GetInputLine() const { return m_input; }
    int GetFont() const { return m_font; }

private:
    void DrawWithRenderer(IRenderDevice& renderer, int clientHeight);
    void DrawWithGdi(int clientHeight);
    void Invalidate();

    CMessageDispatcher& m_dispatcher;
    const CConsoleLog& m_history;
    HWND m_window = nullptr;
    bool m_open = false;
    std::string m_input;
    int m_font = 0;
};
