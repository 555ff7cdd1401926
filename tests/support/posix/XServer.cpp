#include "tests/support/XServer.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace
{
constexpr const char* XvfbProgram = "/usr/bin/Xvfb";
constexpr const char* WindowManagerProgram = "/usr/bin/openbox";
constexpr const char* XpropProgram = "/usr/bin/xprop";

// Display numbers are tried from a place that depends on the process, so
// that test programs running side by side rarely try the same ones.
constexpr int FirstDisplay = 40;
constexpr int DisplayRange = 400;
constexpr int Attempts = 20;

constexpr int WindowManagerAttempts = 3;

constexpr auto StartDeadline = std::chrono::seconds(30);

bool DisplayTaken(int number)
{
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
    return access(socket.c_str(), F_OK) == 0 || access(lock.c_str(), F_OK) == 0;
}

// Xvfb writes its process id into the display's lock file: the server that
// answers is ours only when the lock holds our id.
bool LockHeldBy(int number, pid_t pid)
{
    const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
    char text[16] = {};
    FILE* file = std::fopen(lock.c_str(), "r");
    if (file == nullptr)
        return false;
    const bool read = std::fgets(text, sizeof text, file) != nullptr;
    std::fclose(file);
    return read && std::atol(text) == pid;
}

// xprop answers once the server serves clients; its output says whether a
// window manager has announced itself.
ProgramResult AskRoot(const std::string& display)
{
    return RunProgram({XpropProgram, "-display", display, "-root", "_NET_SUPPORTING_WM_CHECK"}, {},
                      std::chrono::seconds(10));
}
} // namespace

std::string XServer::MissingPrograms(bool windowManager)
{
    std::string missing;
    for (const char* program : {XvfbProgram, XpropProgram})
        if (access(program, X_OK) != 0)
            missing += std::string(missing.empty() ? "" : ", ") + program;
    if (windowManager && access(WindowManagerProgram, X_OK) != 0)
        missing += std::string(missing.empty() ? "" : ", ") + WindowManagerProgram;
    return missing;
}

XServer::XServer(const Options& options)
{
    const int start = FirstDisplay + static_cast<int>(getpid() % DisplayRange);
    for (int attempt = 0, number = start; attempt < Attempts && number < start + DisplayRange;
         ++number)
    {
        if (DisplayTaken(number))
            continue;
        ++attempt;
        if (StartServer(number, options.screen))
            break;
    }
    if (!IsRunning())
    {
        if (m_problem.empty())
            m_problem = "no free display number for Xvfb";
        return;
    }
    if (options.windowManager && !StartWindowManager())
        m_display.clear();
}

void XServer::Stop()
{
    m_windowManager.Stop();
    m_server.Stop();
    m_display.clear();
}

bool XServer::StartServer(int number, const std::string& screen)
{
    const std::string display = ":" + std::to_string(number);
    // Held keys must not repeat: a test that holds a key gets one press.
    // Without -noreset the server starts afresh whenever its last client
    // leaves (xprop, xdotool and import come and go), and a program that
    // connects in that moment is turned away ("x11 not available").
    if (!m_server.Start({{XvfbProgram, display, "-screen", "0", screen, "-nolisten", "tcp",
                          "-noreset", "-ardelay", "60000", "-arinterval", "60000"},
                         {},
                         "",
                         ""}))
    {
        m_problem = "Xvfb could not be started";
        return false;
    }
    // Another server may have taken the number meanwhile: Xvfb then ends,
    // and the one that answers is the other's.
    const pid_t pid = m_server.Pid();
    const bool serving = WaitUntil(
        [&] {
            return !m_server.IsRunning() ||
                   (LockHeldBy(number, pid) && AskRoot(display).exitCode == 0);
        },
        StartDeadline);
    if (!serving || !m_server.IsRunning() || !LockHeldBy(number, pid))
    {
        m_server.Stop();
        m_problem = "Xvfb did not start on " + display;
        return false;
    }
    m_display = display;
    return true;
}

bool XServer::StartWindowManager()
{
    // openbox started beside another one (tests running side by side) now
    // and then ends at once; a second try gets it going.
    for (int attempt = 0; attempt < WindowManagerAttempts; ++attempt)
    {
        if (!m_windowManager.Start(
                {{WindowManagerProgram, "--sm-disable"}, {"DISPLAY=" + m_display}, "", ""}))
        {
            m_problem = "openbox could not be started";
            return false;
        }
        const bool announced = WaitUntil(
            [&]
            {
                return !m_windowManager.IsRunning() ||
                       AskRoot(m_display).output.find("window id") != std::string::npos;
            },
            StartDeadline);
        if (announced && m_windowManager.IsRunning())
            return true;
        m_windowManager.Stop();
    }
    m_problem = "openbox did not start on " + m_display;
    return false;
}
