#pragma once
// An X server of the test's own: Xvfb on a free display number (never :0, so
// a developer's own screen is never touched), keys that never auto-repeat
// however long they are held, and optionally openbox as window manager, so
// that windows can be activated and take the focus as on a desktop. Stopped
// with everything in it when the XServer goes.

#include "tests/support/ChildProcess.h"

#include <string>

class XServer
{
public:
    struct Options
    {
        std::string screen = "1024x768x24";
        // openbox now and then leaves a window unmapped that it was asked to
        // map, and SDL waits for the map without end: ask for it only where
        // a test needs a window manager.
        bool windowManager = true;
    };

    XServer() : XServer(Options{}) {}
    explicit XServer(const Options& options);
    ~XServer() = default;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Whether Xvfb (and openbox, when asked for) are installed; without them
    // a test skips, naming what scripts/setup would install.
    static std::string MissingPrograms(bool windowManager);

    bool IsRunning() const { return !m_display.empty(); }
    // ":N", for DISPLAY.
    const std::string& Display() const { return m_display; }
    // Why the server is not running.
    const std::string& Problem() const { return m_problem; }
    // Ends the server now, its clients still connected, as a crash of the
    // desktop or a logout does (SIGTERM, SIGKILL should that not do).
    void Stop();

private:
    bool StartServer(int number, const std::string& screen);
    bool StartWindowManager();

    // The window manager ends before its server.
    ChildProcess m_server;
    ChildProcess m_windowManager;
    std::string m_display;
    std::string m_problem;
};
