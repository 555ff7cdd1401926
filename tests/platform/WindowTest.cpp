// The window core within one process: classes, creation and destruction
// messages, finding windows, and the posted-message queue.

#include "platform/Window.h"
#include "platform/Console.h"
#include "platform/Hooks.h"
#include "platform/posix/WindowDirectory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// Tests the window calls through a recording procedure: RecordingProc appends each message it
// receives to g_seen, and the tests compare that log with the calls they made. Globals steer its
// answers, so a test can refuse creation or destroy a window from inside its own destruction;
// SetUp puts them back, because they outlive a test. Windows made through Create are remembered by
// the fixture, and TearDown destroys the survivors before it unregisters the class and drains the
// queue. The later tests bring in other producers of WM_QUIT, message sources and a console
// handler, and check that GetMessageA returns FALSE with their exit code.
struct Seen
{
    HWND window;
    UINT message;
    // Stays null, and createName empty, for messages other than the two creation ones.
    LPVOID createParam;
    // A copy, because the log is read after creation has returned and the CREATESTRUCTA may be
    // gone.
    std::string createName;
};

std::vector<Seen> g_seen;
// What the procedure answers; tests change it to refuse creation.
LRESULT g_ncCreateAnswer = TRUE;
// WM_CREATE is refused with -1 and accepted with 0, while WM_NCCREATE is refused with FALSE, hence
// the different defaults.
LRESULT g_createAnswer = 0;
bool g_destroyAgainInDestroy = false;

// Logs before it answers, so refused creations show in g_seen as well. The creation messages
// return the configured answers directly; the rest goes on to DefWindowProcA.
LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Seen seen{window, message, nullptr, {}};
    // Only for these two messages is lParam a CREATESTRUCTA pointer; for others it may be a plain
    // number that must not be followed.
    if (message == WM_NCCREATE || message == WM_CREATE)
    {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        seen.createParam = create->lpCreateParams;
        // A null title becomes an empty string, since std::string cannot be built from a null
        // pointer.
        seen.createName = create->lpszName ? create->lpszName : "";
    }
    g_seen.push_back(seen);
    if (message == WM_NCCREATE)
        return g_ncCreateAnswer;
    if (message == WM_CREATE)
        return g_createAnswer;
    if (message == WM_DESTROY && g_destroyAgainInDestroy)
    {
        // Runs while the outer DestroyWindow is still sending its messages; the nested call has to
        // fail rather than start a second destruction.
        EXPECT_FALSE(DestroyWindow(window));
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class WindowTest : public testing::Test
{
protected:
    static constexpr const char* ClassName = "KorvexWindowTest";

    void SetUp() override
    {
        g_seen.clear();
        g_ncCreateAnswer = TRUE;
        g_createAnswer = 0;
        g_destroyAgainInDestroy = false;
        WNDCLASSA cls{};
        cls.lpfnWndProc = &RecordingProc;
        cls.lpszClassName = ClassName;
        ASSERT_NE(RegisterClassA(&cls), 0);
    }

    void TearDown() override
    {
        // Handles may be stale: a test may have destroyed the window, or destroying a parent
        // earlier in this loop has taken its children along.
        for (HWND window : m_windows)
            if (IsWindow(window))
                DestroyWindow(window);
        UnregisterClassA(ClassName, nullptr);
        // Leave no message behind for the next test of this process.
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
        }
    }

    // A parent makes the window WS_CHILD, otherwise it is top-level. Returns null when creation is
    // refused, and then nothing is remembered for TearDown.
    HWND Create(const char* title, HWND parent = nullptr, LPVOID param = nullptr)
    {
        HWND window = CreateWindowExA(0, ClassName, title, parent ? WS_CHILD : WS_OVERLAPPED, 0, 0,
                                      640, 480, parent, nullptr, nullptr, param);
        if (window != nullptr)
            m_windows.push_back(window);
        return window;
    }

    // Keeps the order of arrival, so comparing the result with a list checks the sequence as well
    // as the set of messages.
    std::vector<UINT> MessagesOf(HWND window) const
    {
        std::vector<UINT> messages;
        for (const Seen& seen : g_seen)
            if (seen.window == window)
                messages.push_back(seen.message);
        return messages;
    }

    std::vector<HWND> m_windows;
};

TEST_F(WindowTest, RegisteringAClassTwiceFails)
{
    WNDCLASSA cls{};
    cls.lpfnWndProc = &RecordingProc;
    cls.lpszClassName = ClassName;
    // SetUp has already registered this name, so this is the second registration.
    EXPECT_EQ(RegisterClassA(&cls), 0);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(
        CreateWindowExA(0, "NoSuchClass", "t", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr),
        nullptr);
}

