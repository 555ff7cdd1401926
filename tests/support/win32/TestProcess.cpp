// Windows: a desktop of the program's own, as FindWindowA finds the windows
// of the caller's desktop only (the log capture's "TraceDock V2" windows of
// two test programs would otherwise take each other's lines), and an AppData
// folder of its own: the per-user registry is overridden for the process by
// a volatile key whose "Shell Folders" name the private folder.
//
// A thread that has a hook cannot change its desktop, and the engine hooks
// the main thread as it loads (the window wrapper), so the program starts
// itself again on the new desktop and hands on the exit code of that run.

#include "tests/support/TestProcess.h"

#include "platform/win32/Windows.h"

#include <cstdlib>
#include <string>

namespace
{
const char ShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// Set in the run on the private desktop.
const char DesktopVariable[] = "KORVEX_TEST_DESKTOP";

std::string g_appData;

std::string PrivateKeyName()
{
    return "Software\\Korvex Tests\\" + std::to_string(GetCurrentProcessId());
}

// Runs this program again, with its command line, on a desktop of its own;
// the exit code of that run, or 2 when it could not be started.
int RunOnOwnDesktop()
{
    const std::string name = "korvex-test-" + std::to_string(GetCurrentProcessId());
    HDESK desktop = CreateDesktopA(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (desktop == nullptr)
        return 2;
    SetEnvironmentVariableA(DesktopVariable, name.c_str());
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.lpDesktop = const_cast<char*>(name.c_str());
    std::string command = GetCommandLineA();
    PROCESS_INFORMATION process{};
    DWORD code = 2;
    if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &process))
    {
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseDesktop(desktop);
    return static_cast<int>(code);
}

void UseOwnAppData(const std::filesystem::path& folder)
{
    const std::string appData = (folder / "AppData").string();
    std::filesystem::create_directories(appData);
    g_appData = appData;
    HKEY user = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, PrivateKeyName().c_str(), 0, nullptr,
                        REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &user,
                        nullptr) != ERROR_SUCCESS)
        return;
    HKEY shellFolders = nullptr;
    if (RegCreateKeyExA(user, ShellFolders, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &shellFolders, nullptr) == ERROR_SUCCESS)
    {
        RegSetValueExA(shellFolders, "AppData", 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(appData.c_str()),
                       static_cast<DWORD>(appData.size() + 1));
        RegCloseKey(shellFolders);
        RegOverridePredefKey(HKEY_CURRENT_USER, user);
    }
    RegCloseKey(user);
}
} // namespace

std::optional<int> MakeTestProcessPrivate(const std::filesystem::path& folder)
{
    char desktop[8];
    if (GetEnvironmentVariableA(DesktopVariable, desktop, sizeof desktop) == 0)
        return RunOnOwnDesktop();
    UseOwnAppData(folder);
    return std::nullopt;
}

void EndPrivateTestProcess()
{
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegDeleteTreeA(HKEY_CURRENT_USER, PrivateKeyName().c_str());
}

std::string TestAppDataFolder()
{
    return g_appData;
}

void SetTestVariable(const char* name, const char* value)
{
    // The C runtime's own call updates the system's copy as well; an empty
    // value is its way to remove a variable.
    _putenv_s(name, value != nullptr ? value : "");
}
