// A screenshot never goes through a link that leads nowhere, which writing
// the file would follow (links as Linux makes them for any user).

#include "framework/ScreenshotFiles.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(ScreenshotLinkTest, ALinkThatLeadsNowhereIsTaken)
{
    TempFolder folder;
    fs::create_symlink(folder.Path() / "nowhere", folder.Path() / "shot1.tga");
    EXPECT_EQ(NextFreeScreenshotPath(folder.Path().string() + "/"),
              (folder.Path() / "shot2.tga").string());
}
