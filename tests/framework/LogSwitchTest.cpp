// The copy of the log lines to stderr, asked for from outside the program:
// by the environment variable or the command-line switch named in
// foundation/Log.h. Runs the exit tool (tests/fixtures/app/ExitLogTool.cpp),
// which logs while it runs and while it exits.

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
TEST(LogSwitch, VariableOrSwitchCopiesEveryLineToStderr)
{
    struct Case
    {
        const char* variables;
        const char* arguments;
        bool copied;
    };
    const Case cases[] = {
        {"KORVEX_LOG_STDERR=1", "", true},
        {"", "--log-stderr", true},
        {"KORVEX_LOG_STDERR=0", "", false},
        {"KORVEX_LOG_STDERR=", "log-stderr --log-stderr=1", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.variables) + " | " + c.arguments);
        TempFolder folder;
        std::string project = folder.Write("tool.assetproject", R"(<AssetProject>
  <AssetGroup Type="Image"><Image Name="Sheet" File="sheet.tga"/></AssetGroup>
</AssetProject>)");
        std::string command = std::string("env -u KORVEX_LOG_STDERR ") + c.variables + " " +
                              KORVEX_EXIT_LOG_TOOL + " '" + folder.File("journal.txt") + "' '" +
                              project + "' " + c.arguments + " 2> '" + folder.File("stderr.txt") +
                              "'";
        ASSERT_EQ(std::system(command.c_str()), 0);

        const std::string lines = "built\n[Error]Asset Sheet is still allocated!\n";
        // The viewer gets its lines either way.
        EXPECT_EQ(ReadFileText(folder.File("journal.txt")), lines);
        EXPECT_EQ(ReadFileText(folder.File("stderr.txt")), c.copied ? lines : "");
    }
}
} // namespace
