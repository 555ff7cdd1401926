#pragma once
// A program a test starts and watches: its own environment (the test's with
// some variables set or removed), working folder and output file, and its
// own process group (Linux) or console (Windows), so that the signals or
// console events it raises reach it alone. A child
// still running when its ChildProcess goes is ended (on Linux SIGTERM, then
// SIGKILL, to its process group; on Windows the child and what it started are
// terminated), so a failing test leaves nothing behind. One form per system
// (posix/ChildProcess.cpp, win32/ChildProcess.cpp).
//
// Waiting is always for a condition with a deadline: a loaded machine may be
// slow, but a test never hangs and never relies on a fixed pause.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using Deadline = std::chrono::milliseconds;

// Polls the condition until it holds or the deadline passes; whether it held.
bool WaitUntil(const std::function<bool()>& condition, Deadline deadline);

struct ChildOptions
{
    // The program (a path) and its arguments.
    std::vector<std::string> arguments;
    // "NAME=value" sets a variable, "NAME" removes it; the rest is the test's.
    std::vector<std::string> environment;
    // Empty: the test's own.
    std::string workingFolder;
    // stdout and stderr together; empty: /dev/null.
    std::string outputFile;
    // No stdin, stdout and stderr at all, as Explorer starts a program of the
    // window subsystem on Windows (on Linux they lead to /dev/null then).
    bool noStandardHandles = false;
};

class ChildProcess
{
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // false when the program could not be started.
    bool Start(const ChildOptions& options);
    bool IsRunning();
    // The exit code once the program ended within the deadline (on Linux 128
    // + the signal's number when a signal ended it), nothing while it still runs.
    std::optional<int> WaitForExit(Deadline deadline);
    // Linux: SIGTERM, and SIGKILL when that is not enough within a few
    // seconds. Windows: terminated at once (it has no request to end).
    void Stop();
    // The process id while it runs, -1 before and after.
    long Pid() const { return m_pid; }

private:
    // Takes the exit code if the program has ended (waiting for it when
    // `wait`); whether it has.
    bool Reap(bool wait);

    long m_pid = -1;
    // What the system reaches the child by beyond its id: on Windows the
    // process and the job that holds it and what it starts; unused on Linux.
    std::uintptr_t m_process = 0;
    std::uintptr_t m_job = 0;
    std::optional<int> m_exitCode;
};

struct ProgramResult
{
    // Empty when the program did not end within the deadline (it is ended).
    std::optional<int> exitCode;
    std::string output;
};

// The environment `base` ("NAME=value" entries) with the changes of
// ChildOptions::environment applied; a later change of a variable wins.
// GoogleTest's sharding variables are never passed on.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& base,
                                          const std::vector<std::string>& changes);

// The full path of the running test program, to start it again.
std::string TestProgramPath();

// Runs a program to its end and returns what it wrote to stdout and stderr.
ProgramResult RunProgram(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment = {},
                         Deadline deadline = std::chrono::seconds(60));
