// What runs while a process exits: singletons destroyed at exit may log, and
// the log must still find its viewer through state that outlives them all.

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace
{
TEST(ProcessExit, AssetStillBuiltAtExitIsReportedToTheViewer)
{
    TempFolder folder;
    std::string project = folder.Write("tool.assetproject", R"(<AssetProject>
  <AssetGroup Type="Image"><Image Name="Sheet" File="sheet.tga"/></AssetGroup>
</AssetProject>)");
    std::string journal = folder.File("journal.txt");
    std::string command = std::string(KORVEX_EXIT_LOG_TOOL) + " '" + journal + "' '" + project +
                          "' 2> '" + folder.File("stderr.txt") + "'";

    int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << status << "\n"
        << ReadFileText(folder.File("stderr.txt"));
    EXPECT_EQ(ReadFileText(journal), "built\n[Error]Asset Sheet is still allocated!\n");
}
} // namespace
