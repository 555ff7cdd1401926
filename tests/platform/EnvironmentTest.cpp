/*
 * Pins down how environment variables are read, replaced and deleted through the Win32 calls, and
 * how an argument list becomes one command line. The variable tests work on the real process
 * environment, so they use names of their own. The quoting rules are checked on a table first, and
 * the process's own command line is then compared with the same quoting function.
 */
#include "platform/Environment.h"
#include "platform/posix/CommandLine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
TEST(EnvironmentTest, GetFillsTheBufferOnlyWhenTheValueFits)
{
    ASSERT_TRUE(SetEnvironmentVariableA("KVX_ENV_VALUE", "abc"));
    ASSERT_TRUE(SetEnvironmentVariableA("KVX_ENV_EMPTY", ""));
    struct Case
    {
        const char* name;
        DWORD size;
        DWORD result;
        const char* buffer; // contents afterwards; "#" marks an untouched buffer
        DWORD error;        // GetLastError when the result is 0
    };
    // "abc" needs 4 bytes with its terminator. Size 4 returns the length 3, while size 3 returns
    // the needed size 4 and leaves the buffer alone. An empty value that fits also returns 0, so
    // just the last error tells it from a missing one.
    const Case cases[] = {
        {"KVX_ENV_VALUE", 16, 3, "abc", 0},
        {"KVX_ENV_VALUE", 4, 3, "abc", 0},
        {"KVX_ENV_VALUE", 3, 4, "#", 0},
        {"KVX_ENV_VALUE", 0, 4, "#", 0},
        {"KVX_ENV_EMPTY", 16, 0, "", ERROR_SUCCESS},
        {"KVX_ENV_EMPTY", 0, 1, "#", 0},
        {"KVX_ENV_MISSING", 16, 0, "#", ERROR_ENVVAR_NOT_FOUND},
        {"", 16, 0, "#", ERROR_ENVVAR_NOT_FOUND},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(c.size));
        char buffer[16] = "#";
        // A stale error goes in first, so the empty value passes only if the call itself resets
        // the error to ERROR_SUCCESS.
        SetLastError(ERROR_GEN_FAILURE);
        EXPECT_EQ(GetEnvironmentVariableA(c.name, buffer, c.size), c.result);
        EXPECT_STREQ(buffer, c.buffer);
        if (c.result == 0)
        {
            EXPECT_EQ(GetLastError(), c.error);
        }
    }
    EXPECT_EQ(GetEnvironmentVariableA("KVX_ENV_VALUE", nullptr, 0), 4u);
}

TEST(EnvironmentTest, SetReplacesAndNullDeletes)
{
    char buffer[16] = {};
    ASSERT_TRUE(SetEnvironmentVariableA("KVX_ENV_CHANGING", "one"));
    ASSERT_TRUE(SetEnvironmentVariableA("KVX_ENV_CHANGING", "two"));
    EXPECT_EQ(GetEnvironmentVariableA("KVX_ENV_CHANGING", buffer, sizeof(buffer)), 3u);
    EXPECT_STREQ(buffer, "two");

    ASSERT_TRUE(SetEnvironmentVariableA("KVX_ENV_CHANGING", nullptr));
    EXPECT_EQ(GetEnvironmentVariableA("KVX_ENV_CHANGING", buffer, sizeof(buffer)), 0u);
    EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
    EXPECT_TRUE(SetEnvironmentVariableA("KVX_ENV_CHANGING", nullptr)); // already gone

    // An equals sign separates name from value in the environment, so a name containing one could
    // not be found again.
    for (const char* badName : {"", "A=B"})
    {
        SCOPED_TRACE(badName);
        EXPECT_FALSE(SetEnvironmentVariableA(badName, "x"));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    EXPECT_FALSE(SetEnvironmentVariableA(nullptr, "x"));
}

TEST(CommandLineTest, QuotesArgumentsTheWindowsWay)
{
    struct Case
    {
        std::vector<std::string> arguments;
        std::string line;
    };
    // In the a\"b c row the space forces quotes. The backslash before the inner quote is doubled
    // and the quote gets one of its own, which makes three. The path C:\dir\x has no space or
    // quote and stays as it is.
    const Case cases[] = {
        {{"game", "/log:Net,Gfx"}, "game /log:Net,Gfx"},
        {{"/opt/my games/game", "a b"}, R"("/opt/my games/game" "a b")"},
        {{"game", ""}, R"(game "")"},
        {{"game", "tab\there"}, "game \"tab\there\""},
        {{"say", R"(a"b)"}, R"(say "a\"b")"},
        // Backslashes are doubled only before a quote, including the closing one.
        {{R"(C:\dir\x)"}, R"(C:\dir\x)"},
        {{R"(a\"b c)"}, R"("a\\\"b c")"},
        {{R"(dir one\)"}, R"("dir one\\")"},
        {{R"(dir one\\x)"}, R"("dir one\\x")"},
        {{}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(QuoteCommandLine(c.arguments), c.line);
    }
}

TEST(CommandLineTest, GetCommandLineJoinsTheProcessArguments)
{
    const char* line = GetCommandLineA();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line, QuoteCommandLine(testing::internal::GetArgvs()));
    // Both sides are char pointers, so this compares addresses, not text.
    EXPECT_EQ(GetCommandLineA(), line); // the same text for the whole run
}
} // namespace
