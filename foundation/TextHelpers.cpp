/*
 * Reads numbers from text, converts between 8-bit and 16-bit strings, and searches, replaces and
 * decodes within 8-bit text. The number parsers report no errors: they stop at the first character
 * that does not fit and return what they have, so text without digits gives 0. Search, replacement
 * and entity decoding compare through the same FoldCase, so they agree on which letters are equal.
 * Offsets count bytes.
 */
#include "foundation/TextHelpers.h"

#include "foundation/Log.h"

#include <cctype>
#include <cmath>

namespace
{
char FoldCase(char c)
{
    // tolower is undefined for negative values, which a signed char holds for codes above 127, so
    // the cast comes first. How those codes fold depends on the C locale.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool MatchesNoCase(const std::string& text, std::size_t at, const char* pattern)
{
    for (std::size_t i = 0; pattern[i] != '\0'; ++i)
    {
        // The length test comes first, so a pattern that runs past the end of the text is a
        // mismatch, not a read beyond it.
        if (at + i >= text.size() || FoldCase(text[at + i]) != FoldCase(pattern[i]))
            return false;
    }
    return true;
}
} // namespace

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::size_t HexPrefixLength(const std::string& text)
{
    // Only a small x counts; "0X" is not taken as a prefix.
    if (text.size() >= 2 && text[0] == '0' && text[1] == 'x')
        return 2;
    if (!text.empty() && text[0] == '#')
        return 1;
    return 0;
}

float ParseFloat(const std::string& text)
{
    double value = 0.0;
    double scale = 0.1;
    bool negative = false;
    bool fraction = false;
    std::size_t i = 0;
    for (; i < text.size(); ++i)
    {
        char c = text[i];
        // Spaces are skipped between digits too, so "1 000" reads as 1000.
        if (c == ' ')
            continue;
        // Each minus sign flips the result, wherever it stands before the number ends; two cancel
        // out.
        if (c == '-')
            negative = !negative;
        else if (c == '.')
            fraction = true;
        else if (c >= '0' && c <= '9')
        {
            if (fraction)
            {
                // Each further digit weighs a tenth of the one before: "12.5" gives 1, then 12,
                // then 12 + 5 * 0.1 = 12.5.
                value += (c - '0') * scale;
                scale *= 0.1;
            }
            else
            {
                value = value * 10.0 + (c - '0');
            }
        }
        else
            break;
    }

    // An exponent: 'e' or 'E', an optional sign, then its digits, applied as
    // a power of ten. The engine's own data never writes one.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            negativeExponent = text[i++] == '-';
        int exponent = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        {
            // The exponent stops growing once it reaches 1000, so int cannot overflow, but the
            // remaining digits are still consumed.
            if (exponent < 1000)
                exponent = exponent * 10 + (text[i] - '0');
        }
        // "2.5e-3" arrives here with 2.5 and 3 and becomes 0.0025.
        value *= std::pow(10.0, negativeExponent ? -exponent : exponent);
    }
    return static_cast<float>(negative ? -value : value);
}

std::int64_t ParseInt64(const std::string& text, int base)
{
    std::size_t i = HexPrefixLength(text);
    // A prefix selects hexadecimal whatever base says; without one, every base other than 16 is
    // read as decimal.
    bool hex = i != 0 || base == 16;
    while (i < text.size() && text[i] == ' ')
        ++i;

    // Unsigned arithmetic, so overflow wraps instead of being undefined.
    std::uint64_t value = 0;
    if (hex)
    {
        for (int digit; i < text.size() && (digit = HexDigitValue(text[i])) >= 0; ++i)
            value = value * 16 + static_cast<unsigned>(digit);
        // The 64 bits are reinterpreted as signed, so sixteen F digits give -1.
        return static_cast<std::int64_t>(value);
    }

    bool negative = false;
    // A minus is taken only as the very first character and only for decimal text.
    if (i == 0 && !text.empty() && text[0] == '-')
    {
        negative = true;
        i = 1;
    }
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    return static_cast<std::int64_t>(negative ? 0 - value : value);
}

