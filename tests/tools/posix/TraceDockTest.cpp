// The real tracedock program, started as a child process, receiving the log
// lines of this test program.

#include "foundation/Log.h"
#include "platform/Window.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Runs the viewer program as a child, sends it lines through the log functions and checks its
// output, its raw file and its exit code. A Viewer spawns the process with its output going to
// files, polls until the window can be found, and reaps the process in Wait or Stop. Tests that
// log to a viewer first wait for its window, and they compare its files only after it has ended.
// Test and child normally share the window folder under XDG_RUNTIME_DIR, through which they find
// each other.
extern char** environ;

namespace
{
namespace fs = std::filesystem;

constexpr const char* TraceDock = KORVEX_PROGRAM_DIR "/tracedock";

// An error gives false instead of an exception, so a folder that does not exist counts as not
// empty.
bool FolderIsEmpty(const fs::path& folder)
{
    std::error_code error;
    return fs::is_empty(folder, error);
}

// One tracedock process with its stdout and stderr in files.
class Viewer
{
public:
    Viewer(const fs::path& folder, std::vector<std::string> args,
           const std::vector<std::string>& environment = {})
        : m_out(folder / ("out" + std::to_string(++s_count))),
          m_err(folder / ("err" + std::to_string(s_count)))
    {
        args.insert(args.begin(), TraceDock);
        // The pointers lead into the strings of args, which must not change from here until the
        // spawn.
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);

        // The test program's private folders go to the child with the rest.
        std::vector<std::string> env = environment;
        // The inherited variables follow the caller's, so an XDG_RUNTIME_DIR passed in stands
        // before the inherited one and wins in a lookup that takes the first match, as glibc's
        // getenv does.
        for (char** e = environ; *e != nullptr; ++e)
            env.emplace_back(*e);
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        // posix_spawn returns its error and may leave the pid unspecified, so -1 is set to tell
        // the other methods that there is no child.
        if (posix_spawn(&m_pid, TraceDock, &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }

    // A failed assertion leaves a test early with the viewer still running; this ends and reaps
    // it. After Wait has reaped the child, m_pid is -1 and nothing is signalled.
    ~Viewer()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGKILL);
            Wait();
        }
    }

    // Waits until the viewer window can be found, or the process ended.
    bool WaitForWindow()
    {
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < giveUp)
        {
            if (FindWindowA(nullptr, "TraceDock V2") != nullptr)
                return true;
            int status = 0;
            // With WNOHANG, waitpid gives 0 while the child runs; any other result ends the wait
            // at once instead of after 30 seconds.
            if (m_pid <= 0 || waitpid(m_pid, &status, WNOHANG) != 0)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // The exit code, or 128 + the signal that ended it.
    int Wait()
    {
        int status = 0;
        if (m_pid <= 0 || waitpid(m_pid, &status, 0) != m_pid)
            return -1;
        m_pid = -1;
        // A viewer ended by SIGKILL, signal 9, gives 128 + 9 = 137.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // Needs a running child, since kill with a pid of -1 would address every process this user may
    // signal. On return the viewer has ended and its files are complete.
    int Stop(int signal)
    {
        kill(m_pid, signal);
        return Wait();
    }

    bool Started() const { return m_pid > 0; }
    std::string Out() const { return ReadFileText(m_out.string()); }
    std::string Err() const { return ReadFileText(m_err.string()); }

private:
    static inline int s_count = 0;
    pid_t m_pid = -1;
    // Has to stay declared before m_err: its initializer raises s_count and that of m_err reuses
    // the number, so the first viewer writes out1 and err1.
    fs::path m_out;
    fs::path m_err;
};

class TraceDockTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(TraceDock)) << "build the tracedock target first";
    }

    static fs::path WindowFolder() { return fs::path(std::getenv("XDG_RUNTIME_DIR")) / "korvex"; }

    TempFolder m_folder;
};

TEST_F(TraceDockTest, PrintsEveryLineAndKeepsTheExactBytes)
{
    const fs::path raw = m_folder.Path() / "raw";
    Viewer viewer(m_folder.Path(), {"--raw", raw.string()});
    ASSERT_TRUE(viewer.WaitForWindow()) << viewer.Err();

    EXPECT_TRUE(LogWarning("x"));
    EXPECT_TRUE(LogMessage("plain %d", 1));
    EXPECT_TRUE(LogError("CVexelApp2d::AnimationPos %s", "Player.Walk.L"));
    EXPECT_TRUE(LogMessage("two\nlines"));
    EXPECT_TRUE(LogMessage("caf\xe9 \x1b[2J"));
    EXPECT_EQ(viewer.Stop(SIGTERM), 0);

    using namespace std::string_literals;
    // The first number counts the bytes after the header line, with the newline and the closing
    // zero: "[Warning]x" has 10, which makes 12. The s suffix keeps the zeros inside the expected
    // text, where a plain C string would end at the first.
    EXPECT_EQ(ReadFileText(raw.string()),
              "12 0\n[Warning]x\n\0"s
              "9 0\nplain 1\n\0"s
              "48 0\n[Error]CVexelApp2d::AnimationPos Player.Walk.L\n\0"s
              "11 0\ntwo\nlines\n\0"s
              "11 0\ncaf\xe9 \x1b[2J\n\0"s);
    // Not a terminal: plain markers; Latin-1 becomes UTF-8; control bytes are defused.
    EXPECT_EQ(viewer.Out(), "W [Warning]x\n"
                            "  plain 1\n"
                            "E [Error]CVexelApp2d::AnimationPos Player.Walk.L\n"
                            "  two\n"
                            "  lines\n"
                            "  caf\xc3\xa9 ?[2J\n");
}

