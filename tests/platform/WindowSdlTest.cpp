// Windows shown through SDL: when they get an SDL window, activation,
// geometry, the procedure field, painting and the wait for SDL events.

#include "platform/Files.h"
#include "platform/Input.h"
#include "tests/platform/SdlTestWindow.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace
{
// Checks windows against the SDL windows behind them: when SDL video starts, what creation,
// showing, hiding and resizing send, and how painting and waiting behave. The fixture's
// RecordingProc writes each message it receives to Seen(), and MessagesOf reduces that record to
// message numbers so that whole sequences can be compared. Tests clear Seen() just before the step
// they measure. The tests of failing video change the environment and need a process where SDL
// video has not started, so they skip themselves otherwise.
std::vector<UINT> MessagesOf(const std::vector<SeenMessage>& seen)
{
    std::vector<UINT> messages;
    for (const SeenMessage& s : seen)
        messages.push_back(s.message);
    return messages;
}

// Centres itself on WM_CREATE the way the application's window does.
LRESULT CentringProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE)
    {
        RECT rect{};
        GetWindowRect(window, &rect);
        int width = rect.right - rect.left;
        int height = rect.bottom - rect.top;
        // SWP_NOSIZE makes the two zeros for the size count for nothing; only the position
        // changes.
        SetWindowPos(window, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                     (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int g_replacementCalls = 0;
// The procedure that was in place before the swap. It must be set before a message is passed on,
// since ReplacementProc calls it for all but one message.
WNDPROC g_replaced = nullptr;
// Answers WM_USER + 7 itself and forwards everything else, so a test can tell a replaced answer
// from a forwarded one.
LRESULT ReplacementProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ++g_replacementCalls;
    if (message == WM_USER + 7)
        return 77;
    return CallWindowProcA(g_replaced, window, message, wParam, lParam);
}
} // namespace

// Each test case runs in a process of its own under ctest, so SDL video has
// not started yet unless an earlier test of the same process started it.
TEST_F(SdlWindowTest, InvisibleWindowsNeedNoVideoAndAVisibleOneFailsWithAReason)
{
    // The driver is chosen when video starts; changing the environment afterwards would have no
    // effect.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "video already runs in this process";
    // A driver that cannot start here: X11 without a display.
    ASSERT_EQ(setenv("SDL_VIDEODRIVER", "x11", 1), 0);
    ASSERT_EQ(unsetenv("DISPLAY"), 0);

    HWND hidden = Create(WS_OVERLAPPEDWINDOW);
    ASSERT_NE(hidden, nullptr);
    // A window created without WS_VISIBLE has no SDL window yet, which is why it can exist without
    // a display.
    EXPECT_EQ(GetSdlWindow(hidden), nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    RECT client{};
    ASSERT_TRUE(GetClientRect(hidden, &client));
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 200);
    EXPECT_TRUE(GetPlatformErrorText().empty());

    // Drops what creating the hidden window recorded, so the check below sees only the failed
    // creation.
    Seen().clear();
    HWND shown = Create(WS_VISIBLE | WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(shown, nullptr);
    // Refused before the procedure heard of it.
    EXPECT_TRUE(Seen().empty());
    const std::string reason = GetPlatformErrorText();
    // Only the start is compared, because the text in the brackets is SDL's own reason. A result
    // of 0 from rfind means the reason begins with this text.
    EXPECT_EQ(reason.rfind("No window can be opened: SDL video could not start (", 0), 0u)
        << reason;
    EXPECT_EQ(reason.back(), '.');

    // Showing the hidden one fails the same way and leaves it hidden.
    EXPECT_FALSE(ShowWindow(hidden, SW_SHOW));
    EXPECT_FALSE(IsWindowVisible(hidden));
    EXPECT_FALSE(GetPlatformErrorText().empty());
    // Leaves a driver that needs no display, for tests that run later in the same process.
    ASSERT_EQ(setenv("SDL_VIDEODRIVER", "dummy", 1), 0);
}

TEST_F(SdlWindowTest, WithoutADisplayNoWindowOpensThoughSdlWouldFallBackToNone)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "video already runs in this process";
    // Left to itself SDL would pick a driver that shows nothing.
    ASSERT_EQ(unsetenv("SDL_VIDEODRIVER"), 0);
    ASSERT_EQ(unsetenv("DISPLAY"), 0);
    ASSERT_EQ(unsetenv("WAYLAND_DISPLAY"), 0);
    EXPECT_EQ(Create(WS_VISIBLE | WS_OVERLAPPEDWINDOW), nullptr);
    EXPECT_EQ(GetPlatformErrorText(), "No window can be opened: no display was found (neither "
                                      "DISPLAY nor WAYLAND_DISPLAY is set).");
    // The refusal comes before SDL video is started, so a later attempt with another environment
    // is still possible.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    ASSERT_EQ(setenv("SDL_VIDEODRIVER", "dummy", 1), 0);
}

TEST_F(SdlWindowTest, AVisibleWindowIsShownAndActivated)
{
    HWND window = Create(WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME);
    ASSERT_NE(window, nullptr) << GetPlatformErrorText();
    // The order matters: the procedure hears of its creation first, then of being shown, and only
    // then of being activated. The indexes 2 and 3 below refer to this list.
    const std::vector<UINT> expected{WM_NCCREATE, WM_CREATE, WM_SHOWWINDOW, WM_ACTIVATE};
    EXPECT_EQ(MessagesOf(Seen()), expected);
    EXPECT_EQ(Seen()[2].wParam, static_cast<WPARAM>(TRUE));
    EXPECT_EQ(LOWORD(Seen()[3].wParam), WA_ACTIVE);
    EXPECT_EQ(GetActiveWindow(), window);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(GetWindowLongPtrA(window, GWL_STYLE) & WS_VISIBLE);

    SDL_Window* sdl = GetSdlWindow(window);
    ASSERT_NE(sdl, nullptr);
    // The link works both ways: from the window to its SDL window and back.
    EXPECT_EQ(GetWindowOfSdlWindow(sdl), window);
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN);
    // Comes from WS_THICKFRAME in the style.
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_RESIZABLE);
    EXPECT_STREQ(SDL_GetWindowTitle(sdl), "sdl test");

    // A hidden window is deactivated; destroying it closes its SDL window.
    Seen().clear();
    // The result tells whether the window was visible before the call, so TRUE here.
    EXPECT_TRUE(ShowWindow(window, SW_HIDE));
    EXPECT_EQ(MessagesOf(Seen()), (std::vector<UINT>{WM_SHOWWINDOW, WM_ACTIVATE}));
    EXPECT_EQ(LOWORD(Seen()[1].wParam), WA_INACTIVE);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    // Hiding keeps the SDL window and only takes it off the screen, so the pointer is still valid
    // at this point.
    EXPECT_FALSE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN);
    // The id is taken first because the SDL pointer must not be used once the window is destroyed;
    // looking up the id afterwards is still allowed.
    const Uint32 id = SDL_GetWindowID(sdl);
    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);
}

