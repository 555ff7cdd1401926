#pragma once
// Joining an argument vector into one Windows-style command line. Internal
// to the platform layer; exposed for its tests.

#include <string>
#include <vector>

// Arguments are separated by one space. An argument that is empty or holds a
// space, tab, newline, vertical tab or double quote is put in double quotes;
// inside them a double quote is written \" and the backslashes directly before
// a double quote (or before the closing quote) are doubled, so that the usual
// Windows argument splitting gives the arguments back unchanged. Other
// arguments are written as they are.
std::string QuoteCommandLine(const std::vector<std::string>& arguments);
