// A child on Windows: CreateProcessA in a job of its own, so that it and
// whatever it starts are terminated together, with a console of its own
// that has no window (a console window would take the activation from the
// program's own window, whose loop then waits for messages); its output
// through inherited handles of the output file.

#include "tests/support/ChildProcess.h"

#include "platform/win32/Windows.h"

#include <cstring>

namespace
{
std::vector<std::string> TestEnvironment()
{
    std::vector<std::string> entries;
    char* block = GetEnvironmentStringsA();
    for (const char* entry = block; entry != nullptr && *entry != '\0';
         entry += std::strlen(entry) + 1)
    {
        // Entries of the drives' current folders ("=C:=C:\...") are not variables.
        if (*entry != '=')
            entries.emplace_back(entry);
    }
    FreeEnvironmentStringsA(block);
    return entries;
}

// One argument as the C runtime's splitting gives it back: in quotes when it
// is empty or holds a blank or a quote, quotes escaped, and the backslashes
// in front of a quote (or of the closing one) doubled.
std::string Quoted(const std::string& argument)
{
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos)
        return argument;
    std::string text = "\"";
    std::size_t backslashes = 0;
    for (char c : argument)
    {
        if (c == '\\')
        {
            ++backslashes;
            continue;
        }
        text.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        text += c;
    }
    text.append(backslashes * 2, '\\');
    return text + "\"";
}

HANDLE OpenInherited(const std::string& path, DWORD access, DWORD creation)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       &inherit, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
}
} // namespace

bool ChildProcess::Start(const ChildOptions& options)
{
    if (m_pid > 0 || options.arguments.empty())
        return false;
    std::string command;
    for (const std::string& argument : options.arguments)
        command += (command.empty() ? "" : " ") + Quoted(argument);
    std::string environment;
    for (const std::string& entry : ChildEnvironment(TestEnvironment(), options.environment))
        environment += entry + '\0';
    environment += '\0';

    HANDLE input = OpenInherited("NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE output = OpenInherited(options.outputFile.empty() ? "NUL" : options.outputFile,
                                  FILE_APPEND_DATA, OPEN_ALWAYS);
    // Without standard handles they are given as null: left unnamed, wine
    // would hand on this process's own.
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    if (!options.noStandardHandles)
    {
        startup.hStdInput = input;
        startup.hStdOutput = output;
        startup.hStdError = output;
    }

    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);

    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessA(
        nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED | CREATE_NO_WINDOW,
        environment.data(), options.workingFolder.empty() ? nullptr : options.workingFolder.c_str(),
        &startup, &process);
    CloseHandle(input);
    CloseHandle(output);
    if (!started)
    {
        CloseHandle(job);
        return false;
    }
    AssignProcessToJobObject(job, process.hProcess);
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    m_pid = static_cast<long>(process.dwProcessId);
    m_process = reinterpret_cast<std::uintptr_t>(process.hProcess);
    m_job = reinterpret_cast<std::uintptr_t>(job);
    m_exitCode.reset();
    return true;
}

bool ChildProcess::Reap(bool wait)
{
    if (m_pid <= 0)
        return true;
    auto* process = reinterpret_cast<HANDLE>(m_process);
    if (WaitForSingleObject(process, wait ? INFINITE : 0) != WAIT_OBJECT_0)
        return false;
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    m_exitCode = static_cast<int>(code);
    CloseHandle(process);
    // What it started goes with it, as a process group does on Linux.
    CloseHandle(reinterpret_cast<HANDLE>(m_job));
    m_pid = -1;
    m_process = 0;
    m_job = 0;
    return true;
}

void ChildProcess::Stop()
{
    if (m_pid <= 0)
        return;
    TerminateJobObject(reinterpret_cast<HANDLE>(m_job), 1);
    Reap(true);
}
