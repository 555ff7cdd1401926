#pragma once
// A fixture for tests of windows shown through SDL: a class whose procedure
// records every message, windows that are cleaned up, SDL events to push.

#include "platform/SdlWindow.h"
#include "platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

struct SeenMessage
{
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class SdlWindowTest : public testing::Test
{
protected:
    static constexpr const char* ClassName = "KorvexSdlTest";

    static std::vector<SeenMessage>& Seen()
    {
        static std::vector<SeenMessage> seen;
        return seen;
    }

    static LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        Seen().push_back(SeenMessage{window, message, wParam, lParam});
        return DefWindowProcA(window, message, wParam, lParam);
    }

    void SetUp() override
    {
        Seen().clear();
        WNDCLASSA cls{};
        cls.style = CS_HREDRAW | CS_VREDRAW;
        cls.lpfnWndProc = &RecordingProc;
        cls.lpszClassName = ClassName;
        cls.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        ASSERT_NE(RegisterClassA(&cls), 0);
    }

    void TearDown() override
    {
        for (HWND window : m_windows)
            if (IsWindow(window))
                DestroyWindow(window);
        Drain();
        UnregisterClassA(ClassName, nullptr);
    }

    HWND Create(DWORD style, int width = 320, int height = 200)
    {
        HWND window = CreateWindowExA(0, ClassName, "sdl test", style, 10, 20, width, height,
                                      nullptr, nullptr, nullptr, nullptr);
        if (window != nullptr)
            m_windows.push_back(window);
        return window;
    }

    // A shown window with the messages of its creation and of SDL's own
    // start-up events already taken.
    HWND CreateShown()
    {
        HWND window = Create(WS_VISIBLE | WS_CAPTION | WS_THICKFRAME);
        EXPECT_NE(window, nullptr) << GetPlatformErrorText();
        Drain();
        Seen().clear();
        return window;
    }

    // Takes every waiting message; WM_PAINT is validated and counted, not
    // returned, since it would come again and again.
    std::vector<MSG> Drain(int* paints = nullptr)
    {
        std::vector<MSG> taken;
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_PAINT)
            {
                ValidateRect(msg.hwnd, nullptr);
                if (paints != nullptr)
                    ++*paints;
                continue;
            }
            taken.push_back(msg);
        }
        return taken;
    }

    static Uint32 IdOf(HWND window) { return SDL_GetWindowID(GetSdlWindow(window)); }

    static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    std::vector<HWND> m_windows;
};