TEST_F(TraceDockTest, EndsCleanlyOnInterruptAndTermination)
{
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
    {
        Viewer viewer(m_folder.Path(), {});
        ASSERT_TRUE(viewer.WaitForWindow()) << viewer.Err();
        // Shows that there was something to withdraw; otherwise the check for an empty folder
        // below could pass without a socket ever having been made.
        EXPECT_FALSE(FolderIsEmpty(WindowFolder()));
        EXPECT_EQ(viewer.Stop(signal), 0) << signal;
        EXPECT_TRUE(FolderIsEmpty(WindowFolder())) << "socket withdrawn after " << signal;
        EXPECT_EQ(FindWindowA(nullptr, "TraceDock V2"), nullptr);
        EXPECT_FALSE(LogMessage("nobody listens"));
    }
}

TEST_F(TraceDockTest, LinesToAKilledViewerAreNotReported)
{
    Viewer viewer(m_folder.Path(), {});
    ASSERT_TRUE(viewer.WaitForWindow()) << viewer.Err();
    EXPECT_EQ(viewer.Stop(SIGKILL), 128 + SIGKILL);
    EXPECT_FALSE(FolderIsEmpty(WindowFolder())) << "the socket outlives a killed viewer";
    // SIGKILL cannot be caught, so the viewer had no chance to clean up. This call makes the
    // search that removes the socket, and so has to stand between the two folder checks.
    EXPECT_FALSE(LogWarning("x"));
    EXPECT_TRUE(FolderIsEmpty(WindowFolder())) << "and is removed by the next search";
}

TEST_F(TraceDockTest, ASecondViewerRefusesToStart)
{
    Viewer first(m_folder.Path(), {});
    ASSERT_TRUE(first.WaitForWindow()) << first.Err();
    Viewer second(m_folder.Path(), {});
    // WaitForWindow would be no use here, as it would find the window of the first viewer.
    EXPECT_EQ(second.Wait(), 1);
    EXPECT_EQ(second.Err(), "tracedock: a viewer is already running\n");
    EXPECT_TRUE(LogMessage("the first one still works"));
    EXPECT_EQ(first.Stop(SIGTERM), 0);
    EXPECT_EQ(first.Out(), "  the first one still works\n");
}

TEST_F(TraceDockTest, ColoursFollowTheOption)
{
    struct Case
    {
        const char* option;
        std::string out;
    };
    // The output goes to a file, not a terminal, so auto gives the same as never. With always,
    // colours replace the markers and the plain line loses its indent.
    const Case cases[] = {
        {"--color=never", "W [Warning]w\nE [Error]e\n  m\n"},
        {"--color=always", "\x1b[33m[Warning]w\x1b[0m\n\x1b[1;31m[Error]e\x1b[0m\nm\n"},
        {"--color=auto", "W [Warning]w\nE [Error]e\n  m\n"},
    };
    for (const Case& c : cases)
    {
        Viewer viewer(m_folder.Path(), {c.option});
        ASSERT_TRUE(viewer.WaitForWindow()) << viewer.Err();
        LogWarning("w");
        LogError("e");
        LogMessage("m");
        EXPECT_EQ(viewer.Stop(SIGINT), 0);
        EXPECT_EQ(viewer.Out(), c.out) << c.option;
    }
}

TEST_F(TraceDockTest, CommandLine)
{
    struct Case
    {
        std::vector<std::string> args;
        int exitCode;
        // Only the start is compared, so an empty string accepts any output.
        std::string outStart;
        std::string errStart;
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: tracedock [--raw FILE]", ""},
        {{"--bogus"}, 2, "", "tracedock: unknown argument '--bogus'\nUsage:"},
        {{"--color=sometimes"}, 2, "", "tracedock: --color wants auto, always or never"},
        {{"--raw"}, 2, "", "tracedock: unknown argument '--raw'"},
        {{"--raw", "/nonexistent/folder/raw"},
         1,
         "",
         "tracedock: cannot open '/nonexistent/folder/raw' for writing\n"},
    };
    for (const Case& c : cases)
    {
        Viewer viewer(m_folder.Path(), c.args);
        // No signal is sent: each of these command lines has to make the program end by itself, or
        // this call would block.
        EXPECT_EQ(viewer.Wait(), c.exitCode) << c.args[0];
        EXPECT_EQ(viewer.Out().substr(0, c.outStart.size()), c.outStart) << c.args[0];
        EXPECT_EQ(viewer.Err().substr(0, c.errStart.size()), c.errStart) << c.args[0];
    }
}

TEST_F(TraceDockTest, RefusesAWindowFolderOthersCanEnter)
{
    const fs::path runtime = m_folder.Path() / "runtime";
    fs::create_directories(runtime / "korvex");
    // Sets the mode outright, because the one given at creation depends on the umask; 0755 lets
    // other users list and enter the folder.
    chmod((runtime / "korvex").c_str(), 0755);
    Viewer viewer(m_folder.Path(), {}, {"XDG_RUNTIME_DIR=" + runtime.string()});
    EXPECT_EQ(viewer.Wait(), 1);
    EXPECT_EQ(viewer.Err(), "korvex: not sharing windows: " + (runtime / "korvex").string() +
                                " is not private to this user\n"
                                "tracedock: cannot open the viewer window for other processes\n");
}
} // namespace
