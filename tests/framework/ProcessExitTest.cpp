// What runs while a process exits: singletons destroyed at exit may log, and
// the log must still find its viewer through state that outlives them all.

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(ProcessExit, AssetStillBuiltAtExitIsReportedToTheViewer)
{
    TempFolder folder;
    std::string project = folder.Write("tool.assetproject", R"(<AssetProject>
  <AssetGroup Type="Image"><Image Name="Sheet" File="sheet.tga"/></AssetGroup>
</AssetProject>)");
    std::string journal = folder.File("journal.txt");

    ProgramResult result = RunProgram({KORVEX_EXIT_LOG_TOOL, journal, project});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(ReadFileText(journal), "built\n[Error]Asset Sheet is still allocated!\n");
}
} // namespace
