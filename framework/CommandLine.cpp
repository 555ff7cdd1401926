/*
 * Turns the raw command line into a list of arguments and lets a trailing log switch reach the
 * logger. ReadCommandLine drives the rest: it copies a bounded prefix of the text, has
 * SplitCommandLine cut it up, and passes the last argument to ApplyLogOption if that argument was
 * still open when the line ended. ApplyLogOption picks the switch by prefix and feeds the logger
 * one channel name at a time.
 */
#include "framework/CommandLine.h"

#include "framework/Logger.h"

#include <algorithm>
#include <cstring>
#include <utility>

CommandLineArguments SplitCommandLine(const std::string& line)
{
    CommandLineArguments result;
    std::string current;
    bool quoted = false;
    for (char c : line)
    {
        if (quoted)
        {
            if (c == '"')
            {
                // A closing quote ends the argument, even an empty one.
                result.arguments.push_back(current);
                current.clear();
                quoted = false;
            }
            else
            {
                current += c;
            }
        }
        else if (c == '"')
        {
            // Text collected before the quote stays in current, so ab"c d" gives the single
            // argument abc d.
            quoted = true;
        }
        else if (c == ' ')
        {
            if (!current.empty())
                result.arguments.push_back(current);
            current.clear();
        }
        else
        {
            current += c;
        }
    }
    // Whatever is left ran into the end of the line, an unclosed quoted run included. "x /log:A"
    // therefore sets lastOpen, while the same line with a space after it does not.
    if (!current.empty())
    {
        result.arguments.push_back(current);
        result.lastOpen = true;
    }
    return result;
}

std::vector<std::string> SplitChannelList(const std::string& list)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;)
    {
        std::size_t comma = list.find(',', start);
        if (comma == std::string::npos)
        {
            pieces.push_back(list.substr(start));
            return pieces;
        }
        pieces.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
}

void ApplyLogOption(const std::string& argument, CLogger& logger)
{
    static const char logFileOption[] = "/logfile:";
    static const char logOption[] = "/log:";
    if (argument.compare(0, std::strlen(logFileOption), logFileOption) == 0)
    {
        for (const std::string& channel :
             SplitChannelList(argument.substr(std::strlen(logFileOption))))
            logger.SetLogFile(channel);
    }
    else if (argument.compare(0, std::strlen(logOption), logOption) == 0)
    {
        for (const std::string& channel : SplitChannelList(argument.substr(std::strlen(logOption))))
            logger.SetLog(channel);
    }
}

void ReadCommandLine(const char* commandLine, std::string& rawLine,
                     std::list<std::string>& arguments, CLogger* logger)
{
    rawLine.clear();
    if (commandLine != nullptr)
        rawLine.assign(commandLine,
                       std::find(commandLine, commandLine + MaxCommandLineLength, '\0'));
    CommandLineArguments split = SplitCommandLine(rawLine);
    arguments = std::move(split.arguments);
    // lastOpen is set only right after an argument was pushed, so back() has an element to return.
    if (logger != nullptr && split.lastOpen)
        ApplyLogOption(arguments.back(), *logger);
}
