// The sound effects and the music on an audio driver that opens one output
// device only: both plug-ins feed the one mixer, whichever of them starts
// first, and either may be switched (released, its library freed, a new one
// started) while the other plays on.
//
// The effect is a constant 8000 on the left only and the music a 441 Hz tone
// at half scale on both sides, so that each window of 100 frames (one period
// of the tone) tells them apart: the music spreads the right side's values,
// the effect lifts the left above the right.

#include "tests/plugins/AudioTestKit.h"

#include "framework/devices/MusicDevice.h"
#include "framework/devices/SoundDevice.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <optional>

namespace
{
constexpr std::size_t WindowFrames = 100;
constexpr const char* NoDevice = "no audio device could be opened";

// Which windows from `from` on carry the effect and which the music.
struct Heard
{
    std::vector<bool> effect;
    std::vector<bool> music;
};

Heard Listen(const std::vector<std::array<int, 2>>& played, std::size_t from = 0)
{
    Heard heard;
    for (std::size_t start = from; start + WindowFrames <= played.size(); start += WindowFrames)
    {
        std::vector<int> right, lift;
        for (std::size_t i = start; i < start + WindowFrames; ++i)
        {
            right.push_back(played[i][1]);
            lift.push_back(played[i][0] - played[i][1]);
        }
        const auto [low, high] = std::minmax_element(right.begin(), right.end());
        heard.music.push_back(*high - *low > 16000);
        // The median: an effect that begins or ends inside the window counts
        // where it fills most of it.
        std::nth_element(lift.begin(), lift.begin() + WindowFrames / 2, lift.end());
        heard.effect.push_back(lift[WindowFrames / 2] > 4000);
    }
    return heard;
}

int Count(const std::vector<bool>& windows)
{
    return static_cast<int>(std::count(windows.begin(), windows.end(), true));
}

// Windows without the sound between the first and the last that has it.
int Gaps(const std::vector<bool>& windows)
{
    const auto first = std::find(windows.begin(), windows.end(), true);
    const auto last = std::find(windows.rbegin(), windows.rend(), true).base();
    return first < last ? static_cast<int>(std::count(first, last, false)) : 0;
}

constexpr int WindowsIn(double seconds)
{
    return static_cast<int>(seconds * AudioRate / WindowFrames);
}

enum class Plugin
{
    Sound,
    Music,
};

class OneDeviceTest : public DiskAudioTest
{
protected:
    void SetUp() override
    {
        DiskAudioTest::SetUp();
        WriteWav(m_folder.File("effect.wav"), AudioRate, 16, AudioRate / 2, {8000, 0}); // 0.5 s
        WriteOgg(m_folder.File("tune.ogg"), AudioRate, 2, 0.25, 441.0);
        ASSERT_TRUE(m_services.LoadProject("<AssetProject><AssetGroup Type=\"Sound\">"
                                           "<Sound Name=\"Effect\" File=\"" +
                                           m_folder.File("effect.wav") +
                                           "\"/></AssetGroup></AssetProject>"));
    }
    void TearDown() override
    {
        Stop(Plugin::Sound);
        Stop(Plugin::Music);
        DiskAudioTest::TearDown();
    }

    // Loads the plug-in and starts it as the program does; the music starts
    // playing its tune in a loop.
    void Start(Plugin plugin, const char* file)
    {
        if (plugin == Plugin::Sound)
        {
            m_sound.emplace(file);
            ASSERT_NE(m_sound->Get(), nullptr);
            ASSERT_TRUE((*m_sound)->Init(GetEnvironment(), nullptr, 16));
            return;
        }
        m_music.emplace(file);
        ASSERT_NE(m_music->Get(), nullptr);
        ASSERT_TRUE((*m_music)->Init(GetEnvironment(), nullptr));
        ASSERT_TRUE((*m_music)->OpenMusic(m_folder.File("tune.ogg")));
        ASSERT_TRUE((*m_music)->PlayMusic(1));
    }
    // Releases the plug-in and frees its library, as a switch does.
    void Stop(Plugin plugin)
    {
        if (plugin == Plugin::Sound && m_sound)
        {
            (*m_sound)->Release();
            m_sound.reset();
        }
        if (plugin == Plugin::Music && m_music)
        {
            (*m_music)->Release();
            m_music.reset();
        }
    }
    // Plays the effect once, or over and over.
    void PlayEffect(bool loop)
    {
        auto* effect = dynamic_cast<CSoundAsset*>(m_services.Built(ASSET_SOUND, "Effect"));
        ASSERT_NE(effect, nullptr);
        ASSERT_TRUE(loop ? (*m_sound)->LoopSound(effect->m_soundId)
                         : (*m_sound)->PlaySound(effect->m_soundId, 0));
    }

