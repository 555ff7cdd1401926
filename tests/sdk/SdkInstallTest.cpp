// What `cmake --install --component sdk` lays out, and that the game's own
// install leaves all of it out.

#include "tests/sdk/Sdk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace
{
// Lists one level only, folders as well as files, without their paths. As a set it can be compared
// whole whatever order the file system gives, so an unexpected entry fails a test just as a
// missing one does. A folder that does not exist throws, which GoogleTest reports as a failure.
std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// GoogleTest makes a new fixture object for each test, so every test here works on a fresh install
// and cannot be affected by what another did to its prefix.
class SdkInstall : public testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so a broken install is reported
    // once with CMake's output and not as a list of missing files.
    void SetUp() override { ASSERT_EQ(m_sdk.Problem(), ""); }

    InstalledSdk m_sdk;
};

TEST_F(SdkInstall, HeadersAsTheFoldersAreWithoutTheInternalOnes)
{
    const std::string include = m_sdk.Path("include/korvex/");
    for (const char* header :
         {"framework/VexelApp2d.h", "framework/AppState.h", "framework/devices/RenderDevice.h",
          "framework/devices/PluginExport.h", "framework/Version.h", "foundation/Log.h",
          "xml/XML.h", "imaging/ImageData.h", "assets/AssetLoader.h", "gui/Component.h",
          "platform/Export.h", "platform/Window.h", "platform/KeyCodes.h", "platform/SdlWindow.h"})
        EXPECT_TRUE(fs::is_regular_file(include + header)) << header;
    // The platform's backends, the image format handlers and the engine's
    // own helpers stay out.
    for (const char* internal :
         {"platform/posix", "platform/sdl", "platform/win32", "imaging/formats",
          "platform/NeverDestroyed.h", "xml/ByteScan.h", "imaging/ImageConvertWide.h",
          "framework/AddressMerge.h", "framework/CommandLine.h", "framework/EngineConfig.h",
          "framework/ScreenshotFiles.h"})
        EXPECT_FALSE(fs::exists(include + internal)) << internal;
    // Nothing but headers, and nothing of the game, the plug-ins or the tests.
    EXPECT_EQ(NamesIn(include), (std::set<std::string>{"platform", "foundation", "xml", "imaging",
                                                       "assets", "framework", "gui"}));
    // The set above covers only the top level; this walk goes through all levels and passes over
    // folders, which have no extension to check.
    for (const auto& entry : fs::recursive_directory_iterator(include))
    {
        if (!entry.is_regular_file())
            continue;
        EXPECT_EQ(entry.path().extension(), ".h") << entry.path();
    }
}

TEST_F(SdkInstall, EngineWithItsSonameAndThePluginsInAFolderOfTheirOwn)
{
    // read_symlink gives the link's stored text without following it, so these also require
    // relative targets: libkorvex.so leads to libkorvex.so.1, and that to libkorvex.so.1.0. An
    // absolute target would break once the prefix is moved.
    EXPECT_EQ(fs::read_symlink(m_sdk.Path("lib/libkorvex.so")), "libkorvex.so.1");
    EXPECT_EQ(fs::read_symlink(m_sdk.Path("lib/libkorvex.so.1")), "libkorvex.so.1.0");
    // The linker copies the soname into each program it links, and the loader later looks for a
    // file of that name. It therefore has to equal the name of the middle link, not that of the
    // real file.
    const ProgramResult dynamic =
        RunProgram({"/usr/bin/readelf", "-d", m_sdk.Path("lib/libkorvex.so.1.0")});
    EXPECT_NE(dynamic.output.find("Library soname: [libkorvex.so.1]"), std::string::npos)
        << dynamic.output;

    EXPECT_EQ(NamesIn(m_sdk.Path("lib/korvex/plugins")),
              (std::set<std::string>{"gfxd3d.so", "gfxplain.so", "sfxdev.so", "tunedev.so",
                                     "tuneplay.so", "ctrldev.so", "libkvx_audio.so"}));
}

TEST_F(SdkInstall, ToolsAndTheLogViewerRunFromBin)
{
    // Each says how it is used and exits with 2: it started, so it found
    // the engine and every library it needs.
    for (const char* tool : {"artgen", "sfxgen", "musicgen"})
    {
        const ProgramResult run = RunProgram({m_sdk.Path(std::string("bin/") + tool)});
        EXPECT_EQ(run.exitCode, 2) << tool << "\n" << run.output;
        EXPECT_NE(run.output.find(std::string("usage: ") + tool), std::string::npos) << run.output;
    }
    const ProgramResult viewer = RunProgram({m_sdk.Path("bin/tracedock"), "--help"});
    EXPECT_EQ(viewer.exitCode, 0) << viewer.output;
    EXPECT_NE(viewer.output.find("Usage: tracedock"), std::string::npos) << viewer.output;
}

TEST_F(SdkInstall, ManualsOfTheToolsAndTheLogViewer)
{
    for (const char* program : {"artgen", "sfxgen", "musicgen", "tracedock"})
    {
        // -z suppresses the formatted page and -ww turns on every warning, so what is left in the
        // output is groff's complaints and an empty output means a clean manual.
        const ProgramResult manual =
            RunProgram({"/usr/bin/groff", "-man", "-ww", "-z", "-Tutf8",
                        m_sdk.Path(std::string("share/man/man1/") + program + ".1")});
        EXPECT_EQ(manual.exitCode, 0) << program;
        EXPECT_EQ(manual.output, "") << program << ": the manual's warnings";
    }
}

TEST_F(SdkInstall, PackageAndPkgConfigFileKnowNothingOfTheBuild)
{
    const std::string package = m_sdk.Path("lib/cmake/Korvex/");
    for (const char* file : {"KorvexConfig.cmake", "KorvexConfigVersion.cmake",
                             "KorvexTargets.cmake", "KorvexGame.cmake"})
        EXPECT_TRUE(fs::is_regular_file(package + file)) << file;
    // The folder is listed, not just the four names above, because CMake's export also writes a
    // targets file per build configuration, whose name depends on the build type.
    std::vector<std::string> texts = {m_sdk.Path("lib/pkgconfig/korvex.pc")};
    for (const auto& entry : fs::directory_iterator(package))
        texts.push_back(entry.path().string());
    for (const std::string& text : texts)
        EXPECT_EQ(ReadFileText(text).find(KORVEX_BINARY_DIR), std::string::npos) << text;
}

TEST(GameInstall, LeavesTheSdkOut)
{
    TempFolder root;
    // DESTDIR is put in front of the prefix, so files meant for /usr/local land in the temporary
    // folder under usr/local and the machine's own stay untouched. With no --component given,
    // CMake installs everything not excluded from a default install, which is how a stray SDK rule
    // would show up in the sets below.
    const ProgramResult install =
        RunProgram({KORVEX_CMAKE, "--install", KORVEX_BINARY_DIR, "--prefix", "/usr/local"},
                   {"DESTDIR=" + root.Path().string()});
    ASSERT_EQ(install.exitCode, 0) << install.output;
    const std::string prefix = root.Path().string() + "/usr/local/";
    EXPECT_EQ(NamesIn(prefix), (std::set<std::string>{"bin", "lib", "share"}));
    EXPECT_EQ(NamesIn(prefix + "lib"), std::set<std::string>{"ambrel"});
    EXPECT_EQ(NamesIn(prefix + "bin"), std::set<std::string>{"ambrel"});
}
} // namespace
