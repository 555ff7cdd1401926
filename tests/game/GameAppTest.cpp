// The application: start-up and shut-down with the settings file, the
// window mode the player chose, the title music and the volumes; the frame;
// a game without an input device; the save folder; and the small helpers
// the states share.

#include "assets/AssetLoader.h"
#include "foundation/Paths.h"
#include "game/GSGame.h"
#include "game/GSMenu.h"
#include "game/Random.h"
#include "game/StateParams.h"
#include "game/StepTowards.h"
#include "tests/game/GameHarness.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{
namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

// 50 bytes: the four given bindings, sound and music volume.
Bytes SettingsFile(std::uint32_t left, std::uint32_t right, std::uint32_t jump,
                   std::uint32_t action, std::uint32_t sound, std::uint32_t music)
{
    // Two header bytes and twelve 4-byte words make the 50 bytes. The first word, 44, is the size
    // of what follows it: eleven words of 4 bytes. Adding or removing a word means changing that
    // 44 too.
    Bytes bytes = {0x00, 0xF1};
    auto put = [&](std::uint32_t value)
    {
        // Lowest byte first, whatever the byte order of the machine: 1203 is 0x4B3 and goes out as
        // B3 04 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    };
    // The 4 is followed by four pairs of action index and key, then the two volumes.
    for (std::uint32_t word : {44u, 4u, 0u, left, 1u, right, 2u, jump, 3u, action, sound, music})
        put(word);
    return bytes;
}

// The same four keys stand in the defaults array of the first-run test; a changed default has to
// be changed in both.
const Bytes DefaultFile = SettingsFile(1203, 1205, 1200, 1029, 100, 80);

// Every test starts and ends with neither file in the save folder. A test writes the files it
// needs before it calls InitInstance, and reads them back after OnDestroy.
class GameAppTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // As the application names it, for the paths the test looks at
        // before there is an application.
        SetSaveFolderName("Ozmi Games/Ambrel");
        // An output stream does not create folders, so without this the files the tests write
        // would silently never appear.
        CWinUtils::CreateSubDir(GetAppDataPath(""));
        Clear();
    }
    // Runs after a failed ASSERT as well, so a broken test leaves no file behind for the next one.
    void TearDown() override { Clear(); }

    static fs::path SettingsPath() { return GetAppDataPath("settings.dat"); }
    static fs::path WindowModePath() { return GetAppDataPath("display.cfg"); }

    static void Clear()
    {
        // With an error code, remove does not throw, and a missing file is no error. It removes a
        // symbolic link itself, not its target, which clears the links some tests leave here.
        std::error_code ignored;
        fs::remove(SettingsPath(), ignored);
        fs::remove(WindowModePath(), ignored);
    }

    // A missing file reads as an empty string; a test that must tell the two apart asks
    // fs::exists.
    static std::string ReadWindowMode()
    {
        std::ifstream file(WindowModePath());
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    static void Write(const Bytes& bytes)
    {
        // The stream is a temporary, closed at the end of the statement, so the bytes are in the
        // file before a game is started.
        std::ofstream(SettingsPath(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    static Bytes Read()
    {
        std::ifstream file(SettingsPath(), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
};
} // namespace

TEST_F(GameAppTest, FirstRunStartsOnTheMenuWithTheDefaultsAndWritesFiftyBytesAtExit)
{
    ASSERT_FALSE(fs::exists(SettingsPath()));
    GameHarness game;
    ASSERT_TRUE(game.app.InitInstance());

    EXPECT_EQ(game.TopName(), "GSMenu");
    EXPECT_EQ(game.StackSize(), 1u);
    const int defaults[BindActionCount] = {1203, 1205, 1200, 1029};
    for (int action = 0; action < BindActionCount; ++action)
        EXPECT_EQ(game.Binding(action), defaults[action]);
    const std::string theme = std::string(GetProgramPath("sounds\\TitleTheme.ogg"));
    // The whole list is compared, so the volume has to be set before the music starts, and nothing
    // else may be asked of the player.
    EXPECT_EQ(game.music.Events(),
              (std::vector<std::string>{"open " + theme, "volume 80", "play 1"}));
    EXPECT_EQ(game.sound.GetVolume(1), 100);

    game.app.OnDestroy();
    EXPECT_TRUE(game.app.GetStateStack().IsEmpty());
    EXPECT_EQ(Read(), DefaultFile);
}

TEST_F(GameAppTest, SettingsFromTheFileAreUsedAndTheChosenVolumesWrittenBack)
{
    // Every value differs from its default and from the others, so a mixed-up field would show.
    Write(SettingsFile(1030, 1032, 1057, 1042, 70, 40));
    GameHarness game;
    ASSERT_TRUE(game.app.InitInstance());
    EXPECT_EQ(game.Binding(BIND_JUMP), 1057);
    EXPECT_EQ(game.music.Volume(), 40);
    EXPECT_EQ(game.sound.GetVolume(1), 70);

    // The options, then both volumes one step down: the sound volume chosen
    // there is kept as the music volume is.
    game.PressKey(DIK_O);
    ASSERT_EQ(game.TopName(), "GSOptions");
    // The first down reaches the window mode, the second the sound volume, the third the music
    // volume. Each left takes off 10: 70 becomes 60 and 40 becomes 30.
    for (int key : {DIK_DOWN, DIK_DOWN, DIK_LEFT, DIK_DOWN, DIK_LEFT})
        game.PressKey(key);
    EXPECT_EQ(game.sound.GetVolume(1), 60);
    EXPECT_EQ(game.music.Volume(), 30);

    game.app.OnDestroy();
    EXPECT_EQ(Read(), SettingsFile(1030, 1032, 1057, 1042, 60, 30));
}

TEST_F(GameAppTest, DamagedFileStartsFromTheDefaultsAndIsWrittenWholeAgain)
{
    Bytes damaged = SettingsFile(1030, 1032, 1057, 1042, 70, 40);
    // 30 bytes end after the jump action's index and before its key. The left and right bindings
    // are still whole, yet the defaults are expected for everything: a damaged file is not used in
    // part.
    damaged.resize(30); // the header promises 44 bytes of payload
    Write(damaged);
    GameHarness game;
    ASSERT_TRUE(game.app.InitInstance());
    game.app.OnDestroy();
    EXPECT_EQ(Read(), DefaultFile);
}

TEST_F(GameAppTest, FileThatCannotBeOpenedIsLeftAlone)
{
    // The link points to itself, so opening it fails for any user, even one whom file permissions
    // would not stop.
    fs::create_symlink("settings.dat", SettingsPath());
    // Created before the game, so that warnings given during start-up are caught.
    LogCapture log;
    {
        GameHarness game;
        ASSERT_TRUE(game.app.InitInstance());
        EXPECT_FALSE(game.app.WillSaveSettings());
        EXPECT_EQ(game.Binding(BIND_LEFT), 1203);
        game.app.OnDestroy();
    }
    // Looks at the link itself without following it; a file written in its place would fail here.
    EXPECT_TRUE(fs::is_symlink(SettingsPath()));
    EXPECT_TRUE(log.Contains("[Warning]" + SettingsPath().string() +
                             " cannot be opened; it will not be overwritten at exit"));
}

TEST_F(GameAppTest, TheWindowModeThePlayerChoseIsKeptAcrossARestart)
{
    {
        GameHarness game;
        ASSERT_TRUE(game.app.InitInstance());
        EXPECT_EQ(game.renderer.ToggleCount(), 0);
        // Full screen through the options' first entry.
        game.PressKey(DIK_O);
        game.PressKey(DIK_DOWN);
        game.PressKey(DIK_RETURN);
        ASSERT_TRUE(game.renderer.IsFullscreen());
        game.app.OnDestroy();
    }
    EXPECT_EQ(ReadWindowMode(), "mode=fullscreen\n");
    EXPECT_EQ(Read().size(), 50u);

    {
        GameHarness game;
        ASSERT_TRUE(game.app.InitInstance());
        EXPECT_TRUE(game.renderer.IsFullscreen());
        // The renderer starts in a window, so one toggle brings back the saved mode.
        EXPECT_EQ(game.renderer.ToggleCount(), 1);
        game.PressKey(DIK_O);
        EXPECT_TRUE(game.renderer.HasText("(fullscreen)"));
        // Back to a window the way Alt+Enter does it, behind the game's back.
        game.renderer.ToggleFullscreen();
        game.Frame();
        game.app.OnDestroy();
    }
    // The last choice in the options was full screen, so the mode saved at exit is the one the
    // renderer is in, not the one last picked there.
    EXPECT_EQ(ReadWindowMode(), "mode=window\n");

    GameHarness game;
    ASSERT_TRUE(game.app.InitInstance());
    EXPECT_FALSE(game.renderer.IsFullscreen());
    EXPECT_EQ(game.renderer.ToggleCount(), 0);
    game.app.OnDestroy();
}

TEST_F(GameAppTest, WithoutAChangeNoWindowModeIsWritten)
{
    // The mode korvex.cfg starts the renderer in goes on deciding.
    GameHarness game;
    ASSERT_TRUE(game.app.InitInstance());
    game.PressKey(DIK_O);
    game.PressKey(DIK_DOWN);
    game.PressKey(DIK_RETURN);
    game.PressKey(DIK_RETURN);
    game.app.OnDestroy();
    // Full screen and back again: two toggles prove that both presses worked, and ending in the
    // starting mode leaves nothing to save.
    EXPECT_EQ(game.renderer.ToggleCount(), 2);
    EXPECT_FALSE(fs::exists(WindowModePath()));
}

TEST_F(GameAppTest, ADamagedWindowModeFileStartsAsIfNoneWereThereAndIsMended)
{
    for (const char* damaged : {"mode=full", "fullscreen", "", "mode=fullscreen mode=window"})
    {
        std::ofstream(WindowModePath()) << damaged;
        LogCapture log;
        {
            GameHarness game;
            ASSERT_TRUE(game.app.InitInstance());
            EXPECT_FALSE(game.renderer.IsFullscreen()) << damaged;
            game.app.OnDestroy();
        }
        EXPECT_TRUE(log.Contains("[Warning]" + WindowModePath().string() +
                                 " holds no window mode (\"mode=window\" or "
                                 "\"mode=fullscreen\"); the game starts in the mode korvex.cfg "
                                 "gives, and the file is written anew at exit"))
            << damaged;
        // The mode did not change during this run, yet the file is written: a damaged file is
        // replaced even then.
        EXPECT_EQ(ReadWindowMode(), "mode=window\n") << damaged;
        EXPECT_EQ(Read().size(), 50u);
    }

    // One that cannot be opened is left as it is.
    Clear();
    // create_symlink throws when the path already exists, and the loop's last round left a file
    // there, hence the Clear before it.
    fs::create_symlink("display.cfg", WindowModePath());
    GameHarness game;
    ASSERT_TRUE(game.app.InitInstance());
    // The mode is really changed here. Without a change no file would be written anyway, and the
    // link's survival would prove nothing.
    game.PressKey(DIK_O);
    game.PressKey(DIK_DOWN);
    game.PressKey(DIK_RETURN);
    game.app.OnDestroy();
    EXPECT_TRUE(fs::is_symlink(WindowModePath()));
}

TEST_F(GameAppTest, WithoutAnInputDeviceNothingIsPressedAndNoSettingsAreWritten)
{
    // The option false leaves out the input device.
    GameHarness game(GameHarness::Options{false});
    ASSERT_TRUE(game.app.InitInstance());
    EXPECT_TRUE(game.app.Settings().Bindings().empty());
    game.Frames(3);
    EXPECT_EQ(game.TopName(), "GSMenu");

    // Every state asks the keys every frame.
    for (const char* state : {"GSOptions", "GSGame", "GSGameOver", "GSDone", "GSMenu"})
    {
        game.app.ChangeState(MakeState(state));
        // Thirty frames without a key must also leave each state on top; none may move on by
        // itself in that time.
        game.Frames(30);
        EXPECT_EQ(game.TopName(), state);
    }
    game.app.OnDestroy();
    EXPECT_FALSE(fs::exists(SettingsPath()));
}

TEST_F(GameAppTest, FrameClearsTheScreenBeforeTheStatesDraw)
{
    GameHarness game;
    // Both states draw in the same frame, so the order of the recorded calls shows which lies on
    // top.
    game.Start("GSMenu");
    game.Start("GSGameOver");
    game.Frame();
    const auto& calls = game.renderer.Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], "rect 0,0 640x480");
    EXPECT_EQ(game.renderer.Rects()[0].colour, 0xFF000000u);
    // Bottom to top: the menu's title before the game over screen's text.
    auto title = std::find(calls.begin(), calls.end(), "section Title.1 147,30");
    auto over = std::find(calls.begin(), calls.end(), "text C 320,310 GAME OVER");
    ASSERT_NE(title, calls.end());
    EXPECT_LT(title, over);
}

TEST(GameApp, AssetProjectIsLoadedEvenWhenTheSaveFolderCannotBeMade)
{
    GameHarness game;
    // The entry's name is made up for this test, so finding it later proves that this project was
    // loaded.
    const fs::path project = fs::path(GetProgramPath("GameTestData.assetproject"));
    std::ofstream(project) << "<AssetProject><AssetGroup Type=\"Sound\">"
                              "<Sound Name=\"Only.In.Test\"/></AssetGroup></AssetProject>";
    // No folder can be made beneath a regular file, whatever rights the user has.
    const fs::path blocker = fs::path(testing::TempDir()) / "game-xdg-is-a-file";
    std::ofstream(blocker) << "not a folder";
    // Copied into a string because setenv may invalidate the pointer getenv returned.
    const std::string savedXdg = std::getenv("XDG_DATA_HOME");
    setenv("XDG_DATA_HOME", blocker.c_str(), 1);

    LogCapture log;
    bool opened = game.app.OpenGameData("GameTestData.assetproject", "Ozmi Games/Ambrel");
    // Variable and folder name are put back before the checks, so later tests in this process find
    // their usual save folder.
    setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    SetSaveFolderName("Ozmi Games/Ambrel");

    EXPECT_FALSE(opened);
    EXPECT_NE(GetAssetLoader()->FindEntry(ASSET_SOUND, "Only.In.Test"), nullptr);
    bool reported = false;
    for (const std::string& line : log.Lines())
        reported = reported || line.find("save folder") != std::string::npos;
    EXPECT_TRUE(reported);
    fs::remove(project);
    fs::remove(blocker);
}

TEST(StateParams, IntegersAreKeptAsDecimalText)
{
    GSMenu state;
    // A parameter that was never set reads as 0.
    EXPECT_EQ(GetIntParam(state, "Level"), 0);
    const struct
    {
        int value;
        const char* text;
    } cases[] = {{-5, "-5"}, {0, "0"}, {530, "530"}, {2147483647, "2147483647"}};
    for (const auto& test : cases)
    {
        SetIntParam(state, "Money", test.value);
        EXPECT_EQ(state.GetParam("Money"), test.text);
        EXPECT_EQ(GetIntParam(state, "Money"), test.value);
    }
}

TEST(StepTowards, ReachesTheTargetAndStaysThere)
{
    // The sign of the step gives the direction. An overshoot is cut to the target: 1.8 plus 0.5
    // would be 2.3 and becomes 2.0. A step of 0 counts as reached only when the value is already
    // there.
    const struct
    {
        float value;
        float target;
        float step;
        bool reached;
        float after;
    } cases[] = {
        {1.0f, 2.0f, 0.5f, false, 1.5f},  {1.5f, 2.0f, 0.5f, true, 2.0f},
        {1.8f, 2.0f, 0.5f, true, 2.0f},   {1.0f, 0.0f, -0.25f, false, 0.75f},
        {0.1f, 0.0f, -0.25f, true, 0.0f}, {2.0f, 2.0f, 0.0f, true, 2.0f},
        {1.0f, 2.0f, 0.0f, false, 1.0f},
    };
    for (const auto& test : cases)
    {
        float value = test.value;
        EXPECT_EQ(StepTowards(value, test.target, test.step), test.reached)
            << test.value << " " << test.step;
        EXPECT_FLOAT_EQ(value, test.after) << test.value << " " << test.step;
    }
}

TEST(GameRandom, StaysWithinFifteenBitsAndUsesThemAll)
{
    std::srand(7);
    int highest = 0;
    for (int i = 0; i < 10000; ++i)
    {
        int value = GameRandom();
        // ASSERT stops at the first bad value instead of reporting up to 10000 of them.
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
        highest = std::max(highest, value);
    }
    // A generator using only 14 bits would stop at 16383. With even use of all 15, about one value
    // in twelve lies above 30000, so 10000 draws are plenty.
    EXPECT_GT(highest, 30000);
}
