// Log lines as a viewer window receives them, and the console history.

#include "foundation/Log.h"
#include "platform/Window.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// One WM_COPYDATA message as it arrived, with the raw fields kept so that tests can check size and
// tag values as well as the text.
struct Received
{
    WPARAM wParam;
    ULONG_PTR dwData;
    DWORD cbData;
    std::string bytes; // all cbData bytes, the zero byte included
};

// Filled by ViewerProc and read by the tests right after a log call, without a message loop: a
// line must have arrived by the time the call returns.
std::vector<Received> g_received;

LRESULT ViewerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_COPYDATA)
        return DefWindowProcA(window, message, wParam, lParam);
    const auto& data = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // The sender's memory is only valid while the message is handled, so the bytes are copied.
    // Building the string from pointer and length keeps the zero byte.
    g_received.push_back({wParam, data.dwData, data.cbData,
                          std::string(static_cast<const char*>(data.lpData), data.cbData)});
    return TRUE;
}

// Keeps the viewer's raw bytes, which LogCapture trims.
class LogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_received.clear();
        WNDCLASSA cls{};
        cls.lpfnWndProc = &ViewerProc;
        cls.lpszClassName = "KorvexRawViewer";
        // The result is not checked, since an earlier test in the same process may have registered
        // the class already.
        RegisterClassA(&cls);
    }

    void TearDown() override
    {
        // A test that destroys the window itself must set m_viewer to null, or it would be
        // destroyed twice.
        if (m_viewer != nullptr)
            DestroyWindow(m_viewer);
        // The settings are shared by the whole process, so mask, prefix and stderr copy go back to
        // their defaults for the next test.
        LogSettings::Get() = LogSettings{};
    }

    // The log is told of the new window, as LogCapture does, unless a test
    // wants to see it find the window on its own.
    void OpenViewer(const char* title = "TraceDock V2", bool tellTheLog = true)
    {
        // The title is what makes a window count as the viewer: the same class under another title
        // gets no lines.
        m_viewer = CreateWindowExA(0, "KorvexRawViewer", title, 0, 0, 0, 0, 0, nullptr, nullptr,
                                   nullptr, nullptr);
        ASSERT_NE(m_viewer, nullptr);
        if (tellTheLog)
            LookForLogViewerAgain();
    }

    HWND m_viewer = nullptr;
};

std::string WithZero(const std::string& text)
{
    // Appending a char adds a real zero byte. Written inside a literal it would be lost, because a
    // conversion from const char* stops at the first zero.
    return text + '\0';
}

using LogFunction = std::function<bool(const char*)>;
// The three log functions take printf arguments; these wrappers give them one type for the case
// tables. The text goes through %s, so a percent sign in it, as in "100%", is not taken as a
// format.
const LogFunction Message = [](const char* text) { return LogMessage("%s", text); };
const LogFunction Warning = [](const char* text) { return LogWarning("%s", text); };
const LogFunction Error = [](const char* text) { return LogError("%s", text); };

TEST_F(LogTest, EachKindArrivesTaggedWithLineFeedAndZeroByte)
{
    OpenViewer();
    struct Case
    {
        LogFunction log;
        const char* text;
        std::string bytes;
    };
    // The first row spells out its length: 9 for the tag, then x, line feed and zero byte,
    // together 12. The German word is split because the letter e would otherwise be read as part
    // of the hex escape before it.
    const Case cases[] = {
        {Warning, "x", std::string("[Warning]x\n\0", 12)},
        {Error, "x", WithZero("[Error]x\n")},
        {Message, "x", WithZero("x\n")},
        {Message, "", WithZero("\n")},
        {Warning,
         "Gr\xfc\xdf"
         "e 100%",
         WithZero("[Warning]Gr\xfc\xdf"
                  "e 100%\n")},
    };
    for (const Case& c : cases)
    {
        g_received.clear();
        EXPECT_TRUE(c.log(c.text));
        ASSERT_EQ(g_received.size(), 1u);
        EXPECT_EQ(g_received[0].cbData, c.bytes.size());
        EXPECT_EQ(g_received[0].bytes, c.bytes);
        EXPECT_EQ(g_received[0].wParam, 0u);
        EXPECT_EQ(g_received[0].dwData, 0u);
    }
}

