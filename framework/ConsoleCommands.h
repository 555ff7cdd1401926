#pragma once
/// \file
/// Executes the lines typed into the console (MSG_CONSOLE_LINE), tested in
/// this order:
///   "quit" (exactly)        asks the host to shut down with exit code 0
///   key=value               SetValue on the "GlobalRegistry" service and the
///                           echo "<key> set to <value>"; "=..." does nothing
///   "SwitchRenderer <file>" asks the host to switch the renderer plug-in
///   any line holding "set"  prints every registry pair as "<key>=<value>"
/// Echoes go to the console history (ConsolePrint). HandleMessage always
/// answers false, so other receivers still get the line; a derived receiver
/// (the game's) may handle more messages and fall back to this one.

#include "framework/MessageDispatcher.h"

#include "platform/Export.h"

/// What the console needs from the application. CVexelApp2d implements it.
class IConsoleHost
{
public:
    virtual ~IConsoleHost() = default;
    /// Sets the exit code and asks the main loop to shut down after this pass.
    virtual void RequestShutdown(int exitCode) = 0;
    /// Loads the named renderer plug-in in place of the current one (an empty
    /// name drops the renderer).
    virtual void SwitchRenderer(const char* fileName) = 0;
};

class KORVEX_API CConsoleCommands : public CMessageReceiver
{
public:
    /// The host must outlive the receiver; it may be null until SetHost.
    explicit CConsoleCommands(IConsoleHost* host = nullptr) : m_host(host) {}
    void SetHost(IConsoleHost* host) { m_host = host; }

    bool HandleMessage(const AppMessage& message) override;
    /// One console line, as above.
    void Execute(const std::string& line);

private:
    IConsoleHost* m_host;
};