TEST_F(WindowTest, CreationSendsNcCreateThenCreateWithTheParameter)
{
    int parameter = 0;
    HWND window = Create("Main", nullptr, &parameter);
    ASSERT_NE(window, nullptr);
    // Counts the whole log, so an extra message to any window during creation fails here.
    ASSERT_EQ(g_seen.size(), 2u);
    for (const Seen& seen : g_seen)
    {
        EXPECT_EQ(seen.window, window);
        EXPECT_EQ(seen.createParam, &parameter);
        EXPECT_EQ(seen.createName, "Main");
    }
    EXPECT_EQ(MessagesOf(window), (std::vector<UINT>{WM_NCCREATE, WM_CREATE}));
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(IsWindowShared(window));
}

TEST_F(WindowTest, RefusedCreationLeavesNoWindow)
{
    struct Case
    {
        LRESULT ncCreate;
        LRESULT create;
        std::vector<UINT> messages;
    };
    // Refusing WM_NCCREATE ends before WM_CREATE, so no WM_DESTROY is due; refusing WM_CREATE with
    // -1 takes the window through both destruction messages.
    const Case cases[] = {
        {FALSE, 0, {WM_NCCREATE, WM_NCDESTROY}},
        {TRUE, -1, {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
    };
    for (const Case& c : cases)
    {
        g_seen.clear();
        g_ncCreateAnswer = c.ncCreate;
        g_createAnswer = c.create;
        EXPECT_EQ(Create("Refused"), nullptr);
        ASSERT_FALSE(g_seen.empty());
        // Create returned null, so the handle has to come from the log; the ASSERT above keeps
        // front() off an empty vector.
        EXPECT_EQ(MessagesOf(g_seen.front().window), c.messages);
        EXPECT_FALSE(IsWindow(g_seen.front().window));
        EXPECT_EQ(FindWindowA(nullptr, "Refused"), nullptr);
    }
}

// Left by the hook for the test, which gets no handle from Create when the window is vetoed.
HWND g_hookedWindow = nullptr;
LPVOID g_hookedParam = nullptr;
LRESULT g_hookAnswer = 0;

// Answers HCBT_CREATEWND itself with g_hookAnswer, where non-zero vetoes the window; other codes
// pass down the hook chain.
LRESULT CbtHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND)
    {
        g_hookedWindow = reinterpret_cast<HWND>(wParam);
        g_hookedParam = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs->lpCreateParams;
        // The window exists for the hook, before its first message.
        EXPECT_TRUE(IsWindow(g_hookedWindow));
        // Holds only if the log was cleared before each creation, as the test's loop does.
        EXPECT_TRUE(g_seen.empty());
        return g_hookAnswer;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(WindowTest, CreationHooksSeeTheWindowFirstAndMayVetoIt)
{
    HHOOK hook = SetWindowsHookExA(WH_CBT, &CbtHook, nullptr, 0);
    ASSERT_NE(hook, nullptr);
    int parameter = 0;
    for (LRESULT answer : {LRESULT{0}, LRESULT{1}})
    {
        g_seen.clear();
        g_hookAnswer = answer;
        HWND window = Create("Hooked", nullptr, &parameter);
        EXPECT_EQ(g_hookedParam, &parameter);
        if (answer == 0)
        {
            EXPECT_EQ(window, g_hookedWindow);
            EXPECT_EQ(MessagesOf(window), (std::vector<UINT>{WM_NCCREATE, WM_CREATE}));
            continue;
        }
        EXPECT_EQ(window, nullptr);
        EXPECT_TRUE(g_seen.empty()) << "a vetoed window gets no message";
        EXPECT_FALSE(IsWindow(g_hookedWindow));
    }
    // Only EXPECTs follow the installation check, so this is reached even after a failure; a hook
    // left behind would run for windows of later tests.
    UnhookWindowsHookEx(hook);
}

TEST_F(WindowTest, DestroyWindowSendsDestroyMessagesToChildrenInside)
{
    HWND parent = Create("Parent");
    HWND child = Create("Child", parent);
    ASSERT_NE(child, nullptr);
    // Both windows get a message, so the final peek shows that destruction drops the child's posts
    // as well as the parent's.
    ASSERT_TRUE(PostMessageA(parent, WM_USER, 1, 2));
    ASSERT_TRUE(PostMessageA(child, WM_USER, 3, 4));
    g_seen.clear();
    g_destroyAgainInDestroy = true;

    ASSERT_TRUE(DestroyWindow(parent));
    // Window and message are kept together, because the interleaving of the two windows matters
    // and MessagesOf would lose it.
    std::vector<std::pair<HWND, UINT>> order;
    for (const Seen& seen : g_seen)
        order.emplace_back(seen.window, seen.message);
    // WM_DESTROY goes from parent to child and WM_NCDESTROY from child to parent, so the parent's
    // pair encloses the child's.
    EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{{parent, WM_DESTROY},
                                                         {child, WM_DESTROY},
                                                         {child, WM_NCDESTROY},
                                                         {parent, WM_NCDESTROY}}));
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(DestroyWindow(parent));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    MSG msg{};
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "posted messages went too";
}

