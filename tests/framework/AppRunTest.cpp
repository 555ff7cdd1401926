// Runs the framework's test program (tests/fixtures/app) headless in a
// temporary program folder holding the test plug-ins chosen by each case,
// and reads the journal the program and the plug-ins write (AppProgram.h).

#include "tests/framework/AppProgram.h"

#include "framework/Version.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// The input plug-in's object has another base in front of IInputDevice, so the
// F3 presses arrive only because the program calls the device through the
// interface-typed pointer the plug-in's GetInterface declares.
TEST(AppRun, CloseRunsTheShutdownSequenceInOrderAndF3WritesNumberedShots)
{
    // F3 goes down in frames 2, 3 and 5, and the close comes later, in frame 8, so all three shots
    // fall within the run.
    ProgramFolder program(AllPlugins());
    ASSERT_EQ(program.Run("KORVEX_TEST_CLOSE_FRAME=8 KORVEX_TEST_F3_FRAMES=2,3,5"), 0);
    std::vector<std::string> journal = program.Journal();

    ASSERT_TRUE(Has(journal, "app Create true windowed"));
    for (int shot = 1; shot <= 3; ++shot)
    {
        // The number counts shots, not frames: frames 2, 3 and 5 give shot1, shot2 and shot3. The
        // journal holds the full path, so the expected line is built from the same folder.
        fs::path file = program.Path() / ("shot" + std::to_string(shot) + ".tga");
        EXPECT_TRUE(Has(journal, "gfxd3d SaveScreenshot " + file.string())) << shot;
        EXPECT_TRUE(fs::exists(file)) << file;
    }
    // Three presses must not leave a fourth file.
    EXPECT_FALSE(fs::exists(program.Path() / "shot4.tga"));

    // States first, then the devices renderer, sound, music, input, each
    // released before its service goes, then the assets, and only then the
    // window.
    const char* const order[] = {"event App.Info.ShuttingDown",
                                 "state Exit",
                                 "gfxd3d ReleaseResources",
                                 "gfxd3d Release",
                                 "removed Renderer",
                                 "sfxdev Release",
                                 "removed Sound",
                                 "tunedev Release",
                                 "removed Music",
                                 "ctrldev Release",
                                 "removed Input",
                                 "removed AssetLoader",
                                 "app OnDestroy",
                                 "app Run 0 accelerated"};
    // Starts at 0 and is compared with "not less than", so the first expected line may also be the
    // first line of the journal.
    std::size_t previous = 0;
    for (const char* line : order)
    {
        std::size_t position = PositionOf(journal, line);
        // PositionOf gives journal.size() for a line that is not there, so a missing line is
        // reported as missing and not as out of order.
        ASSERT_LT(position, journal.size()) << "missing: " << line;
        EXPECT_GE(position, previous) << line << " out of order";
        previous = position;
    }
    // The shutdown sequence runs once although the request stays set.
    for (const char* once : {"state Exit", "event App.Info.ShuttingDown", "app OnDestroy"})
        EXPECT_EQ(std::count(journal.begin(), journal.end(), once), 1) << once;
}

// One way for gfxd3d to be unusable, and whether the program still gets a renderer. Where started
// is true, the renderer expected is gfxplain.
struct RendererCase
{
    const char* name;
    std::map<std::string, std::string> replace; // file in the folder -> fixture ("" removes)
    // Added to the variables every row uses; several would be separated by spaces.
    const char* variables;
    bool started;
    const char* gfxd3dLine; // expected journal line of gfxd3d, or ""
};

// Lets GoogleTest name the row in its messages instead of printing the bytes of the struct.
void PrintTo(const RendererCase& test, std::ostream* out)
{
    *out << test.name;
}

class AppRendererFallback : public testing::TestWithParam<RendererCase>
{
};

