/*
 * Reads the Shell Folders key through the Win32 registry calls and checks that its AppData value
 * is derived from XDG_DATA_HOME, or failing that from HOME. ScopedEnv sets those variables for one
 * scope and then puts the old state back, so cases do not leak into each other. AppData opens,
 * queries and closes the key in one go, while the last test makes the same calls by hand to cover
 * absent keys and values, letter case and buffer sizes.
 */
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{
constexpr const char* ShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Sets (or with null unsets) an environment variable for one scope.
class ScopedEnv
{
public:
    // Keeps the name pointer without copying it, so the string must outlive the object; the
    // callers pass literals.
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // Copied before the change, since setenv may invalidate the pointer from getenv. A
        // variable that was unset leaves m_old empty, which the destructor tells apart from one
        // set to an empty string.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }
    // A copy would restore the variable a second time, perhaps after a later change.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// The AppData value, or nullopt when it cannot be read.
std::optional<std::string> AppData()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, ShellFolders, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    char value[512];
    // Goes in as the room in the buffer and comes back as the bytes used, terminator included.
    DWORD size = sizeof value;
    DWORD type = 0;
    // The status is kept rather than tested at once, so that the key is closed on failure too.
    LONG status =
        RegQueryValueExA(key, "AppData", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    EXPECT_EQ(RegCloseKey(key), static_cast<LONG>(ERROR_SUCCESS));
    if (status != static_cast<LONG>(ERROR_SUCCESS))
        return std::nullopt;
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, std::string(value).size() + 1);
    return std::string(value);
}
} // namespace

TEST(Registry, AppDataFollowsTheXdgDataFolder)
{
    struct Case
    {
        const char* xdg;
        const char* home;
        std::optional<std::string> expected;
    };
    // An empty or relative XDG_DATA_HOME counts as unset and falls back to HOME. The slash ending
    // "/home/u/" must not be doubled in the result.
    const Case cases[] = {
        {"/data/xdg", "/home/u", std::string("/data/xdg")},
        {nullptr, "/home/u", std::string("/home/u/.local/share")},
        {"", "/home/u/", std::string("/home/u/.local/share")},
        {"relative/ignored", "/home/u", std::string("/home/u/.local/share")},
    };
    for (const Case& c : cases)
    {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(AppData(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(Registry, OnlyTheShellFoldersKeyAndAppDataExist)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Other", 0, KEY_READ, &key),
              static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(key, nullptr);
    // The path is right but the root is not HKEY_CURRENT_USER, so a match on the path alone is not
    // enough.
    EXPECT_EQ(RegOpenKeyExA(reinterpret_cast<HKEY>(std::uintptr_t{0x80000002u}), ShellFolders, 0,
                            KEY_READ, &key),
              static_cast<LONG>(ERROR_FILE_NOT_FOUND));

    // Registry names ignore letter case.
    std::string lower = ShellFolders;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, lower.c_str(), 0, KEY_READ, &key),
              static_cast<LONG>(ERROR_SUCCESS));

    // The key is already open when the variable changes, so the value has to be worked out at the
    // query, not at the open.
    ScopedEnv xdg("XDG_DATA_HOME", "/data/xdg");
    char value[64];
    DWORD size = sizeof value;
    EXPECT_EQ(
        RegQueryValueExA(key, "Personal", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size),
        static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    // Set again because the failed query may have changed it.
    size = sizeof value;
    EXPECT_EQ(
        RegQueryValueExA(key, "APPDATA", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size),
        static_cast<LONG>(ERROR_SUCCESS));
    EXPECT_STREQ(value, "/data/xdg");

    // Too small a buffer is told the size it needs.
    size = 4;
    EXPECT_EQ(
        RegQueryValueExA(key, "AppData", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size),
        static_cast<LONG>(ERROR_MORE_DATA));
    // Nine characters of "/data/xdg" plus the terminator.
    EXPECT_EQ(size, 10u);
    size = 0;
    // A null buffer only asks for the size, so it succeeds with size 0 where a real buffer of 4
    // bytes fails.
    EXPECT_EQ(RegQueryValueExA(key, "AppData", nullptr, nullptr, nullptr, &size),
              static_cast<LONG>(ERROR_SUCCESS));
    EXPECT_EQ(size, 10u);

    EXPECT_EQ(RegCloseKey(key), static_cast<LONG>(ERROR_SUCCESS));
    // The root itself cannot be queried for values; only a handle from RegOpenKeyExA can.
    EXPECT_EQ(RegQueryValueExA(HKEY_CURRENT_USER, "AppData", nullptr, nullptr, nullptr, &size),
              static_cast<LONG>(ERROR_INVALID_HANDLE));
}
