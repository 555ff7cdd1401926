/*
 * Checks how a raw command line is cut into arguments and how log options in it switch logger
 * channels. The plain split and the comma split are tested alone first, then ReadCommandLine,
 * which fills the raw text and the argument list and sets up the logger. A log option counts only
 * in the last argument, and only if that argument is still open when the line ends, the state
 * SplitCommandLine reports as lastOpen.
 */
#include "framework/CommandLine.h"

#include "framework/Logger.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> Vec(const std::list<std::string>& list)
{
    return {list.begin(), list.end()};
}

TEST(CommandLineTest, Splitting)
{
    struct Case
    {
        const char* line;
        std::vector<std::string> arguments;
        // True when the line runs out inside an argument. A blank or a closing quote ends an
        // argument, so a line finishing with either gives false. A closing quote also splits: ab"c
        // d"e becomes "abc d" and "e".
        bool lastOpen;
    };
    const Case cases[] = {
        {"", {}, false},
        {"program.exe", {"program.exe"}, true},
        {"  a   b  ", {"a", "b"}, false},
        {"a \"b c\" d", {"a", "b c", "d"}, true},
        {"a \"\"", {"a", ""}, false},
        {"ab\"c d\"e", {"abc d", "e"}, true},
        {"a \"b c", {"a", "b c"}, true}, // a quote left open runs to the end
        {"a \"\" ", {"a", ""}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        CommandLineArguments split = SplitCommandLine(c.line);
        EXPECT_EQ(Vec(split.arguments), c.arguments);
        EXPECT_EQ(split.lastOpen, c.lastOpen);
    }
}

TEST(CommandLineTest, ChannelListsKeepEmptyPieces)
{
    EXPECT_EQ(SplitChannelList("Net,Gfx"), (std::vector<std::string>{"Net", "Gfx"}));
    EXPECT_EQ(SplitChannelList(""), (std::vector<std::string>{""}));
    EXPECT_EQ(SplitChannelList(",A,,"), (std::vector<std::string>{"", "A", "", ""}));
}

TEST(CommandLineTest, LogOptionsInTheLastOpenArgument)
{
    using Names = std::vector<std::string>;
    struct Case
    {
        std::string line;
        Names log;
        Names logfile;
    };
    // Expected names are sorted and free of repeats: Net,Gfx is listed as Gfx, Net, and the three
    // empty pieces of ,A,, become one. In the long case 250 + 1 + 8 characters make 259, which
    // ends right after Net.
    const Case cases[] = {
        {"program.exe /log:Net,Gfx", {"Gfx", "Net"}, {}},
        {"program.exe \"/log:Net\"", {}, {}},
        {"program.exe /log:A /logfile:B", {}, {"B"}},
        {"program.exe /logfile:B /log:A", {"A"}, {}},
        {"program.exe /log:Net ", {}, {}},
        {"program.exe /LOG:Net", {}, {}},
        {"program.exe /log:,A,,", {"", "A"}, {}},
        {"program.exe /log:", {""}, {}},
        {"program.exe /logfile:X,Y", {}, {"X", "Y"}},
        // Only the first 259 characters count: the cut falls after "Net".
        {std::string(250, 'x') + " /log:Net,Gfx", {"Net"}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        CLogger logger;
        // The stale values show that both outputs are replaced, not appended to.
        std::string raw = "stale";
        std::list<std::string> arguments = {"stale"};
        ReadCommandLine(c.line.c_str(), raw, arguments, &logger);

        EXPECT_EQ(raw, c.line.substr(0, MaxCommandLineLength));
        EXPECT_EQ(arguments.front(), c.line.substr(0, c.line.find(' ')));
        Names log;
        Names logfile;
        for (const auto& [name, switches] : logger.Channels())
        {
            if (switches.log)
                log.push_back(name);
            if (switches.logfile)
                logfile.push_back(name);
            EXPECT_EQ(logger.IsLogOn(name), switches.log);
            EXPECT_EQ(logger.IsLogFileOn(name), switches.logfile);
        }
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(logfile, c.logfile);
    }
}

TEST(CommandLineTest, MissingCommandLineOrLogger)
{
    std::string raw = "stale";
    std::list<std::string> arguments = {"stale"};
    ReadCommandLine(nullptr, raw, arguments, nullptr);
    EXPECT_EQ(raw, "");
    EXPECT_TRUE(arguments.empty());

    // Without a logger the line is still split; only the channel switching has nowhere to go.
    ReadCommandLine("program.exe /log:Net", raw, arguments, nullptr);
    EXPECT_EQ(Vec(arguments), (std::vector<std::string>{"program.exe", "/log:Net"}));

    CLogger logger;
    EXPECT_FALSE(logger.IsLogOn("Net"));
    EXPECT_FALSE(logger.IsLogFileOn("Net"));
}
} // namespace