// The rows stop gfxd3d at successive stages: no file, no library, no export, a null interface, a
// device that fails to start. Each must lead to gfxplain. The last row spoils gfxplain too and
// expects a refusal to start with a message.
TEST_P(AppRendererFallback, FallsBackToThePlainRendererOrSaysWhyNot)
{
    const RendererCase& test = GetParam();
    ProgramFolder program(AllPluginsBut(test.replace));
    // The exit code is 0 even in the row where no renderer loads, so that failure shows only in
    // the journal and on stderr.
    ASSERT_EQ(program.Run(std::string("KORVEX_TEST_CLOSE_FRAME=3 ") + test.variables), 0);
    std::vector<std::string> journal = program.Journal();

    if (*test.gfxd3dLine != '\0')
    {
        // Shows how far gfxd3d came: the call that returned null was really made, and a device
        // that failed to start was released again.
        EXPECT_TRUE(Has(journal, test.gfxd3dLine));
    }
    if (test.started)
    {
        EXPECT_TRUE(Has(journal, "gfxplain CreateDevice 640 480 16 windowed env"));
        EXPECT_TRUE(Has(journal, "app Run 0 plain"));
        // A fallback that worked is not reported to the user.
        EXPECT_TRUE(program.Stderr().empty()) << program.Stderr();
        // What follows holds only for the row without any renderer.
        return;
    }
    EXPECT_TRUE(Has(journal, "log No Render Device"));
    EXPECT_TRUE(Has(journal, "app Create false windowed"));
    // Creation has failed by then, so the program's own initialisation must not be reached.
    EXPECT_FALSE(Has(journal, "app InitInstance"));
    // No sound, music or input plug-in is loaded without a renderer.
    EXPECT_FALSE(Has(journal, "sfxdev GetInterface"));
    std::string error = program.Stderr();
    EXPECT_NE(error.find("no renderer plug-in could be loaded"), std::string::npos) << error;
    // The message uses the .dll names on each system, although the files in the folder carry the
    // system's own suffix.
    EXPECT_NE(error.find("gfxd3d.dll"), std::string::npos) << error;
    EXPECT_NE(error.find("gfxplain.dll"), std::string::npos) << error;
    // Exactly one line break: both file names stand in a single message line.
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, AppRendererFallback,
    testing::Values(
        // name, files replaced; then the variables, whether it started, gfxd3d's line
        RendererCase{"Missing",           {{"gfxd3d", ""}},
                     "",                                     true,  ""},
        RendererCase{"NoGetInterface",    {{"gfxd3d", "noexport"}},
                     "",                                     true,  ""},
        RendererCase{"NotALibrary",       {{"gfxd3d", "notlibrary"}},
                     "",                                     true,  ""},
        RendererCase{"GetInterfaceNull",  {},
                     "KORVEX_TEST_FAIL=gfxd3d.GetInterface", true,  "gfxd3d GetInterface"},
        RendererCase{"CreateDeviceFails", {},
                     "KORVEX_TEST_FAIL=gfxd3d.CreateDevice", true,  "gfxd3d Release"},
        RendererCase{"NoneAtAll",         {{"gfxd3d", ""}, {"gfxplain", "notlibrary"}},
                     "",                                     false, ""}),
    [](const testing::TestParamInfo<RendererCase>& item) { return std::string(item.param.name); });
// clang-format on

TEST(AppRun, ToggleAccelerationWhileTheAcceleratedRendererFailsKeepsThePlainOne)
{
    ProgramFolder program(AllPlugins());
    // The failure is set for the whole run, so gfxd3d fails at the start and again when frame 2
    // asks for it.
    ASSERT_EQ(program.Run("KORVEX_TEST_CLOSE_FRAME=6 KORVEX_TEST_TOGGLE_FRAME=2 "
                          "KORVEX_TEST_FAIL=gfxd3d.CreateDevice"),
              0);
    std::vector<std::string> journal = program.Journal();
    // Counts whole lines, so a CreateDevice call with another size, depth or mode would not be
    // included.
    auto count = [&](const std::string& line)
    { return std::count(journal.begin(), journal.end(), line); };
    // Once at start, once for the toggle; the plain renderer takes over both times.
    EXPECT_EQ(count("gfxd3d CreateDevice 640 480 16 windowed env"), 2);
    EXPECT_EQ(count("gfxplain CreateDevice 640 480 16 windowed env"), 2);
    // The run still ends on the plain renderer after the failed toggle.
    EXPECT_TRUE(Has(journal, "app Run 0 plain"));
}

