// The plug-in of docs/reference/plugins.md, built from the SDK with its
// korvex_add_plugin exactly as the page shows it, then checked as the engine
// needs a plug-in: GetInterface alone exported, the engine found beside it,
// and the device it hands out working when this process loads it.

#include "tests/sdk/Sdk.h"
#include "tests/support/LogCapture.h"

#include "framework/devices/SoundDevice.h"

#include "platform/Library.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace
{
// The first block of the document fenced as ```<language>.
std::string CodeBlock(const std::string& document, const std::string& language)
{
    const std::string fence = "```" + language + "\n";
    const std::size_t start = document.find(fence);
    if (start == std::string::npos)
        return "";
    const std::size_t end = document.find("```", start + fence.size());
    return document.substr(start + fence.size(), end - start - fence.size());
}

TEST(SdkPlugin, ThePagesPluginBuildsAndLoads)
{
    InstalledSdk sdk;
    ASSERT_EQ(sdk.Problem(), "");
    const std::string page = ReadFileText(KORVEX_PLUGIN_PAGE);
    const std::string code = CodeBlock(page, "cpp");
    const std::string rule = CodeBlock(page, "cmake");
    ASSERT_NE(code, "");
    ASSERT_NE(rule.find("korvex_add_plugin"), std::string::npos);

    const std::string project = sdk.Scratch("plugin");
    fs::create_directories(project);
    WriteFileText(project + "/LoggingSound.cpp", code);
    WriteFileText(project + "/CMakeLists.txt", "cmake_minimum_required(VERSION 3.20)\n"
                                               "project(LoggingSound LANGUAGES CXX)\n"
                                               "find_package(Korvex 1.0 REQUIRED)\n" +
                                                   rule);
    const std::string build = project + "/build";
    const ProgramResult built = sdk.Build(project, build);
    ASSERT_EQ(built.exitCode, 0) << built.output;

    const std::string plugin = build + "/program/loggingsound.so";
    const ProgramResult symbols =
        RunProgram({"/usr/bin/nm", "-D", "--defined-only", "--format=just-symbols", plugin});
    EXPECT_EQ(symbols.output, "GetInterface\n");
    const ProgramResult dynamic = RunProgram({"/usr/bin/readelf", "-d", plugin});
    EXPECT_NE(dynamic.output.find("Shared library: [libkorvex.so.1]"), std::string::npos)
        << dynamic.output;
    EXPECT_NE(dynamic.output.find("$ORIGIN]"), std::string::npos) << dynamic.output;

    // Loaded into this process, it shares the engine already here and logs
    // through it.
    HMODULE library = LoadLibraryA(plugin.c_str());
    ASSERT_NE(library, nullptr) << GetLibraryErrorText();
    using Entry = ISoundDevice* (*)();
    auto entry = reinterpret_cast<Entry>(GetProcAddress(library, "GetInterface"));
    ASSERT_NE(entry, nullptr);
    ISoundDevice* device = entry();
    ASSERT_NE(device, nullptr);
    LogCapture log;
    EXPECT_TRUE(device->Init(nullptr, nullptr, 16));
    EXPECT_TRUE(device->PlaySound(7, 0));
    EXPECT_TRUE(device->Release());
    EXPECT_TRUE(log.Contains("loggingsound: PlaySound 7"));
    FreeLibrary(library);
}
} // namespace
