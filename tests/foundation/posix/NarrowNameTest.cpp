// Narrow file names on Linux are the system's bytes as they are: UTF-8 names
// open byte for byte, through either separator. (Windows reads narrow names
// in the ANSI code page instead, so this holds here only.)

#include "foundation/FileStream.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(NarrowNameTest, Utf8BytesOpenTheFileOfThatName)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.Path() / "sub");
    folder.Write("sub/h\xC3\xA9\xE2\x98\xBA.bin", {1, 2, 3});

    CFileStream narrow((folder.Path().string() + "\\sub\\h\xC3\xA9\xE2\x98\xBA.bin").c_str(),
                       OPEN_READ);
    ASSERT_TRUE(narrow.IsOpen());
    EXPECT_EQ(narrow.ReadU8(), 1);
}