// The mode comes from the renderer that ran, never from one that failed to start.
TEST(AppRun, FullScreenSurvivesAnAcceleratedRendererThatFailsToStart)
{
    ProgramFolder program(AllPlugins());
    // This setting makes the program start in full screen; the rest of the configuration stays at
    // its defaults.
    program.Write("korvex.cfg", "<KorvexConfig><2dRenderer/></KorvexConfig>");
    ASSERT_EQ(program.Run("KORVEX_TEST_CLOSE_FRAME=2 KORVEX_TEST_FAIL=gfxd3d.CreateDevice"), 0);
    std::vector<std::string> journal = program.Journal();
    // Both renderers must be asked for full screen. If the mode were read back from the failed
    // gfxd3d, gfxplain could be asked for a window instead.
    EXPECT_TRUE(Has(journal, "gfxd3d CreateDevice 640 480 16 fullscreen env"));
    EXPECT_TRUE(Has(journal, "gfxplain CreateDevice 640 480 16 fullscreen env"));
    EXPECT_TRUE(Has(journal, "app Create true fullscreen"));
}

// The close comes four frames after Alt+Left, which leaves the loop frames to run with no renderer
// at all.
TEST(AppRun, AltLeftDropsTheRendererAndTheLoopGoesOnWithoutIt)
{
    ProgramFolder program(AllPlugins());
    ASSERT_EQ(program.Run("KORVEX_TEST_CLOSE_FRAME=6 KORVEX_TEST_ALTLEFT_FRAME=2"), 0);
    std::vector<std::string> journal = program.Journal();
    std::size_t release = PositionOf(journal, "gfxd3d Release");
    // Without this check a missing release would stand at journal.size() and let the comparison
    // below pass.
    ASSERT_LT(release, journal.size());
    // Switching takes the service away before the device goes.
    EXPECT_LT(PositionOf(journal, "removed Renderer"), release);
    // The frame without a renderer must come after the release. The next comparison also proves
    // that the line exists, since a missing one would stand at journal.size() and could not
    // precede anything.
    EXPECT_LT(release, PositionOf(journal, "app frame without renderer"));
    EXPECT_LT(PositionOf(journal, "app frame without renderer"), PositionOf(journal, "state Exit"));
    // Released once, by Alt+Left; the shutdown finds no renderer left.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "gfxd3d ReleaseResources"), 0);
    EXPECT_TRUE(Has(journal, "app Run 0 accelerated"));
}

