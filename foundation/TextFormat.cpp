/*
 * Expands a format string with arguments kept as text. Each % operator converts its value and
 * returns a copy of the formatter with one more argument, so a chain leaves its starting object as
 * it was. Str walks the format once, collects the text between two percent signs and passes it to
 * AppendPlaceholder, which parses it, picks the argument, then pads or cuts it. Inserted text is
 * not scanned again, so a percent sign inside an argument comes out unchanged.
 */
#include "foundation/TextFormat.h"

#include "foundation/TextHelpers.h"

#include <algorithm>

namespace
{
// How a placeholder's spec reads: fill, index, width, precision, hex.
struct PlaceholderSpec
{
    char fill = '\0';
    std::int64_t index = 0;
    std::int64_t width = 0;
    std::int64_t precision = 0;
    bool hex = false;
};

// Splits a spec at its colons into numbers. For "01:2" the leading 0 becomes the fill, 1 is stored
// as the index at the colon, and 2 is stored as the width after the loop.
PlaceholderSpec ParseSpec(const std::string& spec)
{
    PlaceholderSpec result;
    std::int64_t current = 0;
    bool negate = false;
    int colons = 0;
    auto store = [&]()
    {
        // The number of colons passed selects the field; numbers after a third colon are dropped.
        std::int64_t value = negate ? -current : current;
        if (colons == 0)
            result.index = value;
        else if (colons == 1)
            result.width = value;
        else if (colons == 2)
            result.precision = value;
    };

    for (std::size_t i = 0; i < spec.size(); ++i)
    {
        char c = spec[i];
        // A zero is a fill only as the very first character: "01" is fill 0 with index 1, while
        // "10" is index 10. Since 1 to 9, '-', ':' and 'x' have meanings of their own, none of
        // them can be a fill.
        if ((c >= '1' && c <= '9') || (c == '0' && i != 0))
        {
            // Saturates instead of overflowing on absurdly long numbers.
            current = std::min<std::int64_t>(current * 10 + (c - '0'), 1000000000);
        }
        else if (c == '0')
            result.fill = '0';
        else if (c == '-')
            negate = true;
        else if (c == ':')
        {
            store();
            ++colons;
            current = 0;
            negate = false;
        }
        else if (c == 'x')
            result.hex = true;
        else if (i == 0)
            result.fill = c;
    }
    // The last number has no colon behind it to store it.
    store();
    return result;
}

bool IsDigit(char c, bool hex)
{
    return hex ? HexDigitValue(c) >= 0 : (c >= '0' && c <= '9');
}

// An argument's text read as a 64-bit integer for the hexadecimal form.
std::uint64_t ReadInteger(const std::string& text)
{
    std::size_t i = HexPrefixLength(text);
    bool hex = i != 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i >= text.size() || !(IsDigit(text[i], hex) || text[i] == '-'))
        return 0;

    std::uint64_t value = 0;
    if (hex)
    {
        for (; i < text.size() && IsDigit(text[i], true); ++i)
            value = value * 16 + static_cast<unsigned>(HexDigitValue(text[i]));
        return value;
    }

    bool negative = text[0] == '-';
    for (; i < text.size(); ++i)
    {
        char c = text[i];
        if (c == '-')
            continue;
        if (!IsDigit(c, false))
            break;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    // Negation in unsigned arithmetic gives the two's complement pattern, so "-1" becomes sixteen
    // F digits when all are shown.
    return negative ? 0 - value : value;
}

// The low `digits` hexadecimal digits (all 16 for 0), upper case, without
// leading zeros but at least one digit.
std::string HexText(std::uint64_t value, std::int64_t digits)
{
    if (digits <= 0 || digits > 16)
        digits = 16;
    std::string text;
    // Starts at the highest wanted digit, which cuts off those above it: 0x1A05 with 3 digits
    // gives "A05".
    for (std::int64_t i = digits - 1; i >= 0; --i)
        text += "0123456789ABCDEF"[(value >> (4 * i)) & 0xF];
    std::size_t first = text.find_first_not_of('0');
    return first == std::string::npos ? std::string("0") : text.substr(first);
}
} // namespace

CTextFormat CTextFormat::With(std::string argument) const
{
    // Copying the format and all earlier arguments lets one partly filled formatter be reused for
    // several texts.
    CTextFormat next(*this);
    next.m_arguments.push_back(std::move(argument));
    return next;
}

CTextFormat CTextFormat::operator%(const char* text) const
{
    // Null still takes up an argument number, so later placeholders keep theirs.
    return With(text != nullptr ? text : "");
}

CTextFormat CTextFormat::operator%(const std::string& text) const
{
    return With(text);
}

CTextFormat CTextFormat::operator%(std::uint32_t value) const
{
    return With(std::to_string(value));
}

CTextFormat CTextFormat::operator%(std::int32_t value) const
{
    return With(std::to_string(value));
}

void CTextFormat::AppendPlaceholder(const std::string& specText, std::string& out) const
{
    PlaceholderSpec spec = ParseSpec(specText);
    // Indexes count from 1. A placeholder without a matching argument adds nothing to the output.
    if (spec.index < 1 || spec.index > static_cast<std::int64_t>(m_arguments.size()))
        return;

    std::string text = m_arguments[static_cast<std::size_t>(spec.index - 1)];
    bool cut = spec.width < 0;
    auto width = static_cast<std::size_t>(cut ? -spec.width : spec.width);
    // For hexadecimal the width is also the digit limit. "%01:4x%" with 255 gives "FF", which the
    // padding below turns into "00FF".
    if (spec.hex)
        text = HexText(ReadInteger(text), static_cast<std::int64_t>(width));

    if (width != 0 && text.size() < width)
    {
        std::size_t missing = width - text.size();
        // Without a fill the text is padded on the right, with one on the left. Zeros go behind a
        // minus sign, so "-5" at width 4 becomes "-005".
        if (spec.fill == '\0')
            text.append(missing, ' ');
        else if (spec.fill == '0' && !text.empty() && text[0] == '-')
            text.insert(1, missing, '0');
        else
            text.insert(0, missing, spec.fill);
    }
    // Keeps the right end: "12345" with width -3 gives "345". A positive width leaves longer text
    // whole.
    if (cut && text.size() > width)
        text.erase(0, text.size() - width);
    out += text;
}

std::string CTextFormat::Str() const
{
    std::string out;
    std::string spec;
    bool inside = false;
    for (char c : m_format)
    {
        if (!inside)
        {
            if (c == '%')
            {
                spec.clear();
                inside = true;
            }
            else
                out += c;
        }
        else if (c != '%')
            spec += c;
        else
        {
            // An empty spec means two percent signs in a row. A spec is written out only at its
            // closing sign, so text after an unpaired one does not appear.
            inside = false;
            if (spec.empty())
                out += '%';
            else
                AppendPlaceholder(spec, out);
        }
    }
    return out;
}
