#pragma once
// Catches the engine's log lines in a test by being the "TraceDock V2" viewer
// window of this process. While a LogCapture lives, every LogMessage,
// LogWarning and LogError line arrives in Lines() exactly as a viewer sees it,
// without the trailing line feed.

#include "platform/Window.h"

#include <string>
#include <vector>

class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return m_lines; }
    bool Contains(const std::string& line) const;
    void Clear() { m_lines.clear(); }

private:
    static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_window = nullptr;
    std::vector<std::string> m_lines;
};