TEST_F(SdlWindowTest, GeometryFollowsTheClientSizeAndReachesSdl)
{
    // The dummy driver's display is 1024 x 768.
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    SDL_DisplayMode mode{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
    EXPECT_EQ(screenWidth, mode.w);
    EXPECT_EQ(screenHeight, mode.h);
    // An unknown index gives 0.
    EXPECT_EQ(GetSystemMetrics(12345), 0);

    RECT outer{};
    SetRect(&outer, 0, 0, 640, 480);
    ASSERT_TRUE(AdjustWindowRectEx(&outer, WS_CAPTION | WS_THICKFRAME, FALSE, WS_EX_WINDOWEDGE));
    // The rectangle comes back unchanged: the frame adds nothing to the window's size here, so the
    // window and client sizes are the same numbers.
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.right, 640);
    EXPECT_EQ(outer.bottom, 480);

    WNDCLASSA cls{};
    cls.lpfnWndProc = &CentringProc;
    cls.lpszClassName = "KorvexCentred";
    ASSERT_NE(RegisterClassA(&cls), 0);
    HWND window = CreateWindowExA(0, "KorvexCentred", "c", WS_VISIBLE | WS_CAPTION, 0, 0, 320, 200,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    RECT rect{};
    ASSERT_TRUE(GetWindowRect(window, &rect));
    // On a 1024 x 768 display this is (1024 - 320) / 2 = 352, and the top is (768 - 200) / 2 =
    // 284.
    EXPECT_EQ(rect.left, (screenWidth - 320) / 2);
    EXPECT_EQ(rect.top, (screenHeight - 200) / 2);
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(GetSdlWindow(window), &x, &y);
    // The move made during WM_CREATE must reach SDL as well, not just the window's own rectangle.
    EXPECT_EQ(x, rect.left);
    EXPECT_EQ(y, rect.top);

    // Resizing sends WM_SIZE with the client size, and SDL follows.
    WNDPROC original = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
    // CentringProc records nothing, so the recording procedure takes its place while the resize is
    // watched.
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingProc));
    Seen().clear();
    ASSERT_TRUE(SetWindowPos(window, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER));
    // Exactly one message, with none for a move, because SWP_NOMOVE makes the zero position count
    // for nothing.
    ASSERT_EQ(MessagesOf(Seen()), (std::vector<UINT>{WM_SIZE}));
    EXPECT_EQ(Seen()[0].wParam, SIZE_RESTORED);
    EXPECT_EQ(Seen()[0].lParam, MAKELPARAM(400, 300));
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(GetSdlWindow(window), &width, &height);
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 300);
    ASSERT_TRUE(GetClientRect(window, &rect));
    EXPECT_EQ(rect.right, 400);
    EXPECT_EQ(rect.bottom, 300);
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    // Created without the fixture's Create, so TearDown does not know this window. It has to go
    // before its class is unregistered.
    DestroyWindow(window);
    UnregisterClassA("KorvexCentred", nullptr);
}