TEST_F(WindowTest, FindWindowSeesTopLevelWindowsByTitleAndClass)
{
    HWND main = Create("Main");
    HWND child = Create("Inner", main);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(FindWindowA(nullptr, "Main"), main);
    EXPECT_EQ(FindWindowA(ClassName, "Main"), main);
    // A null title matches whatever the title is; the child shares the class, but only the parent
    // is top-level.
    EXPECT_EQ(FindWindowA(ClassName, nullptr), main);
    EXPECT_EQ(FindWindowA("OtherClass", "Main"), nullptr);
    EXPECT_EQ(FindWindowA(nullptr, "Inner"), nullptr) << "child windows are not top-level";
    // Titles are compared with regard to case.
    EXPECT_EQ(FindWindowA(nullptr, "main"), nullptr);
    DestroyWindow(main);
    EXPECT_EQ(FindWindowA(nullptr, "Main"), nullptr);
}

TEST_F(WindowTest, SendMessageCallsTheProcedureAndRefusesUnknownWindows)
{
    HWND window = Create("Main");
    g_seen.clear();
    SendMessageA(window, WM_USER + 5, 0, 0);
    EXPECT_EQ(MessagesOf(window), std::vector<UINT>{WM_USER + 5});

    // A non-null value that no creation ever returned.
    HWND bogus = reinterpret_cast<HWND>(&g_seen);
    // A result of 0 is also an ordinary answer of a procedure, so the error is cleared first and
    // then tells failure apart.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(SendMessageA(bogus, WM_USER, 0, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(PostMessageA(bogus, WM_USER, 0, 0));
}

