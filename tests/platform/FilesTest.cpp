/*
 * Tests the Win32 file calls on real files in a temporary folder, using the standard library to
 * prepare and inspect them independently. Tables cover how a file is opened or created and where
 * the file pointer lands, with the last error checked beside the result. Further tests deal with
 * positions beyond 32 bits, bad handles, and the translation of Windows names to UTF-8 paths.
 */
#include "platform/Files.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
// Fixes the share mode and attributes, which these tests do not vary. The caller closes the
// handle.
HANDLE Open(const std::string& path, DWORD access, DWORD creation)
{
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ, nullptr, creation,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// One read from the current position, so it returns at most 64 bytes and moves the file pointer.
// Shrinking the text to the count received makes the end of the file an empty string.
std::string ReadAll(HANDLE file)
{
    std::string text(64, '\0');
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &got, nullptr));
    text.resize(got);
    return text;
}
} // namespace

TEST(Files, CreationModes)
{
    TempFolder folder;
    const std::string existing = folder.File("existing.txt");
    const std::string missing = folder.File("missing.txt");
    std::ofstream(existing) << "old";

    struct Case
    {
        // A reference to one of the two path strings above, which must outlive the table.
        const std::string& path;
        DWORD access;
        DWORD creation;
        bool opens;
        DWORD error;
        const char* contentAfter; // of the file at path, null when it must not exist
    };
    // CREATE_ALWAYS and OPEN_ALWAYS both succeed on an existing file and still leave
    // ERROR_ALREADY_EXISTS. The content tells them apart: the first empties the file, the second
    // keeps "old". CREATE_ALWAYS without write access must be refused before anything is
    // truncated.
    const Case cases[] = {
        {existing, GENERIC_READ, OPEN_EXISTING, true, ERROR_SUCCESS, "old"},
        {missing, GENERIC_READ, OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
        {existing, GENERIC_WRITE, CREATE_NEW, false, ERROR_ALREADY_EXISTS, "old"},
        {missing, GENERIC_WRITE, CREATE_NEW, true, ERROR_SUCCESS, ""},
        {existing, GENERIC_WRITE, CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, ""},
        {missing, GENERIC_WRITE, CREATE_ALWAYS, true, ERROR_SUCCESS, ""},
        {existing, GENERIC_WRITE, OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "old"},
        {missing, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, true, ERROR_SUCCESS, ""},
        {existing, GENERIC_WRITE, TRUNCATE_EXISTING, true, ERROR_SUCCESS, ""},
        {missing, GENERIC_WRITE, TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
        {existing, GENERIC_READ, CREATE_ALWAYS, false, ERROR_INVALID_PARAMETER, "old"},
        {existing, GENERIC_READ, 99, false, ERROR_INVALID_PARAMETER, "old"},
    };
    for (const Case& c : cases)
    {
        // Rows create, empty or keep the files, so both are put back first and no row depends on
        // the one before.
        fs::remove(missing);
        std::ofstream(existing, std::ios::trunc) << "old";
        // An arbitrary stale value shows that a successful open sets the last error too.
        SetLastError(12345);
        HANDLE file = Open(c.path, c.access, c.creation);
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens) << c.path << " " << c.creation;
        EXPECT_EQ(GetLastError(), c.error) << c.path << " " << c.creation;
        if (file != INVALID_HANDLE_VALUE)
        {
            EXPECT_TRUE(CloseHandle(file));
        }
        if (c.contentAfter == nullptr)
        {
            EXPECT_FALSE(fs::exists(c.path)) << c.path << " " << c.creation;
        }
        else
        {
            const std::string expected = c.contentAfter;
            EXPECT_EQ(ReadFileBytes(c.path), Bytes(expected.begin(), expected.end()))
                << c.path << " " << c.creation;
        }
    }
}

TEST(Files, OpeningFailures)
{
    TempFolder folder;
    struct Case
    {
        std::string path;
        DWORD error;
    };
    // With no/such/file a parent folder is missing, which is a path error. With nothing the folder
    // is there and only the last part is missing. A name of 300 characters is longer than the 255
    // bytes usual file systems allow.
    const Case cases[] = {
        {folder.File("no/such/file"), ERROR_PATH_NOT_FOUND},
        {folder.File("nothing"), ERROR_FILE_NOT_FOUND},
        {folder.Path().string(), ERROR_ACCESS_DENIED}, // a folder is not a file
        {"", ERROR_PATH_NOT_FOUND},
        {folder.File(std::string(300, 'n')), ERROR_FILENAME_EXCED_RANGE},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Open(c.path, GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
    EXPECT_EQ(CreateFileA(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileW(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
}

TEST(Files, ReadWriteAndFilePointer)
{
    TempFolder folder;
    HANDLE file = Open(folder.File("rw.bin"), GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);

    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "0123456789", 10, &written, nullptr));
    EXPECT_EQ(written, 10u);
    EXPECT_EQ(GetFileSize(file, nullptr), 10u);

    struct Case
    {
        LONG distance;
        DWORD method;
        DWORD expected;
    };
    // The rows build on each other in a file of 10 bytes: 2, then 2 + 3 = 5, 5 - 1 = 4, 10 - 3 =
    // 7, then 20. The refused moves that follow must leave the pointer at 20; -30 from the end,
    // for instance, would be -20.
    const Case cases[] = {
        {2, FILE_BEGIN, 2},
        {3, FILE_CURRENT, 5},
        {-1, FILE_CURRENT, 4},
        {-3, FILE_END, 7},
        {20, FILE_BEGIN, 20}, // past the end is allowed
        {-1, FILE_BEGIN, INVALID_SET_FILE_POINTER},
        {-30, FILE_END, INVALID_SET_FILE_POINTER},
        {0, 7, INVALID_SET_FILE_POINTER},
    };
    for (const Case& c : cases)
    {
        // Moving by 0 from the current position is how the pointer is read without changing it.
        DWORD before = SetFilePointer(file, 0, nullptr, FILE_CURRENT);
        EXPECT_EQ(SetFilePointer(file, c.distance, nullptr, c.method), c.expected)
            << c.distance << " " << c.method;
        if (c.expected == INVALID_SET_FILE_POINTER)
        {
            EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), before);
        }
    }
    EXPECT_EQ(SetFilePointer(file, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);

    // The table left the pointer at 20, past the end, so it has to be brought back before reading.
    SetFilePointer(file, 6, nullptr, FILE_BEGIN);
    EXPECT_EQ(ReadAll(file), "6789");
    // At the end a read succeeds with nothing.
    EXPECT_EQ(ReadAll(file), "");
    EXPECT_TRUE(FlushFileBuffers(file));
    EXPECT_TRUE(CloseHandle(file));
}

TEST(Files, SixtyFourBitPositionsNeedTheHighHalf)
{
    TempFolder folder;
    std::string path = folder.File("large.bin");
    std::ofstream(path).put('x');
    std::error_code error;
    // The size is 4294967296 + 8, which splits into high half 1 and low half 8. Growing the file
    // leaves a hole, so a file system with sparse files stores hardly any of it.
    fs::resize_file(path, (std::uint64_t{1} << 32) + 8, error);
    if (error)
        GTEST_SKIP() << "no sparse files here: " << error.message();

    HANDLE file = Open(path, GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD high = 0;
    EXPECT_EQ(GetFileSize(file, &high), 8u);
    EXPECT_EQ(high, 1u);

    // Without the high half the answer would be ambiguous: refused.
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
    // The two halves make one 64-bit distance: -2 is high -1, low -2.
    LONG distanceHigh = -1;
    // The end is 4294967304, and two less gives high 1 and low 6. The high half is both input and
    // output, so it is overwritten here and must be set again before the next move.
    EXPECT_EQ(SetFilePointer(file, -2, &distanceHigh, FILE_END), 6u);
    EXPECT_EQ(distanceHigh, 1);
    distanceHigh = -1;
    // High -1 with low 0 is a distance of -4294967296, which takes the position down to plain 6.
    EXPECT_EQ(SetFilePointer(file, 0, &distanceHigh, FILE_CURRENT), 6u);
    EXPECT_EQ(distanceHigh, 0);
    CloseHandle(file);
}

TEST(Files, HandlesAreCheckedBeforeUse)
{
    TempFolder folder;
    HANDLE file = Open(folder.File("h.bin"), GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(file));

    int notAHandle = 0;
    // Tries a handle that was closed, the invalid value, null, and the address of an unrelated
    // variable. They must be recognised as bad without being used as file objects.
    for (HANDLE bad : {file, INVALID_HANDLE_VALUE, static_cast<HANDLE>(nullptr),
                       static_cast<HANDLE>(&notAHandle)})
    {
        char byte = 0;
        // Starts nonzero so that a failed read can be seen to set it to 0.
        DWORD count = 7;
        EXPECT_FALSE(ReadFile(bad, &byte, 1, &count, nullptr));
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_FALSE(WriteFile(bad, &byte, 1, &count, nullptr));
        EXPECT_EQ(SetFilePointer(bad, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
        EXPECT_EQ(GetFileSize(bad, nullptr), INVALID_FILE_SIZE);
        EXPECT_FALSE(FlushFileBuffers(bad));
        EXPECT_FALSE(CloseHandle(bad));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
}

TEST(Files, WritingAReadOnlyHandleFails)
{
    TempFolder folder;
    std::string path = folder.File("r.txt");
    std::ofstream(path) << "abc";
    HANDLE file = Open(path, GENERIC_READ, OPEN_EXISTING);
    DWORD written = 9;
    EXPECT_FALSE(WriteFile(file, "x", 1, &written, nullptr));
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE); // EBADF: not open for writing
    // The refused write changed neither the content nor the position, so the read still starts at
    // the first byte.
    EXPECT_EQ(ReadAll(file), "abc");
    CloseHandle(file);
}

TEST(Files, NamesAreUtf8OnDiskAndAcceptBackslashes)
{
    TempFolder folder;
    fs::create_directories(folder.Path() / "sub");

    // é, a character outside the basic plane (U+1F600) and one lone surrogate.
    std::u16string wide = u"\u00E9\U0001F600";
    // Added separately because a string literal may not name a surrogate on its own.
    wide += static_cast<char16_t>(0xD800);
    std::u16string name;
    // The cast to unsigned char keeps bytes above 127 from being sign-extended into a different
    // UTF-16 unit.
    for (char c : folder.Path().string() + "\\sub\\")
        name += static_cast<char16_t>(static_cast<unsigned char>(c));
    name += wide;
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    // C3 A9 is the é and F0 9F 98 80 is U+1F600, joined from its two surrogates. The lone
    // surrogate has no UTF-8 form and becomes EF BF BD, the replacement character U+FFFD.
    EXPECT_TRUE(fs::exists(folder.Path() / "sub" / "\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBD"));

    EXPECT_EQ(ToNativePath("a\\b/c\\"), "a/b/c/");
    EXPECT_EQ(ToNativePath(nullptr), "");
}
