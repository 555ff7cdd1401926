/*
 * Starts a program with posix_spawn in a process group of its own and follows it by polling
 * waitpid. Start stores the process id, and Reap is the one place that collects the exit status
 * and clears the id; IsRunning, WaitForExit and Stop go through it. A positive m_pid therefore
 * means a child not yet collected. RunProgram strings the steps together for a program that is run
 * once for its output.
 */
#include "tests/support/ChildProcess.h"

#include "tests/support/TempFolder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace
{
constexpr auto PollInterval = std::chrono::milliseconds(20);
constexpr auto StopGrace = std::chrono::seconds(5);

// Without '=', find returns npos and substr keeps the whole text, so "NAME=value" and "NAME" both
// give "NAME".
std::string NameOf(const std::string& setting)
{
    return setting.substr(0, setting.find('='));
}

// The test's environment with the changes applied.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& changes)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text = *entry;
        bool changed = false;
        for (const std::string& change : changes)
            changed = changed || NameOf(change) == NameOf(text);
        if (!changed)
            result.push_back(text);
    }
    // A later change of the same variable wins over an earlier one.
    for (auto change = changes.begin(); change != changes.end(); ++change)
    {
        bool overridden = false;
        for (auto later = change + 1; later != changes.end(); ++later)
            overridden = overridden || NameOf(*later) == NameOf(*change);
        // A bare name has already kept the inherited variable out and adds nothing itself: {"A=1",
        // "A"} leaves A unset, {"A", "A=1"} sets it to 1.
        if (!overridden && change->find('=') != std::string::npos)
            result.push_back(*change);
    }
    return result;
}

// The pointers lead into texts, which must stay alive and unchanged while they are used. The
// closing null marks the end of the list for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}
} // namespace

bool WaitUntil(const std::function<bool()>& condition, Deadline deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition())
    {
        // One last check after the deadline, so that a condition which came true during the final
        // sleep still counts.
        if (std::chrono::steady_clock::now() >= end)
            return condition();
        std::this_thread::sleep_for(PollInterval);
    }
    return true;
}

ChildProcess::~ChildProcess()
{
    Stop();
}

bool ChildProcess::Start(const ChildOptions& options)
{
    // A second start would overwrite the id of a child not yet collected, and argv[0] below needs
    // at least one argument.
    if (m_pid > 0 || options.arguments.empty())
        return false;
    std::vector<std::string> arguments = options.arguments;
    std::vector<std::string> environment = ChildEnvironment(options.environment);
    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp = Pointers(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string output = options.outputFile.empty() ? "/dev/null" : options.outputFile;
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    // File actions run in the order they were added: stdout must be open before stderr is made a
    // duplicate of it.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!options.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workingFolder.c_str());
    // Its own process group, so that whatever it starts ends with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group whose id is the child's own process id; Stop relies on this when
    // it signals -m_pid.
    posix_spawnattr_setpgroup(&attributes, 0);

    pid_t pid = -1;
    const int failure = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0)
        return false;
    m_pid = pid;
    m_exitCode.reset();
    return true;
}

// Returns true once there is no child left to wait for. With WNOHANG it only looks, with 0 it
// blocks until the child ends.
bool ChildProcess::Reap(int options)
{
    if (m_pid <= 0)
        return true;
    int status = 0;
    const pid_t result = waitpid(m_pid, &status, options);
    if (result == 0)
        return false;
    // A child ended by SIGTERM (15) is reported as 143. If waitpid fails, the exit code stays
    // empty.
    if (result == m_pid)
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Once collected, the id may be given to another process, so it must not be signalled again.
    m_pid = -1;
    return true;
}

bool ChildProcess::IsRunning()
{
    return !Reap(WNOHANG);
}

std::optional<int> ChildProcess::WaitForExit(Deadline deadline)
{
    // After the child was collected Reap returns true at once, so a repeated call gives the same
    // stored code.
    if (!WaitUntil([this] { return Reap(WNOHANG); }, deadline))
        return std::nullopt;
    return m_exitCode;
}

void ChildProcess::Stop()
{
    if (m_pid <= 0)
        return;
    // Kept in a local because Reap sets m_pid to -1, and negating that would address process 1.
    const pid_t group = m_pid;
    kill(-group, SIGTERM);
    if (!WaitForExit(StopGrace))
    {
        kill(-group, SIGKILL);
        Reap(0);
    }
    // Children it left behind in its group.
    kill(-group, SIGKILL);
}

ProgramResult RunProgram(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment, Deadline deadline)
{
    TempFolder folder;
    ChildOptions options;
    options.arguments = arguments;
    options.environment = environment;
    options.outputFile = folder.File("output");
    ChildProcess child;
    ProgramResult result;
    if (!child.Start(options))
        return result;
    // Taken before Stop, so a program that ran past the deadline has no exit code even though Stop
    // collects one.
    result.exitCode = child.WaitForExit(deadline);
    child.Stop();
    result.output = ReadFileText(options.outputFile);
    return result;
}
