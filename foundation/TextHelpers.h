#pragma once
// Small conversions on the engine's 8-bit (ISO 8859-1) strings.

#include "platform/Win32Types.h"

#include <cstdint>
#include <string>

// 16-bit text (UTF-16 units), as files and wide paths store it.
using WideString = std::basic_string<WCHAR>;

float ParseFloat(const std::string& text);
// The length of a "0x" or "#" that marks the text as hexadecimal, or 0.
std::size_t HexPrefixLength(const std::string& text);
// The value of a hexadecimal digit (either letter case), or -1.
int HexDigitValue(char c);
std::int64_t ParseInt64(const std::string& text, int base);

WideString NarrowToWide(const std::string& text);
std::string WideToNarrow(const WideString& text);

// Checked substrings: misuse is logged, and the call answers with what there is.
std::string SubStr(const std::string& text, unsigned offset, unsigned count);
std::string SubStrFrom(const std::string& text, unsigned offset);

// Position of the first case-insensitive match at or after start, or npos.
std::size_t FindNoCase(const std::string& text, const std::string& pattern, unsigned start);
std::string ReplaceAllNoCase(const std::string& text, const std::string& pattern,
                             const std::string& replacement);

// Turns &lt; &gt; &amp; &apos; &quot; (any letter case) into their characters, once.
std::string DecodeEntities(const std::string& text);
std::string TrimRight(const std::string& text, char ch);
