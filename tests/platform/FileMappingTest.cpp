/*
 * Exercises named shared memory within one process, across a fork and from a freshly started
 * program. Small helpers create, map and look up mappings, and child processes report back through
 * their exit status. Most tests write a known word through one view and read it through another,
 * which shows whether two handles reach the same memory. A name has to last as long as its creator
 * holds a handle or a view, and has to be free again afterwards, even when the creator dies
 * without cleaning up.
 */
#include "platform/FileMapping.h"
#include "platform/Environment.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using Word = std::uint32_t;

// Names carry the process id, as the window wrapper's do, so parallel test
// processes never meet.
std::string UniqueName(const std::string& what)
{
    return "KvxTest_" + std::to_string(GetCurrentProcessId()) + "_" + what;
}

// INVALID_HANDLE_VALUE asks for plain memory instead of a file. The caller owns the handle and has
// to close it.
HANDLE Create(const std::string& name, DWORD size = sizeof(Word))
{
    return CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name.c_str());
}

// Offset 0 and length 0 map the whole object. The result is null on failure, and a view must be
// unmapped separately from closing its handle.
Word* View(HANDLE mapping, DWORD access = FILE_MAP_ALL_ACCESS)
{
    return static_cast<Word*>(MapViewOfFile(mapping, access, 0, 0, 0));
}

// Closes what it opened at once, so that looking does not keep the object alive. A failure for any
// reason but a missing name is itself reported as a test failure.
bool Exists(const std::string& name)
{
    HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
    if (mapping == nullptr)
    {
        EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
        return false;
    }
    CloseHandle(mapping);
    return true;
}

