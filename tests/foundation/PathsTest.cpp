/*
 * Checks how the program finds its own folder and the user's data folder, how paths are joined and
 * split, and how CWinUtils::CreateSubDir builds a chain of folders. The pure text functions run
 * through tables of inputs and results. The folder tests work inside a temporary folder and also
 * verify that the process's current folder is the same after each test. The save folder name is
 * process-wide state, so the test that sets it clears it again.
 */
#include "foundation/Paths.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(Paths, ProgramFolderLeavesBuildFoldersOut)
{
    struct Case
    {
        const char* module;
        const char* folder;
    };
    // A folder called Release or Debug directly above the program is dropped, in any of the
    // spellings shown and with either separator. The result keeps its trailing separator, so a
    // file name can be appended as it is; without a folder it is empty.
    const Case cases[] = {
        {"/opt/ambrel/ambrel", "/opt/ambrel/"},
        {"/opt/ambrel/Release/ambrel", "/opt/ambrel/"},
        {"/opt/ambrel/release/ambrel", "/opt/ambrel/"},
        {"/opt/ambrel/DEBUG/ambrel", "/opt/ambrel/"},
        {"/opt/ambrel/Debug/Release/ambrel", "/opt/ambrel/Debug/"}, // one level only
        {"/opt/MyRelease/ambrel", "/opt/MyRelease/"},               // a whole folder name only
        {"/opt/ReleaseNotes/ambrel", "/opt/ReleaseNotes/"},
        {"C:\\Games\\Ambrel\\Release\\game.exe", "C:\\Games\\Ambrel\\"},
        {"C:\\Games\\Ambrel\\game.exe", "C:\\Games\\Ambrel\\"},
        {"Release/ambrel", ""},
        {"ambrel", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgramFolderOf(c.module), c.folder) << c.module;
}

TEST(Paths, ProgramPathIsBesideTheExecutable)
{
    char self[4096] = {};
    // The expected folder comes from the system's own answer for the running executable, not from
    // the current folder, which may be a different one.
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string folder = fs::path(self).parent_path().string() + NativePathSeparator;
    EXPECT_EQ(std::string(GetProgramPath("shot%d.tga", 3)), folder + "shot3.tga");
    EXPECT_EQ(std::string(GetProgramPath("Ambrel.assetproject")), folder + "Ambrel.assetproject");
    // Long names are not cut.
    std::string longName(5000, 'n');
    // The name is longer than any file system would take, but the path is only put together here,
    // not opened.
    EXPECT_EQ(std::string(GetProgramPath("%s", longName.c_str())), folder + longName);
}

TEST(Paths, JoinPathAndDirectoryOf)
{
    struct JoinCase
    {
        const char* a;
        const char* b;
        char sep;
        const char* expected;
    };
    // A separator is added only when the first part is not empty and does not end in one. An empty
    // second part still gets it, so "/data" becomes "/data/".
    const JoinCase joins[] = {
        {"C:\\x", "y", '\\', "C:\\x\\y"},
        {"C:\\x\\", "y", '\\', "C:\\x\\y"},
        {"", "y", '\\', "y"},
        {"/data", "y", '/', "/data/y"},
        {"/data/", "", '/', "/data/"},
        {"/data", "", '/', "/data/"},
    };
    for (const JoinCase& c : joins)
        EXPECT_EQ(JoinPath(c.a, c.b, c.sep), c.expected) << c.a << " + " << c.b;
    // Without a separator named, the system's own.
    EXPECT_EQ(JoinPath("a", "b"), std::string("a") + NativePathSeparator + "b");

    // The text is cut at the last separator, which goes too. Without a separator the whole name
    // comes back, while a file directly under the root gives an empty text.
    EXPECT_EQ(DirectoryOf("a\\b\\c.xml", '\\'), "a\\b");
    EXPECT_EQ(DirectoryOf("c.xml", '\\'), "c.xml");
    EXPECT_EQ(DirectoryOf("/x/y/c.xml", '/'), "/x/y");
    EXPECT_EQ(DirectoryOf("/c.xml", '/'), "");
    const std::string native = std::string("x") + NativePathSeparator + "c.xml";
    EXPECT_EQ(DirectoryOf(native), "x");
}

TEST(Paths, AppDataIsTheUsersDataFolder)
{
    // The test program has an AppData folder of its own (TestProcess.h).
    const std::string data = TestAppDataFolder();
    EXPECT_EQ(GetShellFolder("AppData"), data);
    EXPECT_EQ(GetShellFolder("No Such Folder"), "");

    // The paths are the system's own, whatever separator the name was given with.
    const char sep = NativePathSeparator;
    // An empty name adds no folder level, so files land directly in the data folder.
    SetSaveFolderName("");
    EXPECT_EQ(GetAppDataPath("settings.dat"), data + sep + "settings.dat");
    SetSaveFolderName("Ozmi Games/Ambrel");
    EXPECT_EQ(GetAppDataPath("settings.dat"),
              data + sep + "Ozmi Games" + sep + "Ambrel" + sep + "settings.dat");
    // An empty file name gives the save folder itself, with its trailing separator.
    EXPECT_EQ(GetAppDataPath(""), data + sep + "Ozmi Games" + sep + "Ambrel" + sep);
    SetSaveFolderName("");
}

class CreateSubDirTest : public testing::Test
{
protected:
    // Both start out equal. A test that changes the current folder itself updates before, while
    // original keeps the place to return to.
    void SetUp() override { original = before = fs::current_path(); }
    void TearDown() override
    {
        // The caller's current folder is never changed in the end.
        EXPECT_EQ(fs::current_path(), before);
        // Go back before the temporary folder's own object is destroyed, which happens after
        // TearDown.
        fs::current_path(original);
    }

    TempFolder folder;
    fs::path original;
    fs::path before;
};

TEST_F(CreateSubDirTest, MakesEveryMissingFolder)
{
    struct Case
    {
        std::string path;
        const char* made;
    };
    const std::string base = folder.Path().string();
    // The spellings cover a trailing separator, surrounding quotes, backslashes and doubled
    // separators; made is the folder that must exist afterwards, relative to the temporary one.
    const Case cases[] = {
        {base + "/Ozmi Games/Ambrel\\", "Ozmi Games/Ambrel"},
        {base + "/a/b/c", "a/b/c"},
        {"\"" + base + "/quoted/x\"", "quoted/x"},
        {base + "\\back\\slash", "back/slash"},
        {base + "//double//sep/", "double/sep"},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(CWinUtils::CreateSubDir(c.path)) << c.path;
        EXPECT_TRUE(fs::is_directory(folder.Path() / c.made)) << c.path;
        // Everything there already is fine.
        EXPECT_TRUE(CWinUtils::CreateSubDir(c.path)) << c.path;
    }
    // Neither the root nor an empty path leaves anything to create, and both count as success.
    EXPECT_TRUE(CWinUtils::CreateSubDir("/"));
    EXPECT_TRUE(CWinUtils::CreateSubDir(""));
}

TEST_F(CreateSubDirTest, RelativePathsUnderAnExistingFolder)
{
    fs::create_directories(folder.Path() / "have");
    fs::current_path(folder.Path());
    // Read back instead of copied from folder.Path(), so that TearDown compares the spelling
    // current_path itself returns.
    before = fs::current_path();
    EXPECT_TRUE(CWinUtils::CreateSubDir("have/new/deeper"));
    EXPECT_TRUE(fs::is_directory(folder.Path() / "have/new/deeper"));
    EXPECT_TRUE(CWinUtils::CreateSubDir("x"));
    EXPECT_TRUE(fs::is_directory(folder.Path() / "x"));
}

TEST_F(CreateSubDirTest, ReportsTheFirstFolderThatCannotBeMade)
{
    std::ofstream(folder.File("file")) << "in the way";
    const std::string base = folder.Path().string();
    // 300 characters are more than common file systems allow for one name, which makes the middle
    // folder fail.
    const std::string tooLong(300, 'n');

    LogCapture log;
    EXPECT_FALSE(CWinUtils::CreateSubDir(base + "/file/below"));
    EXPECT_FALSE(CWinUtils::CreateSubDir(base + "/made/" + tooLong + "/below"));
    // Each failed call logs one line, naming the folder where it stopped and not the full path
    // asked for. The code in brackets differs with the cause: b7 for a file in the way, ce for the
    // long name.
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"CWinUtils::CreateSubDir  Failed to create directory " +
                                            base + "/file (b7)",
                                        "CWinUtils::CreateSubDir  Failed to create directory " +
                                            base + "/made/" + tooLong + " (ce)"}));
    // What was made before the failure stays.
    EXPECT_TRUE(fs::is_directory(folder.Path() / "made"));
}
