/*
 * Drives the Windows program under wine from this side. SetUpTestSuite unpacks the zip and starts
 * the X server, the prefix and the key sender once, all held in s_suite; a failure there is kept
 * as text, which SetUp reports for each test. SetUp also clears old settings and screenshots.
 * After that a test starts programs, sends keys and reads back screenshots, settings and log
 * lines.
 */
#include "tests/e2e/wine/WineGame.h"

#include "tests/e2e/E2e.h"
#include "tests/support/GameRun.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

std::unique_ptr<WineGame::Suite> WineGame::s_suite;

namespace
{
// The zip unpacks into one folder, named like the zip.
std::string UnpackedFolder(const std::string& zip)
{
    return fs::path(zip).stem().string();
}
} // namespace

std::string WindowsZip()
{
    const char* zip = std::getenv("KORVEX_WINDOWS_ZIP");
    return zip != nullptr ? zip : "";
}

std::string WineGame::Missing()
{
    std::string missing = MissingForXvfb();
    // Empty parts add no separator: "Xvfb", "" and "parec" give "Xvfb, parec". An empty result
    // means nothing is missing.
    for (const std::string& more :
         {WinePrefix::MissingPrograms(), PulseNullSink::MissingPrograms()})
        if (!more.empty())
            missing += (missing.empty() ? "" : ", ") + more;
    return missing;
}

void WineGame::SetUpTestSuite()
{
    s_suite = std::make_unique<Suite>();
    Suite& suite = *s_suite;
    // Notes no problem: SetUp makes the same two checks and skips before it touches the server,
    // prefix or keys, which stay null here.
    if (WindowsZip().empty() || !Missing().empty())
        return;
    // tar runs inside the suite's folder, so a relative zip path would be looked up from there.
    const ProgramResult unpacked =
        RunProgram({KORVEX_CMAKE, "-E", "chdir", suite.folder.Path().string(), KORVEX_CMAKE, "-E",
                    "tar", "xf", WindowsZip()});
    if (unpacked.exitCode != 0)
    {
        suite.problem = WindowsZip() + " could not be unpacked:\n" + unpacked.output;
        return;
    }
    suite.server = std::make_unique<XServer>(BareServer());
    if (!suite.server->IsRunning())
    {
        suite.problem = suite.server->Problem();
        return;
    }
    suite.prefix = std::make_unique<WinePrefix>(suite.folder.File("wine"), suite.server->Display());
    if (!suite.prefix->IsReady())
        suite.problem = suite.prefix->Problem();
    suite.keys = std::make_unique<XKeys>(suite.server->Display());
}

void WineGame::TearDownTestSuite()
{
    // Members go in reverse order of declaration, so the prefix goes before the X server it uses,
    // and the folder goes last.
    s_suite.reset();
}

void WineGame::SetUp()
{
    if (WindowsZip().empty())
        GTEST_SKIP() << "no Windows program: KORVEX_WINDOWS_ZIP names the zip of "
                        "scripts/build-windows (ctest of the Windows build sets it)";
    const std::string missing = Missing();
    if (!missing.empty())
        GTEST_SKIP() << "not installed: " << missing << " (scripts/setup installs them)";
    // Must come before the prefix is used: it is null when the unpacking or the X server failed.
    ASSERT_TRUE(s_suite->problem.empty()) << s_suite->problem;
    // A first start: no settings, no screenshots of an earlier test.
    std::error_code ignored;
    fs::remove_all(fs::path(s_suite->prefix->AppDataFolder()) / "Ozmi Games", ignored);
    for (const auto& entry : fs::directory_iterator(ProgramFolder()))
        if (entry.path().extension() == ".tga")
            fs::remove(entry.path());
}

std::string WineGame::ProgramFolder()
{
    return s_suite->folder.File(UnpackedFolder(WindowsZip()));
}

std::string WineGame::SettingsFile()
{
    return s_suite->prefix->AppDataFolder() + "/Ozmi Games/Ambrel/settings.dat";
}

ChildOptions WineGame::WineProgram(const std::vector<std::string>& program,
                                   const std::vector<std::string>& environment,
                                   const std::string& outputFile)
{
    ChildOptions options;
    options.arguments = {WinePrefix::Wine, WindowsPath(ProgramFolder() + "/" + program.front())};
    options.arguments.insert(options.arguments.end(), program.begin() + 1, program.end());
    options.environment = s_suite->prefix->Environment();
    options.environment.insert(options.environment.end(), environment.begin(), environment.end());
    options.outputFile = outputFile;
    return options;
}

void WineGame::StartGame(const std::vector<std::string>& environment)
{
    m_shots = 0;
    // An ASSERT leaves only this function, so a caller needs ASSERT_NO_FATAL_FAILURE to stop as
    // well.
    ASSERT_TRUE(m_game.Start(WineProgram({"ambrel.exe"}, environment, m_folder.File("output"))));
    ASSERT_TRUE(Keys().Focus("Ambrel", StartDeadline)) << Output();
    ASSERT_TRUE(WaitForTitleOnScreen(s_suite->server->Display(), StartDeadline)) << Output();
}

std::string WineGame::Output() const
{
    return ReadFileText(m_folder.File("output"));
}

Screenshot WineGame::Shoot()
{
    // Counting up first makes the first shot after StartGame number 1. A shot that never comes
    // fails the test but is still returned, so callers can get an invalid one.
    const std::string path = FreshShotPath(ProgramFolder(), ++m_shots);
    Keys().Press({"F3"});
    Screenshot shot = Screenshot::WaitFor(path, ShotDeadline);
    EXPECT_TRUE(shot.IsValid()) << path << " never came:\n" << Output();
    return shot;
}

bool WineLogViewer::Start(ChildOptions options, Deadline deadline)
{
    options.arguments.insert(options.arguments.end(),
                             {"--raw", WindowsPath(RawFile()), "--color=never"});
    // Replaces the caller's output file, because the wait below looks for its text in this one.
    options.outputFile = OutputFile();
    if (!m_process.Start(options))
        return false;
    // The wait also ends when the viewer dies, to save the rest of the deadline; the last
    // IsRunning turns that case into false.
    return WaitUntil(
               [&]
               {
                   return ReadFileText(OutputFile()).find("tracedock: waiting for log lines") !=
                              std::string::npos ||
                          !m_process.IsRunning();
               },
               deadline) &&
           m_process.IsRunning();
}

// The check of the process id matters: kill with 0 would signal the tests' own process group, and
// with -1 every process they may signal.
std::optional<int> WineLogViewer::Stop()
{
    // wine turns SIGINT into the console's Ctrl+C for the program.
    if (m_process.Pid() > 0)
        kill(static_cast<pid_t>(m_process.Pid()), SIGINT);
    return m_process.WaitForExit(std::chrono::seconds(30));
}

std::vector<std::string> WineLogViewer::Messages() const
{
    return ReadLogViewerMessages(RawFile());
}
