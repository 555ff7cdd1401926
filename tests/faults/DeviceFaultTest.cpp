// Machines without the devices the game would like, and plug-in files that
// are not what their names promise: the game runs on with what it has, says
// what it could not load and keeps the player's settings; only without any
// renderer does it refuse to start, saying so on stderr with status 1.

#include "tests/faults/FaultRun.h"

#include <gtest/gtest.h>

#include <signal.h>

namespace
{
enum class PluginFile
{
    NotALibrary,
    ExportsNothing,
};

struct PluginFault
{
    const char* file;
    PluginFile is;
};

struct DeviceCase
{
    const char* name;
    std::vector<PluginFault> plugins;
    // SDL_AUDIODRIVER; empty: the run's own (sound to /dev/null).
    const char* audioDriver;
    std::vector<const char*> said;
    // 0: runs until it is told to stop and ends cleanly.
    int exitCode;
    // Without an input plug-in there are no bindings to keep, and nothing
    // is written.
    bool settingsWritten;
};

constexpr const char* NoLibrary = "This is no shared library.\n";

// clang-format off
const DeviceCase DeviceCases[] = {
    {"NoSoundDevice", {}, "no-such-audio-driver",
     {"sfxdev: SDL audio did not start", "tuneplay: SDL audio did not start"}, 0, true},
    {"NoAcceleratedRenderer", {}, "",
     {"gfxd3d: no accelerated renderer here", "the plain renderer can take over"}, 0, true},
    {"SoundPluginNotALibrary", {{"sfxdev.so", PluginFile::NotALibrary}}, "",
     {"Plug-in sfxdev.dll not loaded"}, 0, true},
    {"MusicPluginNotALibrary", {{"tuneplay.so", PluginFile::NotALibrary}}, "",
     {"TunePlay.dll not loaded"}, 0, true},
    {"InputPluginNotALibrary", {{"ctrldev.so", PluginFile::NotALibrary}}, "",
     {"Plug-in ctrldev.dll not loaded", "No input plug-in could be loaded"}, 0, false},
    {"RendererNotALibrary", {{"gfxd3d.so", PluginFile::NotALibrary}}, "",
     {"Plug-in gfxd3d.dll not loaded"}, 0, true},
    {"SoundPluginExportsNothing", {{"sfxdev.so", PluginFile::ExportsNothing}}, "",
     {"Plug-in sfxdev.dll not used: it has no GetInterface"}, 0, true},
    {"MusicPluginExportsNothing", {{"tuneplay.so", PluginFile::ExportsNothing}}, "",
     {"TunePlay.dll not used: it has no GetInterface"}, 0, true},
    {"InputPluginExportsNothing", {{"ctrldev.so", PluginFile::ExportsNothing}}, "",
     {"Plug-in ctrldev.dll not used: it has no GetInterface",
      "No input plug-in could be loaded"}, 0, false},
    {"RendererExportsNothing", {{"gfxd3d.so", PluginFile::ExportsNothing}}, "",
     {"Plug-in gfxd3d.dll not used: it has no GetInterface"}, 0, true},
    {"NoRendererAtAll", {{"gfxd3d.so", PluginFile::ExportsNothing},
                         {"gfxplain.so", PluginFile::NotALibrary}}, "",
     {"The game cannot start: no renderer plug-in could be loaded"}, 1, false},
};
// clang-format on

class Devices : public testing::TestWithParam<DeviceCase>
{
};

TEST_P(Devices, TheGameRunsOnWithWhatItHasAndSaysWhatItLacks)
{
    const DeviceCase& fault = GetParam();
    FaultRun run;
    const std::string notALibrary = run.Run().File("not-a-library.so");
    WriteFileText(notALibrary, NoLibrary);
    std::map<std::string, std::string> replacements;
    for (const PluginFault& plugin : fault.plugins)
        replacements[plugin.file] =
            plugin.is == PluginFile::NotALibrary ? notALibrary : KORVEX_EMPTY_PLUGIN;
    ASSERT_TRUE(run.MakeProgramFolder(replacements));
    const Bytes before = PutPlayerSettings(run);
    const ino_t oldFile = FileIdOf(run.Run().SettingsFile());

    std::vector<std::string> audio;
    if (*fault.audioDriver != '\0')
        audio.push_back(std::string("SDL_AUDIODRIVER=") + fault.audioDriver);
    ASSERT_TRUE(run.Start(Headless(audio)));
    std::vector<std::string> said(fault.said.begin(), fault.said.end());
    if (fault.exitCode == 0)
    {
        said.push_back(ListeningMark);
        ASSERT_TRUE(run.WaitForOutput(said)) << run.Output();
        EXPECT_EQ(run.StopWith(SIGTERM), 0) << run.Output();
    }
    else
    {
        EXPECT_EQ(run.WaitForExit(), fault.exitCode) << run.Output();
        for (const std::string& text : said)
            EXPECT_NE(run.Output().find(text), std::string::npos) << text << " in:\n"
                                                                  << run.Output();
    }

    // Read, and written back as a new file with the same settings; or
    // never touched.
    EXPECT_EQ(ReadFileBytes(run.Run().SettingsFile()), before);
    EXPECT_EQ(FileIdOf(run.Run().SettingsFile()) != oldFile, fault.settingsWritten);
}

INSTANTIATE_TEST_SUITE_P(Faults, Devices, testing::ValuesIn(DeviceCases),
                         [](const testing::TestParamInfo<DeviceCase>& fault)
                         { return std::string(fault.param.name); });
} // namespace
