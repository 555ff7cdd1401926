#pragma once
// The real program started as a player starts it, watched from outside:
//
// - GameRun gives each run folders of its own: XDG_DATA_HOME (the save folder,
//   settings.dat and screenshots that fall back there lie below it) and
//   XDG_RUNTIME_DIR (where the log viewer's window is found), so a run never
//   touches the user's settings or sees another run's windows. The program
//   copies its log lines to stderr, which goes to a file per start. Sound goes
//   to SDL's disk driver writing into /dev/null: no sound card, but the sound
//   and music devices run. A GameRun may be started again once it ended: the
//   second start finds what the first one saved.
// - LogViewerProcess runs tracedock --raw in a run's runtime folder and reads back
//   the lines that reached it.
// - MakeProgramFolder builds a program folder of the test's own from the
//   build's, with some files replaced (a test plug-in in place of a real one).

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <map>
#include <string>
#include <vector>

struct GameStart
{
    // The executable.
    std::string program;
    std::vector<std::string> arguments;
    // Put before the program (setpriv, to run as another user).
    std::vector<std::string> prefix;
    // "NAME=value" or "NAME" (removed), over the run's own settings.
    std::vector<std::string> environment;
    std::string workingFolder;
};

class GameRun
{
public:
    GameRun();
    ~GameRun() = default;
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    std::string DataHome() const { return m_home.File("data"); }
    std::string RuntimeFolder() const { return m_home.File("runtime"); }
    // Where the game keeps settings.dat.
    std::string SaveFolder() const;
    std::string SettingsFile() const { return SaveFolder() + "/settings.dat"; }
    // A file of the run's own folder, beside the data and runtime folders.
    std::string File(const std::string& name) const { return m_home.File(name); }

    bool Start(const GameStart& start);
    bool IsRunning() { return m_process.IsRunning(); }
    std::optional<int> WaitForExit(Deadline deadline) { return m_process.WaitForExit(deadline); }
    void Stop() { m_process.Stop(); }
    long Pid() const { return m_process.Pid(); }

    // What the current (or last) start wrote to stdout and stderr: its log lines.
    std::string Output() const;
    bool WaitForOutput(const std::string& text, Deadline deadline);

private:
    TempFolder m_home;
    ChildProcess m_process;
    int m_starts = 0;
};

class LogViewerProcess
{
public:
    LogViewerProcess(const std::string& tracedock, const GameRun& run);
    ~LogViewerProcess() = default;
    LogViewerProcess(const LogViewerProcess&) = delete;
    LogViewerProcess& operator=(const LogViewerProcess&) = delete;

    // Starts the viewer and waits until programs can find its window.
    bool Start(Deadline deadline);
    // Ends it (it exits 0 on SIGTERM); its exit code.
    std::optional<int> Stop();
    // Every message that arrived, as text without its zero byte.
    std::vector<std::string> Messages() const;

private:
    std::string m_tracedock;
    std::string m_runtime;
    std::string m_rawFile;
    std::string m_outputFile;
    ChildProcess m_process;
};

// The messages of a file that tracedock --raw wrote, as text without their
// zero bytes.
std::vector<std::string> ReadLogViewerMessages(const std::string& rawFile);

// Makes destination a program folder like the build's: the program itself
// hard-linked or copied (a program's folder is where its executable lies,
// and a symbolic link would lead back to the build's), everything else
// linked, and each name of replacements linked to its path instead of the
// build's file. Screenshots in the build's folder (shotN.tga) are left out.
bool MakeProgramFolder(const std::string& build, const std::string& program,
                       const std::string& destination,
                       const std::map<std::string, std::string>& replacements);