WideString NarrowToWide(const std::string& text)
{
    WideString wide;
    wide.reserve(text.size());
    // Without the unsigned step a signed char would be sign-extended: 0xFC must become 0x00FC, not
    // 0xFFFC. Latin-1 codes equal the first 256 Unicode values, so no table is needed.
    for (char c : text)
        wide += static_cast<WCHAR>(static_cast<unsigned char>(c));
    return wide;
}

std::string WideToNarrow(const WideString& text)
{
    std::string narrow;
    narrow.reserve(text.size());
    // Only the low byte survives, so units above 0xFF are changed: 0x20AC becomes 0xAC.
    for (WCHAR c : text)
        narrow += static_cast<char>(c & 0xFF);
    return narrow;
}

std::string SubStr(const std::string& text, unsigned offset, unsigned count)
{
    // The three checks only log and the call goes on, so one bad call can log several messages.
    // For "hello" with offset 3 and count 5, the last check logs and the result is "lo".
    if (offset >= text.size())
        LogMessage("SubStr Offset zu gross!");
    if (count > 999999)
        LogMessage("L\xe4nge zu gross"); // Latin-1, as every engine text
    // Summed in 64 bits, so a huge count cannot wrap past the check.
    if (text.size() < static_cast<std::uint64_t>(offset) + count)
        LogMessage("L\xe4nge \xfc"
                   "ber den Originalstring raus!");
    // std::string::substr throws for an offset beyond the end, so that case must return first.
    if (offset >= text.size())
        return {};
    return text.substr(offset, count);
}

std::string SubStrFrom(const std::string& text, unsigned offset)
{
    if (offset >= text.size())
    {
        LogMessage("SubStr Offset zu gross!");
        return {};
    }
    return text.substr(offset);
}

std::size_t FindNoCase(const std::string& text, const std::string& pattern, unsigned start)
{
    // The first test keeps the subtraction in the second from wrapping below zero. An empty
    // pattern passes both and matches at start.
    if (start > text.size() || pattern.size() > text.size() - start)
        return std::string::npos;
    for (std::size_t at = start; at + pattern.size() <= text.size(); ++at)
    {
        std::size_t i = 0;
        while (i < pattern.size() && FoldCase(text[at + i]) == FoldCase(pattern[i]))
            ++i;
        if (i == pattern.size())
            return at;
    }
    return std::string::npos;
}

std::string ReplaceAllNoCase(const std::string& text, const std::string& pattern,
                             const std::string& replacement)
{
    // An empty pattern matches everywhere without moving on; leave the text alone.
    if (pattern.empty())
        return text;
    std::string result;
    std::size_t from = 0;
    for (;;)
    {
        std::size_t at = FindNoCase(text, pattern, static_cast<unsigned>(from));
        if (at == std::string::npos)
            break;
        result.append(text, from, at - from);
        result += replacement;
        // The search continues in the original text behind the match, so the replacement is not
        // searched: replacing "a" with "aa" in "aba" gives "aabaa" and ends.
        from = at + pattern.size();
    }
    result.append(text, from, std::string::npos);
    return result;
}

std::string DecodeEntities(const std::string& text)
{
    struct Entity
    {
        const char* name;
        char ch;
    };
    static const Entity entities[] = {
        {"&lt;", '<'}, {"&amp;", '&'}, {"&gt;", '>'}, {"&apos;", '\''}, {"&quot;", '"'},
    };

    std::string result;
    result.reserve(text.size());
    // The index moves by a whole entity or by one character. A decoded character is not looked at
    // again, so "&amp;lt;" becomes "&lt;", and an unknown entity is copied as it stands.
    for (std::size_t i = 0; i < text.size();)
    {
        bool replaced = false;
        if (text[i] == '&')
        {
            for (const Entity& entity : entities)
            {
                if (MatchesNoCase(text, i, entity.name))
                {
                    result += entity.ch;
                    i += std::char_traits<char>::length(entity.name);
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            result += text[i++];
    }
    return result;
}

std::string TrimRight(const std::string& text, char ch)
{
    std::size_t end = text.find_last_not_of(ch);
    // No other character found means the text is empty or consists of ch alone.
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}
