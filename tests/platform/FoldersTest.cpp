/*
 * Checks creating and changing folders and asking for the running program's file name, comparing
 * the answers with std::filesystem and /proc/self/exe. The current folder belongs to the whole
 * process, so the first test saves it and puts it back at the end.
 */
#include "platform/Files.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(Folders, CurrentFolderAndCreation)
{
    TempFolder folder;
    const fs::path original = fs::current_path();

    char small[2];
    const std::string current = original.string();
    // Too small a buffer returns the size needed with the terminator; one that fits returns the
    // length without it.
    EXPECT_EQ(GetCurrentDirectoryA(sizeof small, small), current.size() + 1);
    std::vector<char> buffer(current.size() + 1);
    EXPECT_EQ(GetCurrentDirectoryA(static_cast<DWORD>(buffer.size()), buffer.data()),
              current.size());
    EXPECT_EQ(std::string(buffer.data()), current);

    const std::string made = folder.Path().string() + "\\made";
    EXPECT_TRUE(CreateDirectoryA(made.c_str(), nullptr));
    EXPECT_TRUE(fs::is_directory(folder.Path() / "made"));
    EXPECT_FALSE(CreateDirectoryA(made.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(CreateDirectoryA((folder.Path().string() + "/no/parent").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(CreateDirectoryA("", nullptr));

    EXPECT_TRUE(SetCurrentDirectoryA(made.c_str()));
    // The temporary folder may be reached through a symbolic link, so the expected path is
    // resolved first.
    EXPECT_EQ(fs::current_path(), fs::canonical(folder.Path() / "made"));
    EXPECT_FALSE(SetCurrentDirectoryA("missing-folder"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // A relative name, so the file lands in the new current folder, where the next call looks for
    // it.
    std::ofstream("plain") << "x";
    EXPECT_FALSE(SetCurrentDirectoryA("plain"));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_TRUE(SetCurrentDirectoryA(current.c_str()));
    EXPECT_EQ(fs::current_path(), original);
}

TEST(Folders, ModuleFileNameIsTheRunningExecutable)
{
    const std::string exe = fs::read_symlink("/proc/self/exe").string();
    char buffer[4096];
    EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, sizeof buffer), exe.size());
    EXPECT_EQ(std::string(buffer), exe);

    // Too small: cut, terminated, and reported.
    char small[5];
    // The return value is the buffer size 5, not a length: four characters and the terminator fit.
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), sizeof small);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(small), exe.substr(0, 4));

    int other = 0;
    // The address of a local variable is no module, so the call returns 0.
    EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(&other), buffer, sizeof buffer), 0u);
}
