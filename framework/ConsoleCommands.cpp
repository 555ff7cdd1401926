/*
 * Runs one console line as a command, handing quitting and renderer changes to the host and
 * variable access to the registry service. The forms are tried in a fixed order, and the first
 * that matches ends the work. A missing host or registry makes the command do nothing.
 */
#include "framework/ConsoleCommands.h"

#include "framework/GlobalRegistry.h"
#include "framework/ServiceNames.h"

#include "foundation/Log.h"

#include <cstring>

namespace
{
CGlobalRegistry* FindRegistry()
{
    return FindService<CGlobalRegistry>(ServiceName::GlobalRegistry);
}
} // namespace

bool CConsoleCommands::HandleMessage(const AppMessage& message)
{
    if (message.type == MSG_CONSOLE_LINE)
        Execute(message.text);
    return false;
}

void CConsoleCommands::Execute(const std::string& line)
{
    static const char switchRenderer[] = "SwitchRenderer ";

    if (line == "quit")
    {
        if (m_host != nullptr)
            m_host->RequestShutdown(0);
        return;
    }

    // This test precedes the renderer one, so "SwitchRenderer a=b" is an assignment. The first '='
    // splits the line: "a=b=c" sets a to "b=c".
    std::size_t equals = line.find('=');
    if (equals != std::string::npos)
    {
        if (equals == 0)
            return;
        std::string key = line.substr(0, equals);
        std::string value = line.substr(equals + 1);
        if (CGlobalRegistry* registry = FindRegistry())
        {
            registry->SetValue(key, value);
            ConsolePrint("%s set to %s", key.c_str(), value.c_str());
        }
        return;
    }

    if (line.compare(0, std::strlen(switchRenderer), switchRenderer) == 0)
    {
        if (m_host != nullptr)
            m_host->SwitchRenderer(line.c_str() + std::strlen(switchRenderer));
        return;
    }

    // A substring match, so "reset" lists the pairs too.
    if (line.find("set") != std::string::npos)
    {
        if (CGlobalRegistry* registry = FindRegistry())
            for (const auto& [key, value] : *registry)
                ConsolePrint("%s=%s", key.c_str(), value.c_str());
    }
}