// A configuration text with the journal lines it must and must not lead to; their order is not
// checked.
struct ConfigCase
{
    const char* name;
    const char* config;
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

void PrintTo(const ConfigCase& test, std::ostream* out)
{
    *out << test.name;
}

class AppEngineConfig : public testing::TestWithParam<ConfigCase>
{
};

// All plug-ins are in the folder in every row, so any difference comes from the configuration text
// alone.
TEST_P(AppEngineConfig, ChoosesWindowModeAndPlugins)
{
    const ConfigCase& test = GetParam();
    ProgramFolder program(AllPlugins());
    program.Write("korvex.cfg", test.config);
    ASSERT_EQ(program.Run("KORVEX_TEST_CLOSE_FRAME=2"), 0);
    std::vector<std::string> journal = program.Journal();
    for (const std::string& line : test.present)
        EXPECT_TRUE(Has(journal, line)) << "missing: " << line;
    for (const std::string& line : test.absent)
        EXPECT_FALSE(Has(journal, line)) << "unexpected: " << line;
}

// The configured library is tried before the renderer is loaded, and the default sound plug-in
// starts only after it. Sound thus gets a second attempt, unlike music in the MissingMusicLibrary
// row, where silence is accepted.
TEST(AppRun, MissingSoundLibraryFromTheConfigurationGivesWayToTheDefault)
{
    ProgramFolder program(AllPlugins());
    program.Write("korvex.cfg", "<KorvexConfig><Sound>nosuchsound</Sound></KorvexConfig>");
    ASSERT_EQ(program.Run("KORVEX_TEST_CLOSE_FRAME=2"), 0);
    std::vector<std::string> journal = program.Journal();
    // Only the start of the line is compared, because the reason after the colon is not fixed
    // here.
    std::size_t failed = PositionOfPrefix(journal, "log Plug-in nosuchsound.dll not loaded: ");
    ASSERT_LT(failed, journal.size());
    EXPECT_LT(failed, PositionOf(journal, "gfxd3d GetInterface"));
    EXPECT_LT(PositionOf(journal, "gfxd3d GetInterface"), PositionOf(journal, "sfxdev Init 16"));
    // A release shows that the default plug-in really was in use until the end.
    EXPECT_TRUE(Has(journal, "sfxdev Release"));
}

// The name sfxdev.wav still loads sfxdev, so the extension given does not count. The name
// ../tuneplay is logged and ignored, and the default sound starts in its place. The unreadable
// text still gives a windowed start. The lambda turns each row's name into the test's name, so
// names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppEngineConfig,
    testing::Values(
        ConfigCase{"FullScreen",
                   "<KorvexConfig><2dRenderer/></KorvexConfig>",
                   {"gfxd3d CreateDevice 640 480 16 fullscreen env", "app Create true fullscreen"},
                   {}},
        ConfigCase{"NamedPlugins",
                   "<KorvexConfig><Sound>sfxdev.wav</Sound><Music>tuneplay</Music></KorvexConfig>",
                   {"sfxdev Init 16", "tuneplay Init"},
                   {"tunedev GetInterface"}},
        // The silent music device counts: no default music plug-in is tried.
        ConfigCase{"MissingMusicLibrary",
                   "<KorvexConfig><Music>nosuchmusic</Music></KorvexConfig>",
                   {"sfxdev Init 16"},
                   {"tunedev GetInterface", "tuneplay GetInterface"}},
        ConfigCase{"NameLeavingTheFolder",
                   "<KorvexConfig><Sound>../tuneplay</Sound></KorvexConfig>",
                   {"log korvex.cfg: Sound names a plug-in outside the program folder "
                    "(../tuneplay), ignored",
                    "sfxdev Init 16"},
                   {"tuneplay Init"}},
        ConfigCase{"Garbage", "\x01\xff<<<KorvexConfig", {"app Create true windowed"}, {}}),
    [](const testing::TestParamInfo<ConfigCase>& item) { return std::string(item.param.name); });

