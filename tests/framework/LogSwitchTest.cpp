// The copy of the log lines to stderr, asked for from outside the program:
// by the environment variable or the command-line switch named in
// foundation/Log.h. Runs the exit tool (tests/fixtures/app/ExitLogTool.cpp),
// which logs while it runs and while it exits.

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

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
        std::vector<std::string> arguments = {KORVEX_EXIT_LOG_TOOL, folder.File("journal.txt"),
                                              project};
        std::istringstream words(c.arguments);
        for (std::string word; words >> word;)
            arguments.push_back(word);
        std::vector<std::string> environment = {"KORVEX_LOG_STDERR"};
        if (*c.variables != '\0')
            environment.push_back(c.variables);
        const ProgramResult run = RunProgram(arguments, environment);
        ASSERT_EQ(run.exitCode, 0) << run.output;

        const std::string lines = "built\n[Error]Asset Sheet is still allocated!\n";
        // The viewer gets its lines either way.
        EXPECT_EQ(ReadFileText(folder.File("journal.txt")), lines);
        // Windows' text streams end lines with CR LF.
        std::string output = run.output;
        output.erase(std::remove(output.begin(), output.end(), '\r'), output.end());
        EXPECT_EQ(output, c.copied ? lines : "");
    }
}
} // namespace