TEST_F(SdlWindowTest, TheProcedureFieldCanBeSwappedPerWindow)
{
    HWND first = Create(WS_OVERLAPPEDWINDOW);
    HWND second = Create(WS_OVERLAPPEDWINDOW);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    g_replacementCalls = 0;
    // SetWindowLongPtrA returns the former value, which ReplacementProc needs in order to forward
    // messages.
    g_replaced = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(first, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ReplacementProc)));
    EXPECT_EQ(g_replaced, &RecordingProc);
    EXPECT_EQ(GetWindowLongPtrA(first, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&ReplacementProc));
    // The class keeps its procedure: the other window is not affected.
    EXPECT_EQ(GetWindowLongPtrA(second, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&RecordingProc));

    Seen().clear();
    // 77 shows that the replacement answered; this message never reaches RecordingProc.
    EXPECT_EQ(SendMessageA(first, WM_USER + 7, 0, 0), 77);
    ASSERT_TRUE(PostMessageA(first, WM_USER + 8, 1, 2));
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, first, 0, 0, PM_REMOVE));
    DispatchMessageA(&msg);
    // Once for the sent message and once for the posted one: both ways lead through the swapped
    // procedure.
    EXPECT_EQ(g_replacementCalls, 2);
    // Passed on to the old procedure, which still sees it.
    ASSERT_EQ(Seen().size(), 1u);
    EXPECT_EQ(Seen()[0].message, WM_USER + 8u);

    // A bad index gives 0 with an error set.
    EXPECT_EQ(SetWindowLongPtrA(first, 12345, 1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    // A null procedure is turned down and the current one stays, as the next line shows.
    EXPECT_EQ(SetWindowLongPtrA(first, GWLP_WNDPROC, 0), 0);
    EXPECT_EQ(GetWindowLongPtrA(first, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&ReplacementProc));
}

TEST_F(SdlWindowTest, PaintComesOnlyWhenNothingElseWaitsAndUntilValidated)
{
    HWND window = CreateShown();
    ASSERT_NE(window, nullptr);
    MSG msg{};
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));

    RECT part{10, 10, 20, 20};
    ASSERT_TRUE(InvalidateRect(window, &part, FALSE));
    RECT other{50, 5, 60, 15};
    ASSERT_TRUE(InvalidateRect(window, &other, TRUE));
    // Posted after both invalidations and still taken first, since WM_PAINT waits until the queue
    // holds nothing else.
    ASSERT_TRUE(PostMessageA(window, WM_USER, 0, 0));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER);
    // Not removed by taking it: it stays until validated.
    for (int i = 0; i < 2; ++i)
    {
        // PM_REMOVE has no hold on WM_PAINT: it is made from the invalid region, not stored in the
        // queue.
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, WM_PAINT);
        EXPECT_EQ(msg.hwnd, window);
    }
    // A filter that leaves WM_PAINT out does not see it.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));

    RECT update{};
    ASSERT_TRUE(GetUpdateRect(window, &update, FALSE));
    // The two rectangles, 10, 10 to 20, 20 and 50, 5 to 60, 15, are joined into the smallest one
    // around both: 10, 5 to 60, 20. It also covers area that neither of them had.
    EXPECT_EQ(update.left, 10);
    EXPECT_EQ(update.top, 5);
    EXPECT_EQ(update.right, 60);
    EXPECT_EQ(update.bottom, 20);
    // A null rectangle validates the whole window, and with no region left there is nothing to
    // paint.
    ASSERT_TRUE(ValidateRect(window, nullptr));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));

    // UpdateWindow paints at once; DefWindowProcA's painting validates.
    ASSERT_TRUE(InvalidateRect(window, nullptr, FALSE));
    Seen().clear();
    ASSERT_TRUE(UpdateWindow(window));
    // UpdateWindow sends WM_PAINT straight to the procedure, so it is recorded although no message
    // was taken from the queue.
    ASSERT_EQ(Seen().size(), 1u);
    EXPECT_EQ(Seen()[0].message, WM_PAINT);
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
    // Nothing to paint: UpdateWindow sends nothing.
    ASSERT_TRUE(UpdateWindow(window));
    // Still the one entry from before.
    EXPECT_EQ(Seen().size(), 1u);
}

