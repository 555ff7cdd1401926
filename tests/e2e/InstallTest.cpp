// cmake --install into a DESTDIR, as a packager runs it: what lands where,
// and the installed game started as a player starts it, from the launcher on
// PATH, in a working folder of its own, unable to write its program folder.

#include "tests/e2e/E2e.h"
#include "tests/e2e/Screens.h"
#include "tests/e2e/XKeys.h"
#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace
{
constexpr const char* Prefix = "/usr/local";
constexpr const char* ProgramFolder = "lib/ambrel";
// The menu entry's name and the software centre's id.
constexpr const char* AppId = "com.ozmigames.Ambrel";
// Folders of content that the install takes from the build's program folder.
constexpr const char* ContentFolders[] = {"images", "sounds", "fonts", "resources"};
// The user that runs the installed game when the tests run as root, whom
// permissions would not stop.
constexpr const char* Nobody = "65534";

class Installed : public testing::Test
{
protected:
    // A test may take the write access away; the folder goes all the same.
    ~Installed() override
    {
        std::error_code ignored;
        fs::permissions(m_program, fs::perms::owner_write, fs::perm_options::add, ignored);
    }

    void SetUp() override
    {
        const ProgramResult install =
            RunProgram({KORVEX_CMAKE, "--install", KORVEX_BINARY_DIR, "--prefix", Prefix},
                       {"DESTDIR=" + m_root.Path().string()});
        ASSERT_EQ(install.exitCode, 0) << install.output;
        m_prefix = m_root.Path().string() + Prefix;
        m_program = m_prefix + "/" + ProgramFolder;
    }

    std::string InstalledPath(const std::string& path) const { return m_prefix + "/" + path; }

    TempFolder m_root;
    std::string m_prefix;
    std::string m_program;
};

constexpr fs::perms WriteAccess =
    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST_F(Installed, ProgramFolderLauncherMenuEntryIconsAndManual)
{
    // The program folder holds the game and nothing of the tests.
    const std::set<std::string> program = {
        "ambrel",     "libkorvex.so.1", "libkorvex.so.1.0", "libkvx_audio.so",
        "gfxd3d.so",  "gfxplain.so",    "sfxdev.so",        "tuneplay.so",
        "tunedev.so", "ctrldev.so",     "tracedock",        "images",
        "sounds",     "fonts",          "resources",        "Ambrel.assetproject"};
    EXPECT_EQ(NamesIn(m_program), program);
    for (const char* folder : ContentFolders)
        for (const auto& entry : fs::recursive_directory_iterator(BuildProgramFile(folder)))
        {
            const std::string relative = fs::relative(entry.path(), KORVEX_PROGRAM_DIR).string();
            if (entry.is_regular_file())
            {
                EXPECT_EQ(ReadFileBytes(m_program + "/" + relative),
                          ReadFileBytes(entry.path().string()))
                    << relative;
            }
        }
    EXPECT_TRUE(fs::exists(m_program + "/fonts/DejaVu-LICENSE.txt"));

    // The launcher is a relative link, right under any prefix.
    EXPECT_EQ(fs::read_symlink(InstalledPath("bin/ambrel")), "../lib/ambrel/ambrel");
    EXPECT_TRUE(fs::equivalent(InstalledPath("bin/ambrel"), m_program + "/ambrel"));

    // Each binary finds the rest beside itself, never in the build (and, in a
    // clang sanitizer build, the sanitizer runtime in clang's folder).
    const std::string sanitizerRuntime = KORVEX_SANITIZER_RUNTIME_DIR;
    const std::string runPath =
        "[" + (sanitizerRuntime.empty() ? "" : sanitizerRuntime + ":") + "$ORIGIN]";
    for (const char* binary :
         {"ambrel", "libkorvex.so.1.0", "libkvx_audio.so", "gfxd3d.so", "gfxplain.so", "sfxdev.so",
          "tuneplay.so", "tunedev.so", "ctrldev.so", "tracedock"})
    {
        const ProgramResult dynamic =
            RunProgram({"/usr/bin/readelf", "-d", m_program + "/" + binary});
        EXPECT_NE(dynamic.output.find("runpath: " + runPath), std::string::npos) << binary << "\n"
                                                                                 << dynamic.output;
        EXPECT_EQ(dynamic.output.find(KORVEX_BINARY_DIR), std::string::npos) << binary;
    }

    // The menu entry, and what software centres show of the game.
    const ProgramResult desktop =
        RunProgram({"/usr/bin/desktop-file-validate",
                    InstalledPath(std::string("share/applications/") + AppId + ".desktop")});
    EXPECT_EQ(desktop.exitCode, 0) << desktop.output;
    // The tree's check finds the metadata and that the menu entry it names
    // is there.
    ASSERT_TRUE(fs::is_regular_file(
        InstalledPath(std::string("share/metainfo/") + AppId + ".metainfo.xml")));
    const ProgramResult metainfo =
        RunProgram({"/usr/bin/appstreamcli", "validate-tree", "--no-net", "--explain", m_prefix});
    EXPECT_EQ(metainfo.exitCode, 0) << metainfo.output;
    for (const char* size : {"16", "32", "48", "64", "128", "256"})
        EXPECT_TRUE(fs::is_regular_file(InstalledPath(std::string("share/icons/hicolor/") + size +
                                                      "x" + size + "/apps/ambrel.png")))
            << size;
    const ProgramResult manual = RunProgram({"/usr/bin/groff", "-man", "-ww", "-z", "-Tutf8",
                                             InstalledPath("share/man/man6/ambrel.6")});
    EXPECT_EQ(manual.exitCode, 0);
    EXPECT_EQ(manual.output, "") << "the manual's warnings";
}

TEST_F(Installed, RunsFromAnyFolderAndKeepsScreenshotsInTheSaveFolder)
{
    const std::string missing = MissingForXvfb();
    if (!missing.empty())
        GTEST_SKIP() << "not installed: " << missing << " (scripts/setup installs them)";

    GameRun run;
    const std::string elsewhere = run.File("elsewhere");
    fs::create_directories(elsewhere);
    GameStart start{InstalledPath("bin/ambrel"), {}, {}, {}, elsewhere};
    if (geteuid() == 0)
    {
        if (access("/usr/bin/setpriv", X_OK) != 0)
            GTEST_SKIP() << "as root, the game would write anywhere, and setpriv (util-linux) is "
                            "not there to run it as another user";
        start.prefix = {"/usr/bin/setpriv", std::string("--reuid=") + Nobody,
                        std::string("--regid=") + Nobody, "--clear-groups", "--"};
        for (const std::string& folder : {run.DataHome(), run.RuntimeFolder(), elsewhere})
            ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0) << folder;
    }
    else
    {
        fs::permissions(m_program, WriteAccess, fs::perm_options::remove);
    }
    // The folders above the installation and the run's must let that user through.
    for (const fs::path& folder : {m_root.Path(), fs::path(run.File(""))})
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_exec |
                                    fs::perms::group_read | fs::perms::others_exec |
                                    fs::perms::others_read);
    std::vector<std::string> probe = start.prefix;
    probe.insert(probe.end(), {"/usr/bin/test", "-w", m_program});
    ASSERT_NE(RunProgram(probe).exitCode, 0) << "the program folder must not be writable";

    XServer server(BareServer());
    ASSERT_TRUE(server.IsRunning()) << server.Problem();
    XKeys keys(server.Display());
    start.environment = {"DISPLAY=" + server.Display(), "SDL_VIDEODRIVER=x11", "HOME=" + elsewhere,
                         NoLeakCheck};
    ASSERT_TRUE(run.Start(start));
    ASSERT_TRUE(keys.Focus("Ambrel", StartDeadline)) << run.Output();
    ASSERT_TRUE(WaitForTitleOnScreen(server.Display(), StartDeadline)) << run.Output();
    keys.Press({"F3"});
    const std::string saved = run.SaveFolder() + "/shot1.tga";
    EXPECT_EQ(Screenshot::WaitFor(saved, ShotDeadline).Shows(), Screen::Menu) << run.Output();
    keys.Press({"Escape"});
    EXPECT_EQ(run.WaitForExit(ExitDeadline), 0) << run.Output();

    EXPECT_FALSE(fs::exists(m_program + "/shot1.tga"));
    EXPECT_FALSE(fs::exists(elsewhere + "/shot1.tga"));
    EXPECT_EQ(ReadSavedSettings(run.SettingsFile()).size, 50u);
}
} // namespace
