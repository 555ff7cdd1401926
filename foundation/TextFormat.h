#pragma once
/// \file
/// Text with numbered placeholders, filled from arguments appended with %:
///   CTextFormat("Shift End %01:2%:%02:2%") % minutes % seconds
/// A placeholder is %[fill or 0][index][:width][:precision]% with 'x' anywhere
/// for hexadecimal; %% is a percent sign. A negative width left-cuts a longer
/// text to its last width characters. Arguments are kept as text.

#include "platform/Export.h"

#include <cstdint>
#include <string>
#include <vector>

class KORVEX_API CTextFormat
{
public:
    explicit CTextFormat(const std::string& format) : m_format(format) {}

    /// Each returns a new formatter with the argument appended.
    CTextFormat operator%(const char* text) const;
    CTextFormat operator%(const std::string& text) const;
    CTextFormat operator%(std::uint32_t value) const;
    CTextFormat operator%(std::int32_t value) const;

    /// The formatted text; the formatter is unchanged.
    std::string Str() const;

private:
    CTextFormat With(std::string argument) const;
    void AppendPlaceholder(const std::string& spec, std::string& out) const;

    std::string m_format;
    std::vector<std::string> m_arguments;
};