TEST_F(WindowTest, PostedMessagesComeInOrderWithinTheFilterAndQuitLast)
{
    HWND a = Create("A");
    HWND b = Create("B");
    // Posted first but expected last: the quit waits until the posted messages have been taken.
    PostQuitMessage(7);
    ASSERT_TRUE(PostMessageA(a, WM_USER + 1, 10, 0));
    ASSERT_TRUE(PostMessageA(b, WM_USER + 2, 20, 0));
    ASSERT_TRUE(PostMessageA(a, WM_USER + 3, 30, 0));

    MSG msg{};
    // The filter passes over the earlier message for the other window, and PM_NOREMOVE leaves this
    // one queued, so it turns up again below.
    ASSERT_TRUE(PeekMessageA(&msg, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 2u);
    // Equal bounds select a single message number, taken out of turn; WM_USER + 1 and WM_USER + 2
    // remain.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 30u);

    struct Expected
    {
        HWND window;
        UINT message;
    };
    const Expected expected[] = {{a, WM_USER + 1}, {b, WM_USER + 2}};
    for (const Expected& e : expected)
    {
        ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
        EXPECT_EQ(msg.hwnd, e.window);
        EXPECT_EQ(msg.message, e.message);
    }
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "the quit is taken once";
}

TEST_F(WindowTest, GetMessageForAWindowThatIsGoneFails)
{
    HWND window = Create("Gone");
    DestroyWindow(window);
    MSG msg{};
    // The error result is -1, not FALSE, so a loop that only tests for non-zero would keep running
    // on it.
    EXPECT_EQ(GetMessageA(&msg, window, 0, 0), -1);
    EXPECT_EQ(GetMessageA(nullptr, nullptr, 0, 0), -1);
}

TEST_F(WindowTest, DispatchMessageHandsTheMessageToItsWindow)
{
    HWND window = Create("Main");
    // Drops the creation messages, so the log holds only what DispatchMessageA delivers.
    g_seen.clear();
    PostMessageA(window, WM_USER + 9, 0, 0);
    MSG msg{};
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    EXPECT_EQ(MessagesOf(window), std::vector<UINT>{WM_USER + 9});
}

// A source of messages that is woken through its descriptor, as the SDL
// backend's events would be.
class PipeSource : public WindowDirectory::IMessageSource
{
public:
    PipeSource()
    {
        EXPECT_EQ(pipe2(m_pipe, O_NONBLOCK), 0);
        WindowDirectory::AddMessageSource(this);
    }
    ~PipeSource() override
    {
        // Unregistered before the pipe closes, so the directory is not left with a closed
        // descriptor.
        WindowDirectory::RemoveMessageSource(this);
        close(m_pipe[0]);
        close(m_pipe[1]);
    }
    int WriteEnd() const { return m_pipe[1]; }
    int WaitDescriptor() const override { return m_pipe[0]; }
    int Pumps() const { return m_pumps; }
    bool Pump() override
    {
        ++m_pumps;
        // Pump must never block, hence the non-blocking pipe.
        char code = 0;
        // On an empty pipe read returns -1 at once, which counts as nothing pumped.
        if (read(m_pipe[0], &code, 1) != 1)
            return false;
        PostQuitMessage(code);
        return true;
    }

private:
    int m_pipe[2] = {-1, -1};
    int m_pumps = 0;
};

// A source without a descriptor, pumped at intervals while the loop waits.
class CountdownSource : public WindowDirectory::IMessageSource
{
public:
    explicit CountdownSource(int pumps) : m_left(pumps) { WindowDirectory::AddMessageSource(this); }
    ~CountdownSource() override { WindowDirectory::RemoveMessageSource(this); }
    bool Pump() override
    {
        // Starting from 3, the pumps leave 2, 1 and 0, so the third one posts the quit; later ones
        // go negative and post nothing.
        if (--m_left != 0)
            return false;
        PostQuitMessage(9);
        return true;
    }

private:
    int m_left;
};

TEST_F(WindowTest, QuitPostedByAMessageSourceEndsAWaitingGetMessage)
{
    {
        PipeSource source;
        std::thread writer(
            [&]
            {
                // Gives GetMessageA time to be waiting already when the byte arrives.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                char code = 5;
                EXPECT_EQ(write(source.WriteEnd(), &code, 1), 1);
            });
        MSG msg{};
        EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
        EXPECT_EQ(msg.wParam, 5u);
        // The thread uses source by reference, so it must end before source leaves this scope.
        writer.join();
    }
    {
        // A single GetMessageA call has to pump three times before it can return.
        CountdownSource source(3);
        MSG msg{};
        EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
        EXPECT_EQ(msg.wParam, 9u);
    }
}

// Reading an empty descriptor on every look for messages would cost an idle
// loop a system call a pass for nothing.
TEST_F(WindowTest, ASourceWithADescriptorIsPumpedOnlyWhenItIsReadable)
{
    PipeSource source;
    MSG msg{};
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(source.Pumps(), 0);
    char code = 6;
    ASSERT_EQ(write(source.WriteEnd(), &code, 1), 1);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 6u);
    EXPECT_EQ(source.Pumps(), 1);
}

// The offset keeps the exit code apart from a zeroed wParam: CTRL_C_EVENT is 0 and gives 100,
// CTRL_CLOSE_EVENT is 2 and gives 102.
BOOL QuitOnCtrl(DWORD type)
{
    PostQuitMessage(100 + static_cast<int>(type));
    return TRUE;
}

TEST_F(WindowTest, ConsoleSignalsReachTheHandlerInsideGetMessage)
{
    ASSERT_TRUE(SetConsoleCtrlHandler(&QuitOnCtrl, TRUE));
    struct Case
    {
        int signal;
        DWORD type;
    };
    const Case cases[] = {{SIGINT, CTRL_C_EVENT}, {SIGTERM, CTRL_CLOSE_EVENT}};
    for (const Case& c : cases)
    {
        // Raised before GetMessageA is entered, so the event must not be lost when nobody is
        // waiting yet.
        std::raise(c.signal);
        MSG msg{};
        EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
        EXPECT_EQ(msg.wParam, 100u + c.type);
    }
    // The first removal succeeds and keeps the handler out of later tests; the second fails
    // because it is no longer registered.
    EXPECT_TRUE(SetConsoleCtrlHandler(&QuitOnCtrl, FALSE));
    EXPECT_FALSE(SetConsoleCtrlHandler(&QuitOnCtrl, FALSE));
}
} // namespace
