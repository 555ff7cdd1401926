// What starting and watching a child is on every system; the starting, the
// waiting and the ending are each system's own (posix/, win32/).

#include "tests/support/ChildProcess.h"

#include "tests/support/TempFolder.h"

#include "platform/Files.h"

#include <thread>

namespace
{
constexpr auto PollInterval = std::chrono::milliseconds(20);

std::string NameOf(const std::string& setting)
{
    return setting.substr(0, setting.find('='));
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

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& base,
                                          const std::vector<std::string>& changes)
{
    std::vector<std::string> result;
    for (const std::string& text : base)
    {
        // A test program started by a test runs whole, not as the shard of
        // the test's own run (tests/CMakeLists.txt).
        const std::string name = NameOf(text);
        if (name == "GTEST_TOTAL_SHARDS" || name == "GTEST_SHARD_INDEX")
            continue;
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
        if (!overridden && change->find('=') != std::string::npos)
            result.push_back(*change);
    }
    return result;
}

ChildProcess::~ChildProcess()
{
    Stop();
}

bool ChildProcess::IsRunning()
{
    return !Reap(false);
}

std::optional<int> ChildProcess::WaitForExit(Deadline deadline)
{
    if (!WaitUntil([this] { return Reap(false); }, deadline))
        return std::nullopt;
    return m_exitCode;
}

std::string TestProgramPath()
{
    std::vector<char> path(4096);
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    return std::string(path.data(), length < path.size() ? length : 0);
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
