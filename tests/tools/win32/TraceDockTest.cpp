// The real tracedock.exe on Windows, started as a child process, receiving
// the log lines of this test program through FindWindowA and WM_COPYDATA,
// and ended by Ctrl+C, whose handler runs on a thread of its own there.

#include "foundation/Log.h"
#include "platform/win32/Windows.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
const std::string TraceDock = std::string(KORVEX_PROGRAM_DIR) + "/tracedock.exe";
const std::string Waiting = "tracedock: waiting for log lines (Ctrl+C ends)\n";

// What tracedock printed, without the CR of Windows' text streams.
std::string Printed(const std::string& file)
{
    std::string text = ReadFileText(file);
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

class TraceDockTest : public testing::Test
{
protected:
    bool Start(ChildProcess& viewer, const std::vector<std::string>& arguments)
    {
        ChildOptions options;
        options.arguments = {TraceDock};
        options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
        options.outputFile = Output();
        return viewer.Start(options);
    }

    static bool WaitForWindow(ChildProcess& viewer)
    {
        const bool found = WaitUntil(
            [&] { return !viewer.IsRunning() || FindWindowA(nullptr, "TraceDock V2") != nullptr; },
            std::chrono::seconds(30));
        // The log remembers for a second that there was no viewer.
        LookForLogViewerAgain();
        return found && viewer.IsRunning();
    }

    // Ctrl+C in the viewer's console, which this process joins for the
    // moment, ignoring the event itself until the viewer has ended.
    static std::optional<int> InterruptAndWait(ChildProcess& viewer)
    {
        SetConsoleCtrlHandler(nullptr, TRUE);
        FreeConsole();
        const bool sent = AttachConsole(static_cast<DWORD>(viewer.Pid())) &&
                          GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
        FreeConsole();
        std::optional<int> code =
            sent ? viewer.WaitForExit(std::chrono::seconds(30)) : std::nullopt;
        SetConsoleCtrlHandler(nullptr, FALSE);
        return code;
    }

    std::string Output() const { return m_folder.File("output"); }

    TempFolder m_folder;
};

TEST_F(TraceDockTest, PrintsEveryLineKeepsTheExactBytesAndEndsOnCtrlC)
{
    const std::string raw = m_folder.File("raw");
    ChildProcess viewer;
    ASSERT_TRUE(Start(viewer, {"--raw", raw, "--color=never"}));
    ASSERT_TRUE(WaitForWindow(viewer)) << Printed(Output());

    EXPECT_TRUE(LogWarning("x"));
    EXPECT_TRUE(LogMessage("plain %d", 1));
    EXPECT_TRUE(LogError("CVexelApp2d::AnimationPos %s", "Player.Walk.L"));
    EXPECT_TRUE(LogMessage("two\nlines"));
    EXPECT_EQ(InterruptAndWait(viewer), 0);

    using namespace std::string_literals;
    EXPECT_EQ(ReadFileText(raw), "12 0\n[Warning]x\n\0"s
                                 "9 0\nplain 1\n\0"s
                                 "48 0\n[Error]CVexelApp2d::AnimationPos Player.Walk.L\n\0"s
                                 "11 0\ntwo\nlines\n\0"s);
    EXPECT_EQ(Printed(Output()), Waiting + "W [Warning]x\n"
                                           "  plain 1\n"
                                           "E [Error]CVexelApp2d::AnimationPos Player.Walk.L\n"
                                           "  two\n"
                                           "  lines\n");
    // Its window went with it.
    EXPECT_EQ(FindWindowA(nullptr, "TraceDock V2"), nullptr);
    EXPECT_FALSE(LogMessage("nobody listens"));
}

TEST_F(TraceDockTest, ASecondViewerRefusesToStart)
{
    ChildProcess first;
    ASSERT_TRUE(Start(first, {}));
    ASSERT_TRUE(WaitForWindow(first)) << Printed(Output());
    ChildProcess second;
    ChildOptions options;
    options.arguments = {TraceDock};
    options.outputFile = m_folder.File("second");
    ASSERT_TRUE(second.Start(options));
    EXPECT_EQ(second.WaitForExit(std::chrono::seconds(30)), 1);
    EXPECT_EQ(Printed(options.outputFile), "tracedock: a viewer is already running\n");
    EXPECT_TRUE(LogMessage("the first one still works"));
    EXPECT_EQ(InterruptAndWait(first), 0);
}
} // namespace
