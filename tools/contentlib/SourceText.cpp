/*
 * Loads a source file into memory as lines and hands them out one at a time, either as words or
 * raw, while keeping the number of the line last read for error messages. NextWords and
 * NextRawLine advance the same position, so a parser can switch between them at any point. The
 * conversions and ParseKeyValues report through Fail, so they must be called before reading on, or
 * the error names a later line; FailAt takes a remembered line number instead. The two folder and
 * file helpers at the end are independent of that state.
 */
#include "tools/contentlib/SourceText.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
    {
        return std::string();
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}
} // namespace

CSourceText::CSourceText(const std::string& path) : m_path(path)
{
    // Binary mode can leave a carriage return at the end of each line. Trim and the word splitting
    // both treat it as a blank.
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        throw CContentError(path + ": cannot be read");
    }
    std::string line;
    while (std::getline(file, line))
    {
        m_lines.push_back(line);
    }
}

bool CSourceText::NextWords(std::vector<std::string>& words)
{
    words.clear();
    while (m_next < m_lines.size())
    {
        std::string line = m_lines[m_next++];
        // m_next has already moved on, so it equals the line number counted from 1.
        m_lineNumber = static_cast<int>(m_next);
        // A comment starts at a '#' that begins the line or follows a blank,
        // so that '#' can still be a character inside a word.
        for (size_t i = 0; i < line.size(); ++i)
        {
            if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
            {
                line.erase(i);
                break;
            }
        }
        std::istringstream stream(line);
        std::string word;
        while (stream >> word)
        {
            words.push_back(word);
        }
        if (!words.empty())
        {
            return true;
        }
    }
    return false;
}

// Unlike NextWords, this neither skips empty lines nor removes comments, so a '#' in a grid row
// survives.
std::string CSourceText::NextRawLine()
{
    if (m_next >= m_lines.size())
    {
        m_lineNumber = static_cast<int>(m_lines.size());
        Fail("the file ends too early");
    }
    m_lineNumber = static_cast<int>(m_next + 1);
    return Trim(m_lines[m_next++]);
}

void CSourceText::Fail(const std::string& message) const
{
    FailAt(m_lineNumber, message);
}

void CSourceText::FailAt(int line, const std::string& message) const
{
    throw CContentError(m_path + ":" + std::to_string(line) + ": " + message);
}

int CSourceText::ToInt(const std::string& word) const
{
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old value would reject a good word.
    errno = 0;
    const long value = std::strtol(word.c_str(), &end, 10);
    // An empty word needs its own test, since strtol stops at its terminator and would yield 0.
    // For "12x" the end pointer stops at 'x'. The limits also keep the cast to int exact.
    if (word.empty() || *end != '\0' || errno != 0 || value < -1000000 || value > 1000000)
    {
        Fail("'" + word + "' is not a whole number");
    }
    return static_cast<int>(value);
}

double CSourceText::ToNumber(const std::string& word) const
{
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    // Written as a negated range so that NaN, for which both comparisons are false, is rejected
    // along with infinity.
    if (word.empty() || *end != '\0' || !(value > -1e9 && value < 1e9))
    {
        Fail("'" + word + "' is not a number");
    }
    return value;
}

KeyValues ParseKeyValues(const CSourceText& source, const std::vector<std::string>& words,
                         size_t first)
{
    KeyValues pairs;
    for (size_t i = first; i < words.size(); ++i)
    {
        // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c". An empty value is
        // accepted, and repeated keys are all kept in order.
        const size_t equals = words[i].find('=');
        if (equals == std::string::npos || equals == 0)
        {
            source.Fail("expected key=value, found '" + words[i] + "'");
        }
        pairs.emplace_back(words[i].substr(0, equals), words[i].substr(equals + 1));
    }
    return pairs;
}

std::vector<std::string> ListSources(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> paths;
    std::error_code error;
    // If the folder cannot be opened, the iterator is at its end at once and the loop is skipped;
    // the error is tested afterwards.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.size() > extension.size() &&
            name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
        {
            paths.push_back(entry.path().string());
        }
    }
    if (error)
    {
        throw CContentError(folder + ": cannot be listed");
    }
    // Directory iteration has no specified order.
    std::sort(paths.begin(), paths.end());
    return paths;
}

void WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code error;
    if (!parent.empty())
    {
        std::filesystem::create_directories(parent, error);
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // A stream that failed to open stays failed through the write, so this one test covers both.
    if (!file)
    {
        throw CContentError(path + ": cannot be written");
    }
}
