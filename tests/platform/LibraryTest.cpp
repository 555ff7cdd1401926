/*
 * Loads fixture libraries by Windows-style names and checks how names are resolved, how failures
 * are reported and how loads are counted. A failure is read in two ways, as a code from
 * GetLastError and as wording from GetLibraryErrorText. PluginState shows from outside whether the
 * plugin is in memory, through an environment variable. Loads are counted per process, so each
 * test frees what it loaded; a leftover load would keep the plugin alive where the last test
 * expects it gone.
 */
#include "platform/Library.h"
#include "platform/Environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
using GetInterfaceFunction = void* (*)();
using ValueFunction = int (*)();
constexpr int kPluginMagic = 0x4B565846;

std::string ProgramFolder()
{
    return KORVEX_PROGRAM_DIR;
}

std::string PluginState()
{
    // Zero-filled, so the result is an empty string if the call writes nothing.
    char value[32] = {};
    GetEnvironmentVariableA("KVX_FIXTURE_PLUGIN_STATE", value, sizeof(value));
    return value;
}

TEST(LibraryTest, FindsThePluginUnderWindowsShapedNames)
{
    // Combines a full path, backslashes and wrong letter case, which one lookup has to cope with
    // together.
    std::string backslashed = ProgramFolder() + "/kvxfixtureplugin.DLL";
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    const std::string names[] = {
        "KvxFixturePlugin.dll",
        "kvxfixtureplugin.dll",
        "KVXFIXTUREPLUGIN.DLL",
        "KvxFixturePlugin.so",
        "kvxfixtureplugin",
        ProgramFolder() + "/KvxFixturePlugin.dll",
        backslashed,
    };
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        HMODULE library = LoadLibraryA(name.c_str());
        ASSERT_NE(library, nullptr) << GetLibraryErrorText();
        auto getInterface =
            reinterpret_cast<GetInterfaceFunction>(GetProcAddress(library, "GetInterface"));
        ASSERT_NE(getInterface, nullptr) << GetLibraryErrorText();
        // Calling through the pointer and reading the int shows that the symbol is usable and
        // comes from the expected plugin.
        EXPECT_EQ(*static_cast<int*>(getInterface()), kPluginMagic);
        EXPECT_EQ(GetLibraryErrorText(), "");
        // Freed inside the loop so that the next spelling is resolved by a fresh load, not matched
        // to a library still in memory.
        EXPECT_TRUE(FreeLibrary(library));
    }
}

TEST(LibraryTest, LoadFailuresSayWhatWasTried)
{
    struct Case
    {
        std::string name;
        DWORD error;
        std::string inText; // must appear in GetLibraryErrorText
    };
    // TempDir ends with a separator, so the name is joined without a slash, unlike with
    // ProgramFolder.
    const std::string elsewhere = testing::TempDir() + "KvxFixturePlugin.dll";
    const Case cases[] = {
        {"KvxFixtureMissing.dll", ERROR_MOD_NOT_FOUND, ProgramFolder() + "/KvxFixtureMissing.so"},
        // A name with a folder is looked for there only, not in the program folder.
        {elsewhere, ERROR_MOD_NOT_FOUND, testing::TempDir() + "KvxFixturePlugin.so"},
        {"KvxFixtureNotLibrary.dll", ERROR_BAD_EXE_FORMAT,
         ProgramFolder() + "/KvxFixtureNotLibrary.so"},
        {"", ERROR_INVALID_PARAMETER, "no library name"},
    };
    // The text has to name the path that was tried, not the name asked for: KvxFixtureMissing.dll
    // is reported as KvxFixtureMissing.so in the program folder.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared so that the code checked below cannot be left over from the previous case.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(LoadLibraryA(c.name.c_str()), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_NE(GetLibraryErrorText().find(c.inText), std::string::npos) << GetLibraryErrorText();
    }
}

TEST(LibraryTest, FindsOnlySymbolsTheLibraryItselfExports)
{
    HMODULE plugin = LoadLibraryA("KvxFixturePlugin.dll");
    HMODULE other = LoadLibraryA("KvxFixtureNoInterface.dll");
    ASSERT_NE(plugin, nullptr) << GetLibraryErrorText();
    ASSERT_NE(other, nullptr) << GetLibraryErrorText();

    // Shows that lookups in this library work, so the null for GetInterface below means the symbol
    // was left out, not that the handle is bad.
    auto value = reinterpret_cast<ValueFunction>(GetProcAddress(other, "KvxFixtureValue"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value(), 8);

    struct Case
    {
        HMODULE library;
        const char* symbol;
    };
    // The second library's dependency exports GetInterface; that must not count.
    const Case missing[] = {{plugin, "NoSuchSymbol"}, {other, "GetInterface"}};
    for (const Case& c : missing)
    {
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(GetProcAddress(c.library, c.symbol), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
        EXPECT_NE(GetLibraryErrorText().find(c.symbol), std::string::npos) << GetLibraryErrorText();
    }
    EXPECT_TRUE(FreeLibrary(other));
    EXPECT_TRUE(FreeLibrary(plugin));
}

TEST(LibraryTest, EachLoadNeedsItsFreeBeforeTheLibraryGoes)
{
    HMODULE first = LoadLibraryA("KvxFixturePlugin.dll");
    // Another spelling of the same file gives the same handle and adds a second load to it.
    HMODULE second = LoadLibraryA("kvxfixtureplugin");
    ASSERT_NE(first, nullptr) << GetLibraryErrorText();
    EXPECT_EQ(first, second);
    EXPECT_EQ(PluginState(), "loaded");

    EXPECT_TRUE(FreeLibrary(first));
    // One of the two loads is still open, so the plugin stays in memory and its symbols can still
    // be found.
    EXPECT_EQ(PluginState(), "loaded");
    EXPECT_NE(GetProcAddress(first, "GetInterface"), nullptr);

    // Balances the second load; the count reaches zero and the plugin is unloaded.
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_EQ(PluginState(), "unloaded");

    // The handle is dead now: refused, not handed to the loader.
    EXPECT_FALSE(FreeLibrary(first));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetProcAddress(first, "GetInterface"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(FreeLibrary(nullptr));
}
} // namespace
