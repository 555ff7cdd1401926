/*
 * Ties a directory on disk to the lifetime of an object: the constructor makes it, the destructor
 * deletes it, and the helpers place files inside it and move whole files to and from byte vectors.
 */
#pragma once
// A fresh folder for one test, removed with everything in it afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

class TempFolder
{
public:
    // The random number keeps repeated or parallel runs apart. Names of parameterized tests
    // contain slashes, which would nest folders, so "Case/0" becomes "Case_0".
    TempFolder()
    {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("korvex-") + (test != nullptr ? test->name() : "test") +
                           "-" + std::to_string(std::random_device{}());
        for (char& c : name)
        {
            if (c == '/')
                c = '_';
        }
        m_path = std::filesystem::path(testing::TempDir()) / name;
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        // A test may have taken away its own rights to the folder, which would stop the removal.
        // The error code overloads keep the destructor from throwing.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would delete the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) const
    {
        std::string file = File(name);
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    // A file that cannot be opened gives an empty vector, just like an empty file.
    static std::vector<unsigned char> Read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }

    // 0, 1, 2, ... 255, 0, 1, ... : every offset's byte is known.
    static std::vector<unsigned char> Counting(std::size_t count)
    {
        // The cast keeps the low eight bits, so offset 256 holds 0 and offset 257 holds 1.
        std::vector<unsigned char> bytes(count);
        for (std::size_t i = 0; i < count; ++i)
            bytes[i] = static_cast<unsigned char>(i);
        return bytes;
    }

private:
    std::filesystem::path m_path;
};