// One failing sound or music plug-in, with the switches, messages and devices that must follow
// from it.
struct FallbackCase
{
    const char* name;
    std::map<std::string, std::string> replace; // file in the folder -> fixture ("" removes)
    const char* config;                         // korvex.cfg, or "" for none
    const char* variables;
    const char* kind;                  // "Sound" or "Music"
    // A switch with no name appears as "SwitchMusic " with its trailing space, which the
    // comparison needs.
    std::vector<std::string> switches; // the console history's Switch<kind> lines, in order
    int changedMessages;               // MSG_SOUND_CHANGED or MSG_MUSIC_CHANGED dispatched
    const char* devices;               // what GetSoundDevice and GetMusicDevice answer
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

void PrintTo(const FallbackCase& test, std::ostream* out)
{
    *out << test.name;
}

class AppDeviceFallback : public testing::TestWithParam<FallbackCase>
{
};

// When a music library loads but hands out no device, the other music plug-in is tried: two named
// switches and two messages. When the library is missing or its Init fails, the switch falls back
// through one with no name: two console lines but one message, and tuneplay is not touched. Sound
// has no second plug-in here, so without a device it makes a single switch.
TEST_P(AppDeviceFallback, SilenceStandsInOnlyForALibraryThatIsNotThere)
{
    const FallbackCase& test = GetParam();
    ProgramFolder program(AllPluginsBut(test.replace));
    // An empty text means that no korvex.cfg is written at all, which is not the same as writing
    // an empty one.
    if (*test.config != '\0')
        program.Write("korvex.cfg", test.config);
    ASSERT_EQ(program.Run(std::string("KORVEX_TEST_CLOSE_FRAME=2 ") + test.variables), 0);
    std::vector<std::string> journal = program.Journal();

    // Includes the space after the kind, so only complete command names match.
    const std::string switchLine = std::string("console Switch") + test.kind + " ";
    std::vector<std::string> switches;
    // Keeps the lines of the row's kind and strips the journal's own prefix: "console SwitchMusic
    // tunedev.dll" becomes "SwitchMusic tunedev.dll".
    for (const std::string& line : journal)
        if (line.rfind(switchLine, 0) == 0)
            switches.push_back(line.substr(std::strlen("console ")));
    // Compares the complete list, so an additional, missing or reordered switch fails.
    EXPECT_EQ(switches, test.switches);

    // The journal writes message types as numbers, 2 for the sound change and 9 for the music
    // change. Renumbering those messages means changing this line too.
    const std::string changed =
        std::string("message ") + (std::strcmp(test.kind, "Sound") == 0 ? "2" : "9");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), changed), test.changedMessages);
    // This line tells what game code gets from the two getters, which is a silent device even
    // where the switch itself left none.
    EXPECT_TRUE(Has(journal, std::string("app ") + test.devices));
    for (const std::string& line : test.present)
        EXPECT_TRUE(Has(journal, line)) << "missing: " << line;
    for (const std::string& line : test.absent)
        EXPECT_FALSE(Has(journal, line)) << "unexpected: " << line;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, AppDeviceFallback,
    testing::Values(
        FallbackCase{"MusicLibraryWithoutDevice", {}, "", "KORVEX_TEST_FAIL=tunedev.GetInterface",
                     "Music", {"SwitchMusic tunedev.dll", "SwitchMusic tuneplay.dll"}, 2,
                     "sound plug-in, music plug-in", {"tuneplay Init"}, {"tunedev Init"}},
        FallbackCase{"NoMusicLibraryHandsOutADevice", {}, "",
                     "KORVEX_TEST_FAIL=tunedev.GetInterface,tuneplay.GetInterface",
                     "Music", {"SwitchMusic tunedev.dll", "SwitchMusic tuneplay.dll"}, 2,
                     "sound plug-in, music silent", {}, {"tunedev Init", "tuneplay Init"}},
        FallbackCase{"ConfiguredMusicWithoutDevice", {},
                     "<KorvexConfig><Music>tuneplay</Music></KorvexConfig>",
                     "KORVEX_TEST_FAIL=tuneplay.GetInterface",
                     "Music", {"SwitchMusic tuneplay.dll", "SwitchMusic tunedev.dll"}, 2,
                     "sound plug-in, music plug-in", {"tunedev Init"}, {}},
        FallbackCase{"MissingMusicLibrary", {{"tunedev", ""}}, "", "",
                     "Music", {"SwitchMusic tunedev.dll", "SwitchMusic "}, 1,
                     "sound plug-in, music silent", {}, {"tuneplay GetInterface"}},
        FallbackCase{"MusicInitFails", {}, "", "KORVEX_TEST_FAIL=tunedev.Init",
                     "Music", {"SwitchMusic tunedev.dll", "SwitchMusic "}, 1,
                     "sound plug-in, music silent", {"tunedev Release"}, {"tuneplay GetInterface"}},
        FallbackCase{"SoundLibraryWithoutDevice", {}, "", "KORVEX_TEST_FAIL=sfxdev.GetInterface",
                     "Sound", {"SwitchSound sfxdev.dll"}, 1,
                     "sound silent, music plug-in", {}, {"sfxdev Init 16"}},
        FallbackCase{"NotASoundLibrary", {{"sfxdev", "notlibrary"}}, "", "",
                     "Sound", {"SwitchSound sfxdev.dll", "SwitchSound "}, 1,
                     "sound silent, music plug-in", {}, {}}),
    [](const testing::TestParamInfo<FallbackCase>& item) { return std::string(item.param.name); });
// clang-format on