    std::optional<LoadedPlugin<ISoundDevice>> m_sound;
    std::optional<LoadedPlugin<IMusicDevice>> m_music;
};

class BothPlay : public OneDeviceTest, public testing::WithParamInterface<Plugin>
{
};

TEST_P(BothPlay, WhicheverPluginStartsFirst)
{
    const Plugin first = GetParam();
    const Plugin second = first == Plugin::Sound ? Plugin::Music : Plugin::Sound;
    {
        LogCapture log;
        Start(first, first == Plugin::Sound ? "sfxdev.dll" : "tuneplay.dll");
        Start(second, second == Plugin::Sound ? "sfxdev.dll" : "tuneplay.dll");
        for (const std::string& line : log.Lines())
            EXPECT_EQ(line.find(NoDevice), std::string::npos) << line;
    }
    PlayEffect(false);
    WaitForPlayed(1.0);
    Stop(second);
    Stop(first);

    const Heard heard = Listen(PlayedStereo());
    EXPECT_GE(Count(heard.music), WindowsIn(0.9)) << "the music's samples did not reach the output";
    EXPECT_EQ(Gaps(heard.music), 0);
    // Played once, whole, over the music.
    EXPECT_NEAR(Count(heard.effect), WindowsIn(0.5), 2);
    EXPECT_EQ(Gaps(heard.effect), 0);
}

INSTANTIATE_TEST_SUITE_P(OneDevice, BothPlay, testing::Values(Plugin::Sound, Plugin::Music),
                         [](const testing::TestParamInfo<Plugin>& first)
                         { return first.param == Plugin::Sound ? "SoundFirst" : "MusicFirst"; });

// At start-up the game switches from the default music plug-in to the one
// it asks for while the effects are loaded; a player may switch either at
// the console; the program's shutdown releases the effects before the music.
struct SwitchCase
{
    const char* name;
    Plugin first;    // which one opens the device
    Plugin switched; // the other plays on throughout
};

const SwitchCase SwitchCases[] = {
    {"SoundWhileTheSoundHoldsTheDevice", Plugin::Sound, Plugin::Sound},
    {"SoundWhileTheMusicHoldsTheDevice", Plugin::Music, Plugin::Sound},
    {"MusicWhileTheMusicHoldsTheDevice", Plugin::Music, Plugin::Music},
    {"MusicWhileTheSoundHoldsTheDevice", Plugin::Sound, Plugin::Music},
};

class Switching : public OneDeviceTest, public testing::WithParamInterface<SwitchCase>
{
};

TEST_P(Switching, TheOtherPlaysOnAndTheNewOneIsHeard)
{
    const SwitchCase& row = GetParam();
    const Plugin second = row.first == Plugin::Sound ? Plugin::Music : Plugin::Sound;
    Start(row.first, row.first == Plugin::Sound ? "sfxdev.dll" : "tunedev.dll");
    Start(second, second == Plugin::Sound ? "sfxdev.dll" : "tunedev.dll");
    PlayEffect(true);
    WaitForPlayed(0.3);

    Stop(row.switched);
    WaitForPlayed(static_cast<double>(PlayedFrames()) / AudioRate + 0.2);
    Start(row.switched, row.switched == Plugin::Sound ? "sfxdev.dll" : "tuneplay.dll");
    if (row.switched == Plugin::Sound)
        PlayEffect(true);
    const std::size_t restarted = PlayedFrames();
    WaitForPlayed(static_cast<double>(restarted) / AudioRate + 0.4);
    Stop(Plugin::Sound);
    Stop(Plugin::Music);

    const std::vector<std::array<int, 2>> played = PlayedStereo();
    const Heard all = Listen(played);
    const Heard afterRestart = Listen(played, restarted);
    const bool effectKept = row.switched == Plugin::Music;
    const std::vector<bool>& kept = effectKept ? all.effect : all.music;
    const std::vector<bool>& switchedBack = effectKept ? afterRestart.music : afterRestart.effect;
    EXPECT_EQ(Gaps(kept), 0) << "the plug-in that stayed was interrupted";
    EXPECT_GE(Count(kept), WindowsIn(0.8));
    EXPECT_GE(Count(switchedBack), WindowsIn(0.3)) << "the new plug-in is not heard";
}

INSTANTIATE_TEST_SUITE_P(OneDevice, Switching, testing::ValuesIn(SwitchCases),
                         [](const testing::TestParamInfo<SwitchCase>& row)
                         { return std::string(row.param.name); });

// The dummy driver reads back nothing; that both plug-ins start on it is
// what the game's headless runs and the benchmarks rely on.
TEST(OneDummyDevice, TakesTheEffectsAndTheMusic)
{
    PluginServices services;
    LoadedPlugin<ISoundDevice> sound("sfxdev.dll");
    LoadedPlugin<IMusicDevice> music("tunedev.dll");
    ASSERT_NE(sound.Get(), nullptr);
    ASSERT_NE(music.Get(), nullptr);
    LogCapture log;
    EXPECT_TRUE(sound->Init(GetEnvironment(), nullptr, 16));
    EXPECT_TRUE(music->Init(GetEnvironment(), nullptr));
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find(NoDevice), std::string::npos) << line;
    sound->Release();
    music->Release();
}
} // namespace
