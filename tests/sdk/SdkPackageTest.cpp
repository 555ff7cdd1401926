// The SDK used from outside: find_package(Korvex) and its version rule, every
// installed header compiled on its own, and a program built with pkg-config.

#include "tests/sdk/Sdk.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace
{
// Each test gets its own install, and the projects it writes lie beside the prefix, not inside it,
// so they reach the SDK only through the paths handed to CMake or pkg-config.
class SdkPackage : public testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(m_sdk.Problem(), ""); }

    // A project of the test's own, from the text of its CMakeLists.txt and
    // further files (name, text).
    std::string WriteProject(const std::string& name, const std::string& cmakeLists,
                             const std::vector<std::pair<std::string, std::string>>& files = {})
    {
        const std::string folder = m_sdk.Scratch(name);
        fs::create_directories(folder);
        WriteFileText(folder + "/CMakeLists.txt", cmakeLists);
        for (const auto& [file, text] : files)
        {
            // A name may contain folders, as alone/framework/Version.cpp does, and writing the
            // file needs them to exist. For a plain name the parent is the project folder, and the
            // call changes nothing.
            fs::create_directories(fs::path(folder + "/" + file).parent_path());
            WriteFileText(folder + "/" + file, text);
        }
        return folder;
    }

    InstalledSdk m_sdk;
};

TEST_F(SdkPackage, VersionRule)
{
    // The package is 1.0; any 1.x up to it is compatible, no other major.
    const struct
    {
        // Pasted as it stands between the package name and REQUIRED, so "1.0 EXACT" supplies both
        // the version and the keyword.
        const char* asked;
        bool found;
    } cases[] = {{"1.0", true},  {"1", true},    {"1.0 EXACT", true},
                 {"1.1", false}, {"0.9", false}, {"2.0", false}};
    int n = 0;
    for (const auto& c : cases)
    {
        // A folder per case, version0 to version5, gives each its own CMake cache; a shared one
        // would carry the package location found by one case into the next.
        const std::string name = "version" + std::to_string(n++);
        const std::string project = WriteProject(
            name, "cmake_minimum_required(VERSION 3.20)\n"
                  "project(VersionProbe LANGUAGES CXX)\n"
                  "find_package(Korvex " +
                      std::string(c.asked) +
                      " REQUIRED)\n"
                      "if(NOT TARGET Korvex::korvex OR NOT Korvex_VERSION STREQUAL 1.0)\n"
                      "  message(FATAL_ERROR \"no Korvex::korvex 1.0\")\n"
                      "endif()\n");
        // find_package does its work while configuring, so no build is needed to learn whether the
        // version was accepted.
        const ProgramResult configured = m_sdk.Configure(project, project + "/build");
        EXPECT_EQ(configured.exitCode == 0, c.found) << c.asked << "\n" << configured.output;
    }
}

TEST_F(SdkPackage, EveryInstalledHeaderCompilesOnItsOwn)
{
    // One source file per header, each including that header alone, with
    // the warnings the engine itself is built with.
    std::vector<std::pair<std::string, std::string>> sources;
    std::string list;
    const fs::path include = m_sdk.Path("include/korvex");
    for (const auto& entry : fs::recursive_directory_iterator(include))
    {
        if (!entry.is_regular_file())
            continue;
        // Relative to include/korvex, since that is how a user of the SDK spells the include, for
        // example framework/Version.h.
        const std::string header = fs::relative(entry.path(), include).string();
        std::string source = "alone/" + header;
        // Swaps the last two characters, so alone/framework/Version.h becomes
        // alone/framework/Version.cpp. This relies on every installed file ending in .h; a longer
        // extension would leave a mangled name. Keeping the folders keeps headers of the same name
        // apart.
        source.replace(source.size() - 2, 2, ".cpp");
        sources.push_back({source, "#include \"" + header + "\"\n"});
        list += "  " + source + "\n";
    }
    // Guards against an empty or badly incomplete include folder, for which the build would prove
    // next to nothing.
    ASSERT_GT(sources.size(), 50u);
    // An OBJECT library compiles its sources without linking them, so the one-line files need no
    // main. -Werror turns a warning in a header into a failed build.
    const std::string project = WriteProject(
        "headers",
        "cmake_minimum_required(VERSION 3.20)\n"
        "project(HeadersAlone LANGUAGES CXX)\n"
        "find_package(Korvex 1.0 REQUIRED)\n"
        "add_library(headers_alone OBJECT\n" +
            list +
            ")\n"
            "target_link_libraries(headers_alone PRIVATE Korvex::korvex)\n"
            "target_compile_options(headers_alone PRIVATE -Wall -Wextra -Wpedantic -Wshadow\n"
            "  -Wnon-virtual-dtor -Wno-unused-parameter -Werror)\n",
        sources);
    const ProgramResult built = m_sdk.Build(project, project + "/build");
    EXPECT_EQ(built.exitCode, 0) << built.output;
}

TEST_F(SdkPackage, PkgConfigBuildsAProgramOnTheEngine)
{
    const std::string source = m_sdk.Scratch("version.cpp");
    WriteFileText(source, "#include \"framework/Version.h\"\n"
                          "#include <cstdio>\n"
                          "int main() { std::printf(\"Korvex %s\\n\", GetKorvexVersion()); }\n");
    // Points pkg-config at the korvex.pc of this prefix, which is not on its default search path.
    const std::string pcPath = "PKG_CONFIG_PATH=" + m_sdk.Path("lib/pkgconfig");
    const ProgramResult version =
        RunProgram({"/usr/bin/pkg-config", "--modversion", "korvex"}, {pcPath});
    EXPECT_EQ(version.output, "1.0\n");
    const ProgramResult flags =
        RunProgram({"/usr/bin/pkg-config", "--cflags", "--libs", "korvex"}, {pcPath});
    ASSERT_EQ(flags.exitCode, 0) << flags.output;

    const std::string program = m_sdk.Scratch("version");
    // Goes through a shell because the flags are strings of several words that have to be split.
    // pkg-config ends its line with a newline, which would end the command early, so the text is
    // cut there. The libraries follow the source that needs them, as the linker may require, and
    // the rpath lets the loader find libkorvex.so.1 in the prefix when the program runs.
    const std::string command = std::string(KORVEX_CXX_COMPILER) + " " + KORVEX_SDK_COMPILE_FLAGS +
                                " " + source + " -o " + program + " " +
                                flags.output.substr(0, flags.output.find('\n')) + " " +
                                KORVEX_SDK_LINK_FLAGS + " -Wl,-rpath," + m_sdk.Path("lib");
    const ProgramResult built = RunProgram({"/bin/sh", "-c", command}, {}, BuildDeadline);
    ASSERT_EQ(built.exitCode, 0) << command << "\n" << built.output;
    // The version is printed by the engine's own function, so this run also shows that the library
    // was found at load time.
    const ProgramResult run = RunProgram({program});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "Korvex 1.0\n");
}
} // namespace
