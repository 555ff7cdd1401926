#pragma once
// Linux only: what a test needs to run Windows programs under wine without
// touching the user's ~/.wine. WinePrefix makes a wine prefix in a folder of
// its own, for one X display, and keeps its wineserver running until it goes
// (a program then starts in about half a second instead of three), killing
// every program still running in it at the end. PulseNullSink is a
// pulseaudio server of its own whose one sink is a null sink: wine's
// DirectSound plays into it in real time, and its monitor records what was
// played.

#include "tests/support/ChildProcess.h"

#include <string>
#include <vector>

class WinePrefix
{
public:
    // Makes the prefix (about ten seconds) and starts its server and wine's
    // services; Problem() says why when IsReady() is false.
    WinePrefix(std::string folder, std::string display);
    ~WinePrefix();
    WinePrefix(const WinePrefix&) = delete;
    WinePrefix& operator=(const WinePrefix&) = delete;

    // wine and wineserver where the tests look for them, those missing.
    static std::string MissingPrograms();
    static constexpr const char* Wine = "/usr/bin/wine";

    bool IsReady() const { return m_problem.empty(); }
    const std::string& Problem() const { return m_problem; }
    // The variables a program of the prefix runs with: the prefix, the
    // display, no debugging output, no prompts for Mono and Gecko.
    std::vector<std::string> Environment() const;
    // The folder of the prefix's user that Windows calls %APPDATA%.
    std::string AppDataFolder() const;

private:
    std::string m_folder;
    std::string m_display;
    std::string m_problem;
    ChildProcess m_server;
};

// The name a Windows program gives this machine's file: Z: is the root.
std::string WindowsPath(const std::string& path);

class PulseNullSink
{
public:
    // Starts the server in a new folder of its own (its socket, home and
    // log lie there; a short path, as a socket's path is short), removed
    // with the server.
    PulseNullSink();
    ~PulseNullSink();
    PulseNullSink(const PulseNullSink&) = delete;
    PulseNullSink& operator=(const PulseNullSink&) = delete;

    static std::string MissingPrograms();

    bool IsRunning() const { return m_running; }
    // The server's log, when it did not start.
    std::string Problem() const;
    // For PULSE_SERVER.
    std::string Server() const { return "unix:" + m_folder + "/socket"; }
    // The largest sample magnitude in `time` of what the sink plays from now
    // on (16-bit signed, 0 for silence); -1 when nothing could be recorded.
    int LoudestSample(std::chrono::milliseconds time);

private:
    std::string m_folder;
    bool m_running = false;
    ChildProcess m_server;
};
