#pragma once
/// \file
/// Small conversions on the engine's 8-bit (ISO 8859-1) strings.

#include "platform/Export.h"
#include "platform/Win32Types.h"

#include <cstdint>
#include <string>

/// 16-bit text (UTF-16 units), as files and wide paths store it.
using WideString = std::basic_string<WCHAR>;

KORVEX_API float ParseFloat(const std::string& text);
/// The length of a "0x" or "#" that marks the text as hexadecimal, or 0.
KORVEX_API std::size_t HexPrefixLength(const std::string& text);
/// The value of a hexadecimal digit (either letter case), or -1.
KORVEX_API int HexDigitValue(char c);
KORVEX_API std::int64_t ParseInt64(const std::string& text, int base);

KORVEX_API WideString NarrowToWide(const std::string& text);
KORVEX_API std::string WideToNarrow(const WideString& text);

/// Checked substrings: misuse is logged, and the call answers with what there is.
KORVEX_API std::string SubStr(const std::string& text, unsigned offset, unsigned count);
KORVEX_API std::string SubStrFrom(const std::string& text, unsigned offset);

/// Position of the first case-insensitive match at or after start, or npos.
KORVEX_API std::size_t FindNoCase(const std::string& text, const std::string& pattern,
                                  unsigned start);
KORVEX_API std::string ReplaceAllNoCase(const std::string& text, const std::string& pattern,
                                        const std::string& replacement);

/// Turns &lt; &gt; &amp; &apos; &quot; (any letter case) into their characters, once.
KORVEX_API std::string DecodeEntities(const std::string& text);
KORVEX_API std::string TrimRight(const std::string& text, char ch);