TEST_F(LogTest, ArgumentsAreFormattedPrintfStyle)
{
    OpenViewer();
    EXPECT_TRUE(LogError("CVexelApp2d::Section Section not found (%s) %d %.1f", "Heart", -3, 2.5));
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_STREQ(g_received[0].bytes.c_str(),
                 "[Error]CVexelApp2d::Section Section not found (Heart) -3 2.5\n");
}

TEST_F(LogTest, WithoutAViewerNothingIsSent)
{
    OpenViewer("TraceDock V1");
    // The return value tells whether a viewer got the line, so it is false for every kind here.
    for (const LogFunction& log : {Message, Warning, Error})
        EXPECT_FALSE(log("lost"));
    EXPECT_TRUE(g_received.empty());
}

// The viewer (or its absence) is remembered for a second rather than looked
// for at every line, which under wine cost 0.2 ms a line: a viewer started
// later is found within that second, and one that ends gives way at once to
// whichever window has taken its title.
TEST_F(LogTest, ViewerIsFoundWithinASecondAndAnEndedOneIsReplacedAtOnce)
{
    // This line makes the log look and find nothing, so the window opened next has to be
    // discovered against a remembered absence.
    EXPECT_FALSE(LogMessage("before"));
    OpenViewer("TraceDock V2", false);
    // Attempts before the discovery are lost, not queued, so exactly one "later" arrives. Five
    // seconds is only the limit for a slow machine.
    EXPECT_TRUE(WaitUntil([] { return LogMessage("later"); }, std::chrono::seconds(5)));
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_STREQ(g_received[0].bytes.c_str(), "later\n");

    DestroyWindow(m_viewer);
    // The log is not told of the new window, yet the very next line must reach it.
    OpenViewer("TraceDock V2", false);
    EXPECT_TRUE(LogMessage("replaced"));
    DestroyWindow(m_viewer);
    m_viewer = nullptr;
    EXPECT_FALSE(LogMessage("after"));
    ASSERT_EQ(g_received.size(), 2u);
    EXPECT_STREQ(g_received[1].bytes.c_str(), "replaced\n");
}

TEST_F(LogTest, MaskSelectsKindsAndPrefixLeadsEveryLine)
{
    OpenViewer();
    struct Case
    {
        int mask;
        const char* prefix;
        LogFunction log;
        const char* expected; // null: not sent
    };
    // The rows show which bit lets a kind through. Warnings pass with 0x0B but not 0x0A, so they
    // need 0x01; errors pass with 0x0A but not 0x09, so they need 0x02; messages pass with 0x0B
    // but not 0x03, so they need 0x08. The prefix stands before the tag.
    const Case cases[] = {
        {0x0B, "Ambrel: ", Warning, "Ambrel: [Warning]w\n"},
        {0x0B, "Ambrel: ", Message, "Ambrel: w\n"},
        {0x0A, "", Warning, nullptr},
        {0x0A, "", Error, "[Error]w\n"},
        {0x09, "", Error, nullptr},
        {0x03, "", Message, nullptr},
        {0x04, "", Warning, nullptr},
        {0x04, "", Message, nullptr},
    };
    for (const Case& c : cases)
    {
        g_received.clear();
        LogSettings::Get().levelMask = c.mask;
        LogSettings::Get().prefix = c.prefix;
        EXPECT_EQ(c.log("w"), c.expected != nullptr) << "mask " << c.mask;
        if (c.expected == nullptr)
        {
            EXPECT_TRUE(g_received.empty());
            continue;
        }
        ASSERT_EQ(g_received.size(), 1u);
        EXPECT_EQ(g_received[0].bytes, WithZero(c.expected));
    }
}

