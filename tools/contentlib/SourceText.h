#pragma once
// Line-by-line reading of the content sources (art sheets, sound recipes, the
// tune). The content tools stop at the first mistake in a source: a build
// tool has nothing sensible to fall back to, so every error names the file
// and line and the build fails there.

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// A mistake in a source file; what() is "file:line: message".
class CContentError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class CSourceText
{
public:
    // Reads the whole file; throws CContentError when it cannot be read.
    explicit CSourceText(const std::string& path);

    // The next line that holds anything besides blanks and a '#' comment,
    // split into words (comment removed). False at the end of the file.
    bool NextWords(std::vector<std::string>& words);
    // The next line as it stands, without surrounding blanks (grid rows, maps).
    // Throws at the end of the file.
    std::string NextRawLine();

    // Throws CContentError naming the current file and line.
    [[noreturn]] void Fail(const std::string& message) const;
    // The same for an earlier line, for mistakes found after reading on.
    [[noreturn]] void FailAt(int line, const std::string& message) const;

    int ToInt(const std::string& word) const;
    double ToNumber(const std::string& word) const;

    const std::string& Path() const { return m_path; }
    int LineNumber() const { return m_lineNumber; }

private:
    std::string m_path;
    std::vector<std::string> m_lines;
    size_t m_next = 0;
    int m_lineNumber = 0;
};

// Words of the form key=value, in order; a word without '=' is an error.
using KeyValues = std::vector<std::pair<std::string, std::string>>;
KeyValues ParseKeyValues(const CSourceText& source, const std::vector<std::string>& words,
                         size_t first);

// The files of a folder whose names end in `extension`, in byte order of their
// names, so that every run reads them in the same order.
std::vector<std::string> ListSources(const std::string& folder, const std::string& extension);

// Writes bytes to a file, creating its folder; throws CContentError on failure.
void WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes);
