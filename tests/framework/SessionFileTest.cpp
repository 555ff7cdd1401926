// A recording on disk: each pass is in the file the moment it is written,
// so that whatever ends the game then loses none of it, and a write that
// fails leaves a file that still reads up to where it stopped.

#include "framework/recording/SessionFile.h"
#include "tests/support/SessionFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
TEST(SessionFile, EachPassIsInTheFileAsSoonAsItIsWritten)
{
    TempFolder folder;
    const std::string path = folder.File("game.session");
    CSessionWriter writer;
    ASSERT_TRUE(writer.Open(path)) << writer.Error();
    ASSERT_TRUE(writer.WriteHeader(SmallHeader()));
    const std::vector<PassRecord> passes = SmallPasses();
    for (std::size_t i = 0; i < passes.size(); ++i)
    {
        ASSERT_TRUE(writer.WritePass(passes[i]));
        // Read by another reader while the game still plays.
        const ReadBackSession read = ReadSessionBytes(ReadFileBytes(path));
        EXPECT_EQ(read.error, "");
        EXPECT_FALSE(read.endMark);
        ASSERT_EQ(read.passes.size(), i + 1);
        EXPECT_EQ(read.passes.back(), passes[i]);
    }
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(writer.PassesWritten(), passes.size());
    EXPECT_EQ(ReadFileBytes(path), EncodeSession(SmallHeader(), passes));

    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(ReadSessionFile(path, bytes, error)) << error;
    EXPECT_EQ(bytes, EncodeSession(SmallHeader(), passes));
}

TEST(SessionFile, AWriterThatNeverWroteItsHeaderLeavesAnEmptyFile)
{
    TempFolder folder;
    const std::string path = folder.File("never.session");
    {
        CSessionWriter writer;
        ASSERT_TRUE(writer.Open(path));
    }
    EXPECT_TRUE(ReadFileBytes(path).empty());
}

TEST(SessionFile, AFullDiskEndsTheRecordingWithASentence)
{
    // /dev/full takes no byte: every write fails as on a full disk.
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full to write to";
    CSessionWriter writer;
    ASSERT_TRUE(writer.Open("/dev/full")) << writer.Error();
    EXPECT_FALSE(writer.WriteHeader(SmallHeader()));
    EXPECT_NE(writer.Error().find("/dev/full: its header could not be written"), std::string::npos)
        << writer.Error();
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_FALSE(writer.WritePass(SmallPasses()[0]));
    EXPECT_FALSE(writer.Close());
}

TEST(SessionFile, AFileThatIsNoneOrTooLargeIsNotRead)
{
    TempFolder folder;
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(ReadSessionFile(folder.File("none.session"), bytes, error));
    EXPECT_NE(error.find("none.session cannot be read: there is no such file"), std::string::npos)
        << error;
    EXPECT_FALSE(ReadSessionFile(folder.Path().string(), bytes, error));

    const std::string huge = folder.File("huge.session");
    WriteFileBytes(huge, {});
    ASSERT_EQ(truncate(huge.c_str(), static_cast<off_t>(MaxSessionFileBytes + 1)), 0);
    EXPECT_FALSE(ReadSessionFile(huge, bytes, error));
    EXPECT_NE(error.find("is too large to be a recorded session"), std::string::npos) << error;
}
} // namespace
