// Where F3's screenshots go: the next number no file has yet, in the program
// folder or, where that does not take the file, the save folder, and the
// line that says where it went.

#include "framework/ScreenshotFiles.h"

#include "foundation/Log.h"
#include "platform/Files.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Runs SaveNumberedScreenshot and NextFreeScreenshotPath on real files in a temporary folder with
// a program and a save subfolder. Shoot passes both folders and a small renderer that writes the
// file or refuses it, noting each path in m_asked. The tests then compare the returned path, the
// files' contents, the paths asked for, and the line left in both the log and the console history.
// The console history is a global pointer, so each test swaps in its own and puts the old one
// back.
class ScreenshotFilesTest : public testing::Test
{
protected:
    ScreenshotFilesTest()
    {
        fs::create_directories(m_folder.Path() / "program");
        fs::create_directories(m_folder.Path() / "save");
    }
    void SetUp() override
    {
        // Read before the next line replaces it; the other way round TearDown would restore
        // m_history itself, which dies with the fixture.
        m_previousHistory = GetConsoleLog();
        SetConsoleLog(&m_history);
    }
    void TearDown() override { SetConsoleLog(m_previousHistory); }

    // The folders as the application passes them, with their separator.
    std::string Program() const { return m_folder.File("program") + NativePathSeparator; }
    std::string Save() const { return m_folder.File("save") + NativePathSeparator; }

    // A renderer that writes the file, except into a folder that refuses it
    // (a full disk, a folder not ours), and notes where it was asked to.
    std::string Shoot(const std::string& refusingFolder = "")
    {
        // The order is the order of preference: the save folder is tried after the program folder
        // has refused.
        return SaveNumberedScreenshot({Program(), Save()},
                                      [&](const std::string& path)
                                      {
                                          // Noted before the refusal, so that a failed attempt
                                          // shows in m_asked too.
                                          m_asked.push_back(path);
                                          // rfind from position 0 finds only a prefix, so the
                                          // parent folder refuses both subfolders. An empty prefix
                                          // would match every path, hence the check before it.
                                          if (!refusingFolder.empty() &&
                                              path.rfind(refusingFolder, 0) == 0)
                                              return false;
                                          // Differs from the "yesterday" of files already there,
                                          // so an overwritten old shot would show.
                                          WriteFileText(path, "today");
                                          return true;
                                      });
    }

    std::vector<std::string> History() const
    {
        return {m_history.Lines().begin(), m_history.Lines().end()};
    }

    TempFolder m_folder;
    std::vector<std::string> m_asked;
    CConsoleLog m_history;
    CConsoleLog* m_previousHistory = nullptr;
};

TEST_F(ScreenshotFilesTest, TheNextNumberIsTheFirstThatNoFileHas)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> files; // in the folder before
        std::vector<std::string> folders;
        const char* next;
    };
    const Case cases[] = {
        {"an empty folder", {}, {}, "shot1.tga"},
        {"yesterday's two shots", {"shot1.tga", "shot2.tga"}, {}, "shot3.tga"},
        {"a gap", {"shot1.tga", "shot3.tga"}, {}, "shot2.tga"},
        {"other names do not count", {"shot.tga", "shot1.bmp", "shot01.tga"}, {}, "shot1.tga"},
        {"a folder of that name", {}, {"shot1.tga"}, "shot2.tga"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A folder for each case, so that the files of one do not shift the numbers of the next.
        const fs::path folder = m_folder.Path() / c.name;
        fs::create_directories(folder);
        for (const std::string& file : c.files)
            WriteFileText((folder / file).string(), "yesterday");
        // A directory holds its number as a file does: with a folder shot1.tga the answer is
        // shot2.tga.
        for (const std::string& name : c.folders)
            fs::create_directories(folder / name);
        EXPECT_EQ(NextFreeScreenshotPath(folder.string() + NativePathSeparator),
                  (folder / c.next).string());
    }
}

TEST_F(ScreenshotFilesTest, ShotsGoOnAfterThoseOfAnEarlierSessionAndSayWhere)
{
    WriteFileText(Program() + "shot1.tga", "yesterday");
    LogCapture log;
    // shot1.tga is taken, so this gives 2; the file it writes makes the next call give 3.
    EXPECT_EQ(Shoot(), Program() + "shot2.tga");
    EXPECT_EQ(Shoot(), Program() + "shot3.tga");

    EXPECT_EQ(ReadFileText(Program() + "shot1.tga"), "yesterday");
    EXPECT_EQ(ReadFileText(Program() + "shot3.tga"), "today");
    const std::vector<std::string> said = {"Screenshot saved: " + Program() + "shot2.tga",
                                           "Screenshot saved: " + Program() + "shot3.tga"};
    EXPECT_EQ(log.Lines(), said);
    EXPECT_EQ(History(), said);
}

TEST_F(ScreenshotFilesTest, AProgramFolderThatTakesNoFileGivesWayToTheSaveFolder)
{
    WriteFileText(Save() + "shot1.tga", "yesterday");
    LogCapture log;
    EXPECT_EQ(Shoot(Program()), Save() + "shot2.tga");

    // Each folder counts for itself: the empty program folder is asked for shot1, the save folder,
    // which has a shot1, for shot2.
    EXPECT_EQ(m_asked, (std::vector<std::string>{Program() + "shot1.tga", Save() + "shot2.tga"}));
    EXPECT_EQ(ReadFileText(Save() + "shot1.tga"), "yesterday");
    // One line only: the refusal by the program folder is not reported when the save folder takes
    // the file.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Screenshot saved: " + Save() + "shot2.tga"});
    EXPECT_EQ(History(), std::vector<std::string>{"Screenshot saved: " + Save() + "shot2.tga"});
}

TEST_F(ScreenshotFilesTest, NoFolderTakingTheFileIsAWarningInTheLogAndTheConsole)
{
    LogCapture log;
    // Both folders lie under this path, so both refuse and the returned path is empty.
    EXPECT_EQ(Shoot(m_folder.Path().string()), "");
    const std::string why = "Screenshot not saved: " + Program() + "shot1.tga and " + Save() +
                            "shot1.tga" + " could not be written";
    // The log marks the line as a warning; the console history holds the bare sentence.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"[Warning]" + why});
    EXPECT_EQ(History(), std::vector<std::string>{why});
}
} // namespace