// Runs `body` in a child process and returns its exit status (-1 if it crashed).
template <typename Body> int InChild(Body body)
{
    // The bodies passed in end the process themselves. One that returned would let the child carry
    // on as a second copy of the test program.
    pid_t child = fork();
    if (child == 0)
        body();
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FileMappingTest, CreatedOpenedAndSharedInTheProcess)
{
    const std::string name = UniqueName("shared");
    HANDLE created = Create(name);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    Word* writer = View(created);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(*writer, 0u); // new memory is zeroed
    *writer = 0x12345678;

    // The larger size does not matter here: the name exists, so the call hands out the existing
    // object and reports that through the last error, although it succeeds.
    HANDLE again = Create(name, 4096);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    HANDLE opened = OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
    ASSERT_NE(opened, nullptr);
    for (HANDLE handle : {again, opened})
    {
        const Word* reader = View(handle, FILE_MAP_READ);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(*reader, 0x12345678u);
        EXPECT_TRUE(UnmapViewOfFile(reader));
    }
    // The handle opened for reading gives no writable view.
    EXPECT_EQ(View(opened, FILE_MAP_WRITE), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    // The name must be gone once the writable view and the three handles have been released, so
    // nothing may be left open before the final check.
    EXPECT_TRUE(UnmapViewOfFile(writer));
    for (HANDLE handle : {created, again, opened})
        EXPECT_TRUE(CloseHandle(handle));
    EXPECT_FALSE(Exists(name));
}

// Another program (this test program started afresh, so it inherits nothing
// of ours) opens the mapping, checks the word in it and adds one.
bool ProbeInOtherProgram(const std::string& name, Word expected)
{
    // The exit status is 0 only if the probe test passed in the other program, so a failed
    // expectation there becomes false here.
    return InChild(
               [&]
               {
                   // Set in the child after the fork, so the parent's environment stays unchanged.
                   // execl passes these variables on to the new program.
                   setenv("KVX_PROBE_NAME", name.c_str(), 1);
                   setenv("KVX_PROBE_VALUE", std::to_string(expected).c_str(), 1);
                   // Starts this same executable with a filter for the one probe test. The
                   // DISABLED_ prefix keeps that test out of normal runs, hence the second flag.
                   execl("/proc/self/exe", "platform_tests",
                         "--gtest_filter=FileMappingProbe.DISABLED_OpenNamedMapping",
                         "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
                   // Reached only when execl fails. A nonzero status keeps that from looking like
                   // a passed probe.
                   _exit(127);
               }) == 0;
}

// The receiving half of ProbeInOtherProgram. It needs both variables set and adds one to the word,
// so the caller can see that writes travel back as well.
TEST(FileMappingProbe, DISABLED_OpenNamedMapping)
{
    const char* name = std::getenv("KVX_PROBE_NAME");
    const char* expected = std::getenv("KVX_PROBE_VALUE");
    ASSERT_TRUE(name != nullptr && expected != nullptr);
    HANDLE opened = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name);
    ASSERT_NE(opened, nullptr);
    Word* view = View(opened);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(*view, std::stoul(expected));
    *view += 1;
    UnmapViewOfFile(view);
    CloseHandle(opened);
}

TEST(FileMappingTest, OtherProcessesShareTheMemory)
{
    const std::string name = UniqueName("child");
    HANDLE created = Create(name);
    ASSERT_NE(created, nullptr);
    Word* shared = View(created);
    ASSERT_NE(shared, nullptr);
    *shared = 41;

    // The probe finds 41 and leaves 42. The second probe below must therefore expect 42 and leaves
    // 43.
    EXPECT_TRUE(ProbeInOtherProgram(name, 41));
    EXPECT_EQ(*shared, 42u);

    // A forked child inherits our objects; its normal exit must not remove
    // the names this process created.
    EXPECT_EQ(InChild([] { std::exit(0); }), 0);
    EXPECT_TRUE(ProbeInOtherProgram(name, 42));
    EXPECT_EQ(*shared, 43u);

    UnmapViewOfFile(shared);
    CloseHandle(created);
}

TEST(FileMappingTest, NameGoesWithTheCreatorsLastHandleAndView)
{
    const std::string name = UniqueName("last");
    HANDLE created = Create(name);
    ASSERT_NE(created, nullptr);
    Word* view = View(created);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(CloseHandle(created));
    EXPECT_TRUE(Exists(name)); // the view still holds it
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_FALSE(Exists(name));
}

TEST(FileMappingTest, NameGoesWithTheCreatingProcess)
{
    struct Case
    {
        const char* what;
        bool runExitHandlers; // false: the process dies without cleaning up
    };
    const Case cases[] = {{"exit", true}, {"died", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Built before the fork, so it carries the parent's process id and both processes use the
        // same name.
        const std::string name = UniqueName(c.what);
        int status = InChild(
            [&]
            {
                HANDLE created = Create(name);
                Word* view = created ? View(created) : nullptr;
                if (view == nullptr)
                    _exit(1);
                *view = 7;
                if (c.runExitHandlers)
                    std::exit(0);
                // _exit skips the exit handlers, so the name has to become free without any help
                // from the creator.
                _exit(0);
            });
        // InChild has already waited for the child, so the creator is certainly gone when the name
        // is looked up.
        ASSERT_EQ(status, 0);
        EXPECT_FALSE(Exists(name));
        // The name is free for a new object, not a leftover of the dead process.
        HANDLE created = Create(name);
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
        Word* view = View(created);
        ASSERT_NE(view, nullptr);
        // A leftover object would still show the 7 written by the child.
        EXPECT_EQ(*view, 0u);
        UnmapViewOfFile(view);
        CloseHandle(created);
    }
}

TEST(FileMappingTest, AnyNameStaysDistinctAndInsideItsNamespace)
{
    // The first three would meet if a slash were replaced by an escape that is not itself escaped.
    // The two long names differ in their last character alone, so cutting them at 300 or fewer
    // would merge them.
    const std::string names[] = {
        "a/b",
        "a%2Fb",
        "a_2Fb",
        "..",
        "../../../../tmp/x",
        "Local\\x",
        "with space",
        std::string(300, 'n'),
        std::string(300, 'n') + "2",
    };
    // The handles stay open until the second loop, so two names that met would show up as
    // ERROR_ALREADY_EXISTS or as a wrong number in the memory.
    HANDLE handles[std::size(names)] = {};
    for (std::size_t i = 0; i < std::size(names); ++i)
    {
        SCOPED_TRACE(names[i]);
        handles[i] = Create(UniqueName(names[i]));
        ASSERT_NE(handles[i], nullptr);
        EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
        Word* view = View(handles[i]);
        ASSERT_NE(view, nullptr);
        *view = static_cast<Word>(i + 1);
        UnmapViewOfFile(view);
    }
    for (std::size_t i = 0; i < std::size(names); ++i)
    {
        SCOPED_TRACE(names[i]);
        HANDLE opened = OpenFileMappingA(FILE_MAP_READ, FALSE, UniqueName(names[i]).c_str());
        ASSERT_NE(opened, nullptr);
        const Word* view = View(opened, FILE_MAP_READ);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(*view, i + 1);
        UnmapViewOfFile(view);
        CloseHandle(opened);
        CloseHandle(handles[i]);
    }
}

TEST(FileMappingTest, RefusesWhatItCannotDo)
{
    HANDLE mapping = Create(UniqueName("refused"), 8192);
    ASSERT_NE(mapping, nullptr);
    HANDLE notMapping = reinterpret_cast<HANDLE>(std::intptr_t{0x1234});
    struct Case
    {
        const char* what;
        std::function<bool()> fails;
        DWORD error;
    };
    // The mapping holds 8192 bytes. A view at offset 100 does not start on a page boundary, and
    // one of 8192 bytes at offset 4096 would end at 12288.
    const Case cases[] = {
        {"file-backed",
         [&]
         { return CreateFileMappingA(notMapping, nullptr, PAGE_READWRITE, 0, 4, "x") == nullptr; },
         ERROR_INVALID_HANDLE},
        {"size 0", [] { return Create(UniqueName("empty"), 0) == nullptr; },
         ERROR_INVALID_PARAMETER},
        {"executable",
         []
         { return CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, 0x40, 0, 4, "y") == nullptr; },
         ERROR_INVALID_PARAMETER},
        {"missing",
         [] {
             return OpenFileMappingA(FILE_MAP_READ, FALSE, UniqueName("missing").c_str()) ==
                    nullptr;
         },
         ERROR_FILE_NOT_FOUND},
        {"view of no mapping",
         [&] { return MapViewOfFile(notMapping, FILE_MAP_READ, 0, 0, 0) == nullptr; },
         ERROR_INVALID_HANDLE},
        {"misaligned view",
         [&] { return MapViewOfFile(mapping, FILE_MAP_READ, 0, 100, 0) == nullptr; },
         ERROR_MAPPED_ALIGNMENT},
        {"view past the end",
         [&] { return MapViewOfFile(mapping, FILE_MAP_READ, 0, 4096, 8192) == nullptr; },
         ERROR_INVALID_PARAMETER},
        {"unmapping no view", [&] { return UnmapViewOfFile(&notMapping) == FALSE; }, 487},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Cleared for each row, so an error left by the row before cannot satisfy the check.
        SetLastError(ERROR_SUCCESS);
        EXPECT_TRUE(c.fails());
        EXPECT_EQ(GetLastError(), c.error);
    }
    CloseHandle(mapping);
}
} // namespace
