#pragma once
// A fresh folder for one test, removed with everything in it afterwards, and
// whole-file reading and writing for the tests that make files by hand.

#include "tests/support/Bytes.h"

#include <filesystem>
#include <string>
#include <string_view>

class TempFolder
{
public:
    // Under GoogleTest's temporary folder, named after the running test.
    TempFolder();
    // Also removes what the test made read-only.
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // The full path of a file in the folder.
    std::string File(const std::string& name) const;
    // Writes the file and returns its full path.
    std::string Write(const std::string& name, const Bytes& bytes) const;
    std::string Write(const std::string& name, std::string_view text) const;

private:
    std::filesystem::path m_path;
};

void WriteFileBytes(const std::string& path, const Bytes& bytes);
void WriteFileText(const std::string& path, std::string_view text);
// Empty when the file cannot be read.
Bytes ReadFileBytes(const std::string& path);
std::string ReadFileText(const std::string& path);
