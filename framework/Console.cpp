#include "framework/Console.h"

#include "framework/MessageDispatcher.h"
#include "framework/devices/RenderDevice.h"

#include "platform/Gdi.h"

namespace
{
constexpr WPARAM KeyReturn = 13;
constexpr WPARAM KeyBackspace = 8;
constexpr WPARAM FirstPrintable = 32;
// WM_CHAR carries Latin-1; anything above is no character of ours.
constexpr WPARAM LastLatin1 = 255;
// The newest history line sits this far above the bottom of the client area.
constexpr int HistoryBottomMargin = 30;

AppMessage MakeMessage(int type, int param1, const std::string& text)
{
    AppMessage message;
    message.type = type;
    message.param1 = param1;
    message.text = text;
    return message;
}
} // namespace

CConsole::CConsole(CMessageDispatcher& dispatcher, const CConsoleLog& history)
    : m_dispatcher(dispatcher), m_history(history)
{
}

void CConsole::Toggle(bool hasRenderer)
{
    m_open = !m_open;
    if (m_open)
    {
        if (!hasRenderer)
            Invalidate();
        m_dispatcher.Dispatch(MakeMessage(MSG_CONSOLE_TOGGLED, 1, std::string()));
    }
    else
    {
        m_dispatcher.Dispatch(MakeMessage(MSG_CONSOLE_TOGGLED, 0, std::string()));
    }
}

void CConsole::OnChar(WPARAM code, bool hasRenderer)
{
    if (!m_open)
        return;
    if (code == KeyReturn)
    {
        // Emptied only after the dispatch, as a receiver may still look at it.
        m_dispatcher.Dispatch(MakeMessage(MSG_CONSOLE_LINE, 0, m_input));
        m_input.clear();
    }
    else if (code == KeyBackspace)
    {
        if (!m_input.empty())
            m_input.pop_back();
    }
    else if (code >= FirstPrintable && code <= LastLatin1)
    {
        m_input += static_cast<char>(static_cast<unsigned char>(code));
    }
    if (!hasRenderer)
        Invalidate();
}

void CConsole::Draw(IRenderDevice* renderer, int clientHeight)
{
    if (renderer != nullptr)
        DrawWithRenderer(*renderer, clientHeight);
    else
        DrawWithGdi(clientHeight);
}

void CConsole::DrawWithRenderer(IRenderDevice& renderer, int clientHeight)
{
    if (m_font == 0)
    {
        // Fonts die with every change of renderer or window; the new one is
        // used from the next frame on.
        m_font = renderer.CreateDefaultFont();
        return;
    }
    const auto& lines = m_history.Lines();
    int y = clientHeight - HistoryBottomMargin;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
    {
        renderer.DrawTextLeft(m_font, InputX, y, *line, HistoryColour);
        if (y < 0)
            break;
        y -= LineHeight;
    }
    renderer.DrawTextLeft(m_font, InputX, InputY, m_input + "_", InputColour);
}

void CConsole::DrawWithGdi(int clientHeight)
{
    if (m_window == nullptr)
        return;
    HDC dc = GetDC(m_window);
    if (dc == nullptr)
        return;
    RECT client{};
    GetClientRect(m_window, &client);
    // Nothing else paints the background while there is no renderer, and
    // transparent text would pile up on what the last paint left.
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);

    const UINT format = DT_LEFT | DT_SINGLELINE | DT_NOPREFIX;
    const auto& lines = m_history.Lines();
    int y = clientHeight - HistoryBottomMargin;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
    {
        RECT place{client.left, y, client.right, y + LineHeight};
        DrawTextA(dc, line->c_str(), -1, &place, format);
        if (y < 0)
            break;
        y -= LineHeight;
    }
    std::string input = m_input + "_";
    RECT place{client.left, InputY, client.right, InputY + LineHeight};
    DrawTextA(dc, input.c_str(), -1, &place, format);

    if (oldFont != nullptr)
        SelectObject(dc, oldFont);
    ReleaseDC(m_window, dc);
}

void CConsole::Invalidate()
{
    if (m_window != nullptr)
        InvalidateRect(m_window, nullptr, FALSE);
}
