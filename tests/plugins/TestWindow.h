#pragma once
// A shown top-level window for the plug-in tests whose client area has the
// size asked for (SDL's dummy driver under ctest on Linux).

#include "platform/Window.h"

class TestWindow
{
public:
    explicit TestWindow(int width = 640, int height = 480);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND Handle() const { return m_window; }
    // Gives the client area this size.
    void Resize(int width, int height);
    // Hands every waiting message to the window procedure.
    void Pump();

private:
    HWND m_window;
};
