// A child on Linux: posix_spawn into a process group of its own, so that it
// and whatever it starts end together.

#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
// How long Stop lets the group react to SIGTERM before it sends SIGKILL.
constexpr auto StopGrace = std::chrono::seconds(5);

std::vector<std::string> TestEnvironment()
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry)
        entries.emplace_back(*entry);
    return entries;
}

// The pointers lead into the strings' own buffers, so texts must outlive the result and stay
// unchanged while it is in use. The null at the end is what posix_spawn takes as the end of argv
// and envp.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}
} // namespace

bool ChildProcess::Start(const ChildOptions& options)
{
    if (m_pid > 0 || options.arguments.empty())
        return false;
    std::vector<std::string> arguments = options.arguments;
    std::vector<std::string> environment = ChildEnvironment(TestEnvironment(), options.environment);
    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp = Pointers(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // noStandardHandles wins over an outputFile that is also set.
    const std::string output =
        options.outputFile.empty() || options.noStandardHandles ? "/dev/null" : options.outputFile;
    // File actions run in the order they are added: stdout must be open before stderr is
    // duplicated from it. Both then share one append position, and an existing file keeps its
    // content.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!options.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workingFolder.c_str());
    // Its own process group, so that whatever it starts ends with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group whose id is the child's own pid, which is why Stop can signal
    // -m_pid.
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

// Returns false only while the child still runs and wait is false; with no child left it returns
// true at once.
bool ChildProcess::Reap(bool wait)
{
    if (m_pid <= 0)
        return true;
    int status = 0;
    const auto pid = static_cast<pid_t>(m_pid);
    const pid_t result = waitpid(pid, &status, wait ? 0 : WNOHANG);
    if (result == 0)
        return false;
    // A child ended by a signal gets 128 plus its number, as in a shell: SIGKILL, 9, gives 137.
    if (result == pid)
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    m_pid = -1;
    return true;
}

void ChildProcess::Stop()
{
    if (m_pid <= 0)
        return;
    // Kept in a local because Reap sets m_pid to -1, and the last kill still needs the group's id.
    const auto group = static_cast<pid_t>(m_pid);
    kill(-group, SIGTERM);
    if (!WaitForExit(StopGrace))
    {
        kill(-group, SIGKILL);
        Reap(true);
    }
    // Children it left behind in its group.
    kill(-group, SIGKILL);
}
