/*
 * Runs console lines through CConsoleCommands and checks the three places an effect can show: the
 * console log, the global registry and the host. The log and the registry are reached through
 * process-wide access points, so the fixture installs its own before each test and takes them out
 * afterwards. Most tests pass a line in directly, while the last one types it into a real console
 * and lets the dispatcher carry it over.
 */
#include "framework/ConsoleCommands.h"

#include "framework/Console.h"
#include "framework/GlobalRegistry.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace
{
class RecordingHost : public IConsoleHost
{
public:
    std::vector<std::string> calls;
    void RequestShutdown(int exitCode) override
    {
        calls.push_back("shutdown " + std::to_string(exitCode));
    }
    void SwitchRenderer(const char* fileName) override
    {
        calls.push_back(std::string("switch ") + fileName);
    }
};

class ConsoleCommandsTest : public testing::Test
{
protected:
    // The previous log is kept because the setting is shared by the whole process and must be put
    // back for later tests.
    void SetUp() override
    {
        m_previousLog = GetConsoleLog();
        SetConsoleLog(&m_history);
        GetEnvironment()->SetService("GlobalRegistry", &m_registry);
    }
    void TearDown() override
    {
        // The environment outlives the fixture, so it must not be left holding a pointer to
        // m_registry.
        GetEnvironment()->RemoveService("GlobalRegistry");
        SetConsoleLog(m_previousLog);
    }

    std::vector<std::string> History() const
    {
        return {m_history.Lines().begin(), m_history.Lines().end()};
    }

    CConsoleLog m_history;
    CConsoleLog* m_previousLog = nullptr;
    CGlobalRegistry m_registry;
    RecordingHost m_host;
    CConsoleCommands m_commands{&m_host};
};

TEST_F(ConsoleCommandsTest, LinesAndTheirEffects)
{
    struct Case
    {
        const char* line;
        std::vector<std::string> history;
        std::vector<std::string> hostCalls;
        CGlobalRegistry::Table registry;
    };
    // A line is an assignment as soon as it has text before an equals sign, and the first sign
    // splits it: a=b=c stores "b=c" under "a". That test wins over the renderer command, so
    // "SwitchRenderer a=b" sets a value. Commands match case and blanks exactly, hence "quit "
    // does nothing, while "SwitchRenderer " with its blank passes on an empty name.
    const Case cases[] = {
        {"quit", {}, {"shutdown 0"}, {}},
        {"quit ", {}, {}, {}},
        {"Quit", {}, {}, {}},
        {"volume=7", {"volume set to 7"}, {}, {{"volume", "7"}}},
        {"a=b=c", {"a set to b=c"}, {}, {{"a", "b=c"}}},
        {"empty=", {"empty set to "}, {}, {{"empty", ""}}},
        {"=x", {}, {}, {}},
        {"SwitchRenderer a=b", {"SwitchRenderer a set to b"}, {}, {{"SwitchRenderer a", "b"}}},
        {"SwitchRenderer gfxplain.dll", {}, {"switch gfxplain.dll"}, {}},
        {"SwitchRenderer ", {}, {"switch "}, {}},
        {"SwitchRenderer", {}, {}, {}},
        {"set", {}, {}, {}},
        {"", {}, {}, {}},
        {"help", {}, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        m_history.Clear();
        m_host.calls.clear();
        CGlobalRegistry registry;
        // A name in use is refused by SetService, so the fixture's registry has to leave before
        // the fresh one can take its place.
        GetEnvironment()->RemoveService("GlobalRegistry");
        GetEnvironment()->SetService("GlobalRegistry", &registry);

        AppMessage message;
        message.type = MSG_CONSOLE_LINE;
        message.text = c.line;
        // False comes back even for lines that were carried out, so the result says nothing about
        // success.
        EXPECT_FALSE(m_commands.HandleMessage(message));

        EXPECT_EQ(History(), c.history);
        EXPECT_EQ(m_host.calls, c.hostCalls);
        EXPECT_EQ(registry.Values(), c.registry);
        GetEnvironment()->RemoveService("GlobalRegistry");
    }
    GetEnvironment()->SetService("GlobalRegistry", &m_registry);
}

TEST_F(ConsoleCommandsTest, SetListsTheRegistryInKeyOrderForAnyLineHoldingIt)
{
    m_registry.SetValue("zoom", "2");
    m_registry.SetValue("alpha", "x");
    // The word is looked for anywhere in the line: "reset" and "settings please" both contain
    // "set".
    for (const char* line : {"set", "reset", "settings please"})
    {
        SCOPED_TRACE(line);
        m_history.Clear();
        m_commands.Execute(line);
        EXPECT_EQ(History(), (std::vector<std::string>{"alpha=x", "zoom=2"}));
    }
}

TEST_F(ConsoleCommandsTest, OnlyConsoleLinesAreExecuted)
{
    AppMessage message;
    message.type = MSG_CONSOLE_TOGGLED;
    // This text would shut the host down if the message type were not looked at.
    message.text = "quit";
    EXPECT_FALSE(m_commands.HandleMessage(message));
    EXPECT_TRUE(m_host.calls.empty());
}

TEST_F(ConsoleCommandsTest, WithoutRegistryOrHostNothingIsClaimed)
{
    GetEnvironment()->RemoveService("GlobalRegistry");
    CConsoleCommands orphan;
    for (const char* line : {"a=1", "set", "quit", "SwitchRenderer x.dll"})
        orphan.Execute(line);
    EXPECT_TRUE(History().empty());
    GetEnvironment()->SetService("GlobalRegistry", &m_registry);
}

// Typing into the open console reaches the commands through the dispatcher.
TEST_F(ConsoleCommandsTest, TypedLinesSetAndListValues)
{
    CMessageDispatcher dispatcher;
    dispatcher.AddReceiver(&m_commands);
    CConsole console(dispatcher, m_history);
    m_registry.SetValue("b", "2");
    // A closed console drops its keys, so it has to be opened before typing.
    console.Toggle(true);
    // Each carriage return sends one line: the first stores a, the second lists a next to the b
    // set beforehand.
    for (char key : std::string("a=1\rset\r"))
        console.OnChar(static_cast<unsigned char>(key), true);

    EXPECT_EQ(History(), (std::vector<std::string>{"a set to 1", "a=1", "b=2"}));
    EXPECT_EQ(m_registry.GetValue("a"), "1");
}
} // namespace
