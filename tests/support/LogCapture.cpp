#include "tests/support/LogCapture.h"

#include "foundation/Log.h"

#include <algorithm>

namespace
{
constexpr const char* CaptureClass = "KorvexTestLogCapture";
LogCapture* g_active = nullptr;
} // namespace

LogCapture::LogCapture()
{
    static bool registered = []
    {
        WNDCLASSA cls{};
        cls.lpfnWndProc = &LogCapture::WindowProc;
        cls.lpszClassName = CaptureClass;
        return RegisterClassA(&cls) != 0;
    }();
    (void)registered;
    g_active = this;
    // Each test program has a runtime folder of its own (TestMain.cpp), so no
    // other process's lines reach this window.
    m_window = CreateWindowExA(0, CaptureClass, "TraceDock V2", 0, 0, 0, 0, 0, nullptr, nullptr,
                               nullptr, nullptr);
    // The log remembers for a second that there was no viewer.
    LookForLogViewerAgain();
}

LogCapture::~LogCapture()
{
    DestroyWindow(m_window);
    g_active = nullptr;
}

bool LogCapture::Contains(const std::string& line) const
{
    return std::find(m_lines.begin(), m_lines.end(), line) != m_lines.end();
}

LRESULT LogCapture::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_COPYDATA || g_active == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // cbData counts the closing zero byte: "abc\n" arrives with 5, 4 characters are taken, and
    // dropping the line feed leaves "abc".
    std::string line(static_cast<const char*>(data->lpData), data->cbData ? data->cbData - 1 : 0);
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    g_active->m_lines.push_back(line);
    return TRUE;
}
