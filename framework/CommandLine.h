#pragma once
// The program's command line: split into arguments, and a last argument
// "/log:A,B" or "/logfile:A,B" that switches on log channels of the Logger.

#include "platform/Export.h"

#include <list>
#include <string>
#include <vector>

class CLogger;

// Only this many characters of the command line are read.
constexpr std::size_t MaxCommandLineLength = 259;

struct CommandLineArguments
{
    std::list<std::string> arguments;
    // The last argument ran to the end of the line rather than being closed
    // by a space or a quote; only such an argument can carry a log option.
    bool lastOpen = false;
};

// Splits at spaces (empty arguments are dropped); a double quote starts a
// quoted run up to the next double quote, whose end closes the argument (kept
// even when empty). The quotes are not part of any argument.
KORVEX_API CommandLineArguments SplitCommandLine(const std::string& line);

// Splits at every ","; keeps empty pieces, including one after a last ",".
KORVEX_API std::vector<std::string> SplitChannelList(const std::string& list);

// "/logfile:<channels>" sets the logfile switches, else "/log:<channels>" the
// log switches; anything else does nothing.
KORVEX_API void ApplyLogOption(const std::string& argument, CLogger& logger);

// Reads the process command line (the first 259 characters of
// commandLine, null as empty) into rawLine and arguments and applies a log
// option in an open last argument to logger (null: none is applied).
KORVEX_API void ReadCommandLine(const char* commandLine, std::string& rawLine,
                                std::list<std::string>& arguments, CLogger* logger);
