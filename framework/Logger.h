#pragma once
/// \file
/// "Logger": named log channels, each with two switches (log, logfile), both
/// off for a channel never mentioned. The command line switches them on
/// (/log:A,B and /logfile:A,B); the switches are published for whoever reads
/// them.

#include "framework/Environment.h"

#include "platform/Export.h"

#include <map>
#include <string>

class KORVEX_API CLogger : public IService
{
public:
    struct Switches
    {
        bool log = false;
        bool logfile = false;
    };

    /// Enters the channel if it is new.
    void SetLog(const std::string& channel, bool on = true);
    void SetLogFile(const std::string& channel, bool on = true);

    /// false for an unknown channel.
    bool IsLogOn(const std::string& channel) const;
    bool IsLogFileOn(const std::string& channel) const;

    /// Every channel mentioned so far, in name order.
    const std::map<std::string, Switches>& Channels() const { return m_channels; }

private:
    std::map<std::string, Switches> m_channels;
};
