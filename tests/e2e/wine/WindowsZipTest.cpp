// The zip a Windows player gets (scripts/build-windows): one folder named
// like the zip, with the version in the name, holding the program folder the
// Windows build lays out (the program, the engine, the plug-ins under their
// own names and what they link, tracedock.exe, the content, the C++
// runtime), the player's README.txt and the licences, and nothing of the
// tests; its text files with Windows' line ends, and each plug-in exporting
// GetInterface alone.

#include "tests/e2e/wine/WineGame.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

namespace
{
namespace fs = std::filesystem;

constexpr const char* ObjdumpProgram = "/usr/bin/x86_64-w64-mingw32-objdump";

const char* const Plugins[] = {"gfxd3d.dll",  "gfxplain.dll", "sfxdev.dll",
                               "tunedev.dll", "tuneplay.dll", "ctrldev.dll"};

// The files of the folder and those below it, as "sub/name".
void ListFiles(const fs::path& folder, const std::string& prefix, std::set<std::string>& files)
{
    for (const auto& entry : fs::directory_iterator(folder))
    {
        const std::string name = prefix + entry.path().filename().string();
        if (entry.is_directory())
            ListFiles(entry.path(), name + "/", files);
        else
            files.insert(name);
    }
}

// The names a plug-in exports, from its export table.
std::set<std::string> Exports(const std::string& dll)
{
    const ProgramResult dump = RunProgram({ObjdumpProgram, "-p", dll});
    std::set<std::string> names;
    std::istringstream lines(dump.output);
    // "[Ordinal/Name Pointer] Table", then a line "[   0] Name" for each.
    const std::regex entry(R"(^\s*\[\s*\d+\]\s+(\S+)\s*$)");
    bool inTable = false;
    for (std::string line; std::getline(lines, line);)
    {
        if (line.find("[Ordinal/Name Pointer] Table") != std::string::npos)
            inTable = true;
        else if (std::smatch match; inTable && std::regex_match(line, match, entry))
            names.insert(match[1]);
        else if (inTable && line.find_first_not_of(" \t") == std::string::npos)
            inTable = false;
    }
    return names;
}

// The names of `all` that `some` lacks, one a line.
std::string Without(const std::set<std::string>& all, const std::set<std::string>& some)
{
    std::string names;
    for (const std::string& name : all)
        if (some.count(name) == 0)
            names += name + "\n";
    return names;
}

class WindowsZip : public testing::Test
{
protected:
    void SetUp() override
    {
        if (::WindowsZip().empty())
            GTEST_SKIP() << "no Windows program: KORVEX_WINDOWS_ZIP names the zip of "
                            "scripts/build-windows (ctest of the Windows build sets it)";
        ASSERT_TRUE(fs::exists(::WindowsZip()))
            << ::WindowsZip() << " is missing: scripts/build-windows writes it";
        const ProgramResult unpacked =
            RunProgram({KORVEX_CMAKE, "-E", "chdir", m_folder.Path().string(), KORVEX_CMAKE, "-E",
                        "tar", "xf", ::WindowsZip()});
        ASSERT_EQ(unpacked.exitCode, 0) << unpacked.output;
    }

    // The folder the zip unpacks into.
    fs::path Unpacked() const { return m_folder.Path() / fs::path(::WindowsZip()).stem(); }

    TempFolder m_folder;
};

TEST_F(WindowsZip, HoldsTheProgramFolderTheReadmeAndTheLicencesAndNothingElse)
{
    EXPECT_TRUE(std::regex_match(fs::path(::WindowsZip()).filename().string(),
                                 std::regex(R"(ambrel-\d+\.\d+(\.\d+)?-windows-x64\.zip)")))
        << ::WindowsZip();
    std::set<std::string> top;
    for (const auto& entry : fs::directory_iterator(m_folder.Path()))
        top.insert(entry.path().filename().string());
    ASSERT_EQ(top, std::set<std::string>{Unpacked().filename().string()}) << "one folder";

    std::set<std::string> expected = {"ambrel.exe",
                                      "korvex.dll",
                                      "kvx_audio.dll",
                                      "tracedock.exe",
                                      "libstdc++-6.dll",
                                      "libgcc_s_seh-1.dll",
                                      "libwinpthread-1.dll",
                                      "Ambrel.assetproject",
                                      "README.txt",
                                      "fonts/DejaVu-LICENSE.txt",
                                      "fonts/spleen-LICENSE.txt"};
    expected.insert(std::begin(Plugins), std::end(Plugins));
    if (std::getenv("KORVEX_WINDOWS_LICENSE") != nullptr)
        expected.insert("LICENSE.txt");
    // The content as the Windows build made it.
    const char* build = std::getenv("KORVEX_WINDOWS_PROGRAM_DIR");
    ASSERT_NE(build, nullptr) << "KORVEX_WINDOWS_PROGRAM_DIR names the build's program folder";
    for (const char* content : {"images", "sounds", "fonts"})
        ListFiles(fs::path(build) / content, std::string(content) + "/", expected);
    EXPECT_GT(expected.size(), 30u) << "the build's content";

    std::set<std::string> files;
    ListFiles(Unpacked(), "", files);
    EXPECT_EQ(Without(expected, files), "") << "missing";
    EXPECT_EQ(Without(files, expected), "") << "not for a player";
}

TEST_F(WindowsZip, ItsTextsHaveWindowsLineEndsAndEachPluginExportsGetInterfaceAlone)
{
    for (const char* text : {"README.txt", "LICENSE.txt"})
    {
        if (!fs::exists(Unpacked() / text))
            continue;
        const std::string content = ReadFileText((Unpacked() / text).string());
        ASSERT_FALSE(content.empty()) << text;
        EXPECT_EQ(std::regex_search(content, std::regex("[^\r]\n")), false)
            << text << " has a line end without CR";
    }
    EXPECT_NE(ReadFileText((Unpacked() / "README.txt").string()).find("ambrel.exe"),
              std::string::npos);

    if (access(ObjdumpProgram, X_OK) != 0)
        GTEST_SKIP() << "not installed: " << ObjdumpProgram << " (mingw-w64)";
    for (const char* plugin : Plugins)
        EXPECT_EQ(Exports((Unpacked() / plugin).string()), std::set<std::string>{"GetInterface"})
            << plugin;
}
} // namespace
