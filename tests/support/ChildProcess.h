#pragma once
// A program a test starts and watches: its own environment (the test's with
// some variables set or removed), working folder and output file. A child
// still running when its ChildProcess goes is ended (SIGTERM, then SIGKILL),
// so a failing test leaves nothing behind.
//
// Waiting is always for a condition with a deadline: a loaded machine may be
// slow, but a test never hangs and never relies on a fixed pause.

#include <sys/types.h>

#include <chrono>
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
    // The exit code once the program ended within the deadline (128 + the
    // signal's number when a signal ended it), nothing while it still runs.
    std::optional<int> WaitForExit(Deadline deadline);
    // SIGTERM, and SIGKILL when that is not enough within a few seconds.
    void Stop();
    pid_t Pid() const { return m_pid; }

private:
    bool Reap(int options);

    pid_t m_pid = -1;
    std::optional<int> m_exitCode;
};

struct ProgramResult
{
    // Empty when the program did not end within the deadline (it is ended).
    std::optional<int> exitCode;
    std::string output;
};

// Runs a program to its end and returns what it wrote to stdout and stderr.
ProgramResult RunProgram(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment = {},
                         Deadline deadline = std::chrono::seconds(60));
