/*
 * Keeps two independent switches per channel: setting one on a new channel enters it with the
 * other off, while the queries use find and enter nothing.
 */
#include "framework/Logger.h"

void CLogger::SetLog(const std::string& channel, bool on)
{
    m_channels[channel].log = on;
}

void CLogger::SetLogFile(const std::string& channel, bool on)
{
    m_channels[channel].logfile = on;
}

bool CLogger::IsLogOn(const std::string& channel) const
{
    auto found = m_channels.find(channel);
    return found != m_channels.end() && found->second.log;
}

bool CLogger::IsLogFileOn(const std::string& channel) const
{
    auto found = m_channels.find(channel);
    return found != m_channels.end() && found->second.logfile;
}