TEST_F(LogTest, OverlongTextIsCutAt4999Characters)
{
    OpenViewer();
    LogSettings::Get().prefix = "P";
    const std::string text(6000, 'a');
    EXPECT_TRUE(LogWarning("%s", text.c_str()));
    // Exactly 4999 characters is the longest text that passes uncut.
    EXPECT_TRUE(LogMessage("%s", text.substr(0, 4999).c_str()));
    ASSERT_EQ(g_received.size(), 2u);
    const std::string kept(4999, 'a');
    EXPECT_EQ(g_received[0].bytes, WithZero("P[Warning]" + kept + "\n"));
    // The limit covers the formatted text alone. Prefix, tag, line feed and zero byte come on top:
    // 1 + 9 + 4999 + 1 + 1 = 5011.
    EXPECT_EQ(g_received[0].cbData, 1u + 9u + 4999u + 1u + 1u);
    EXPECT_EQ(g_received[1].bytes, WithZero("P" + kept + "\n"));
}

TEST_F(LogTest, CopyToStderrRepeatsEverySentLineWithOrWithoutAViewer)
{
    struct Case
    {
        bool copy;
        bool viewer;
        const char* stderrText;
    };
    const Case cases[] = {
        {true, false, "P:m 1\nP:[Error]e\n"},
        {true, true, "P:m 1\nP:[Error]e\n"},
        {false, true, ""},
    };
    for (const Case& c : cases)
    {
        // testing:: is needed, as plain Message names the log wrapper above.
        SCOPED_TRACE(testing::Message() << "copy " << c.copy << ", viewer " << c.viewer);
        g_received.clear();
        LogSettings::Get().levelMask = LogSettings::Errors | LogSettings::Messages;
        LogSettings::Get().prefix = "P:";
        LogSettings::Get().copyToStderr = c.copy;
        // OpenViewer also tells the log to look again, which matters after the first case has left
        // it remembering that there is no viewer.
        if (c.viewer)
            OpenViewer();

        testing::internal::CaptureStderr();
        // A copy to stderr does not count as delivery: without a viewer the call returns false
        // although the line was written.
        EXPECT_EQ(LogMessage("m %d", 1), c.viewer);
        EXPECT_FALSE(LogWarning("w")); // masked: neither sent nor copied
        EXPECT_EQ(LogError("e"), c.viewer);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.stderrText);
        // The viewer gets the same lines either way.
        EXPECT_EQ(g_received.size(), c.viewer ? 2u : 0u);

        if (m_viewer != nullptr)
            DestroyWindow(m_viewer);
        // Cleared so that neither the next case nor TearDown takes the destroyed window for an
        // open one.
        m_viewer = nullptr;
    }
}

class ConsoleLogTest : public testing::Test
{
protected:
    void SetUp() override { SetConsoleLog(&m_console); }
    // The log holds a plain pointer to m_console, so it must be detached before the fixture, and
    // the history with it, is destroyed.
    void TearDown() override { SetConsoleLog(nullptr); }
    CConsoleLog m_console;
};

TEST_F(ConsoleLogTest, KeepsTheNewest49Lines)
{
    for (int i = 1; i <= 49; ++i)
        ConsolePrint("line %d", i);
    ASSERT_EQ(m_console.Lines().size(), 49u);
    EXPECT_EQ(m_console.Lines().front(), "line 1");

    // The 50th line pushes out the oldest one, so the history now runs from 2 to 50.
    ConsolePrint("line %d", 50);
    ASSERT_EQ(m_console.Lines().size(), 49u);
    EXPECT_EQ(m_console.Lines().front(), "line 2");
    EXPECT_EQ(m_console.Lines().back(), "line 50");
}

TEST_F(ConsoleLogTest, OverlongLineIsCutAt2999Characters)
{
    // 2990 and 10 characters make 3000, one too many, and the final 9 is dropped.
    ConsolePrint("%s%s", std::string(2990, 'c').c_str(), "0123456789");
    ASSERT_EQ(m_console.Lines().size(), 1u);
    EXPECT_EQ(m_console.Lines().front(), std::string(2990, 'c') + "012345678");
}

TEST_F(ConsoleLogTest, LinesWithoutAHistoryAreDropped)
{
    SetConsoleLog(nullptr);
    ConsolePrint("nobody listens");
    EXPECT_EQ(GetConsoleLog(), nullptr);
    // Attaching the history again does not bring the earlier line back.
    SetConsoleLog(&m_console);
    EXPECT_TRUE(m_console.Lines().empty());
}
} // namespace
