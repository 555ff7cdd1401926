/*
 * Creates a uniquely named folder per object, deletes it in the destructor, and reads and writes
 * whole files. The Write methods join the name to the folder and hand over to the free functions,
 * which take any path. Files are opened in binary mode, so bytes pass through unchanged.
 */
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

TempFolder::TempFolder()
{
    // Null outside a running test; the name then uses "test".
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("korvex-") + (test != nullptr ? test->name() : "test") + "-" +
                       std::to_string(std::random_device{}());
    // Parameterised tests have a slash in their names, which would make nested folders: "Reads/0"
    // becomes "Reads_0".
    std::replace(name.begin(), name.end(), '/', '_');
    m_path = fs::path(testing::TempDir()) / name;
    fs::remove_all(m_path);
    fs::create_directories(m_path);
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // Entries can only be removed from a folder its owner may write to. The error code overloads
    // keep the destructor from throwing.
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(m_path, ignored);
}

std::string TempFolder::File(const std::string& name) const
{
    return (m_path / name).string();
}

std::string TempFolder::Write(const std::string& name, const Bytes& bytes) const
{
    std::string path = File(name);
    WriteFileBytes(path, bytes);
    return path;
}

std::string TempFolder::Write(const std::string& name, std::string_view text) const
{
    std::string path = File(name);
    WriteFileText(path, text);
    return path;
}

void WriteFileBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void WriteFileText(const std::string& path, std::string_view text)
{
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

Bytes ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that did not open reads as already at its end, which gives the empty result.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