// As in Win32: only a shown window keeps an invalid region.
TEST_F(SdlWindowTest, AHiddenWindowKeepsNoInvalidRegion)
{
    HWND window = Create(WS_OVERLAPPEDWINDOW);
    ASSERT_NE(window, nullptr);
    RECT update{};
    // The call succeeds for a hidden window, yet nothing is kept, as the next check shows.
    ASSERT_TRUE(InvalidateRect(window, nullptr, FALSE));
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));

    ShowWindow(window, SW_SHOW);
    EXPECT_TRUE(GetUpdateRect(window, &update, FALSE)); // showing invalidates it whole
    ShowWindow(window, SW_HIDE);
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE)); // hiding drops the region
    MSG msg{};
    EXPECT_FALSE(PeekMessageA(&msg, window, WM_PAINT, WM_PAINT, PM_REMOVE));
}

// As in Win32: without a window DefWindowProcA answers 0, WM_NCCREATE too.
TEST_F(SdlWindowTest, DefWindowProcWithoutAWindowAnswersNothing)
{
    CREATESTRUCTA create{};
    const auto lParam = reinterpret_cast<LPARAM>(&create);
    // The same message and data are sent again below with a real window, where the answer is TRUE;
    // the missing window alone makes the difference.
    EXPECT_EQ(DefWindowProcA(nullptr, WM_NCCREATE, 0, lParam), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    HWND window = Create(WS_OVERLAPPEDWINDOW);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(DefWindowProcA(window, WM_NCCREATE, 0, lParam), TRUE);
}

TEST_F(SdlWindowTest, QuitComesBeforePaint)
{
    HWND window = CreateShown();
    ASSERT_TRUE(InvalidateRect(window, nullptr, FALSE));
    PostQuitMessage(3);
    MSG msg{};
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.wParam, 3u);
    // The quit is reported once. After that the loop carries on, and the paint that had been
    // waiting comes through.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, WM_PAINT);
    ValidateRect(window, nullptr);
}

TEST_F(SdlWindowTest, GetMessageWaitsUntilAnSdlEventArrives)
{
    HWND window = CreateShown();
    ASSERT_NE(window, nullptr);
    const Uint32 id = IdOf(window);
    // SDL_PushEvent may be called from another thread.
    std::thread pusher(
        [id]
        {
            // The delay gives the main thread time to be inside GetMessageA with an empty queue
            // before the key arrives.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            SDL_Event event{};
            event.type = SDL_KEYDOWN;
            event.key.windowID = id;
            event.key.state = SDL_PRESSED;
            event.key.keysym.scancode = SDL_SCANCODE_SPACE;
            event.key.keysym.sym = SDLK_SPACE;
            SDL_PushEvent(&event);
        });
    auto start = std::chrono::steady_clock::now();
    MSG msg{};
    const BOOL result = GetMessageA(&msg, nullptr, 0, 0);
    auto waited = std::chrono::steady_clock::now() - start;
    // Joined before any ASSERT can leave the test: destroying a thread that is still joinable ends
    // the whole program.
    pusher.join();
    ASSERT_EQ(result, TRUE);
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_SPACE));
    // It really waited for the event rather than returning something else.
    EXPECT_GE(waited, std::chrono::milliseconds(100));
}

TEST_F(SdlWindowTest, ACursorAndAnIconFromTheProgramFolder)
{
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    // Asking again gives the same handle, so handles can be compared.
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
    HWND window = CreateShown();
    ASSERT_NE(window, nullptr);
    // SetCursor returns the cursor that was set before, here the arrow that the fixture's class
    // names. Setting none hides the pointer.
    EXPECT_EQ(SetCursor(nullptr), arrow);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    SetCursor(arrow);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    // ShowCursor keeps a count and the pointer shows while it is 0 or more: hiding takes it from 0
    // to -1, showing brings it back to 0.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

    // No such icon is no error for a window class; names cannot leave the folder.
    SetLastError(0);
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(65000)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(LoadIconA(nullptr, "../../etc/passwd"), nullptr);
    // The remaining calls have fixed answers that callers can rely on: no menu, no dialog message
    // handled, no parent, but a module handle that is not null.
    EXPECT_EQ(LoadMenuA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
    EXPECT_FALSE(IsDialogMessageA(window, nullptr));
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(GetParent(window), nullptr);
}
