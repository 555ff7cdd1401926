// With no audio device at all, as under wine without a sound server (ctest
// gives this program no pulseaudio server to reach and nothing in ALSA's
// configuration, so that it holds on any machine): DirectSoundCreate8 fails,
// each sound and music plug-in refuses, saying which call failed, and leaves
// nothing behind, so the program takes its silent device instead.

#include "framework/devices/MusicDevice.h"
#include "framework/devices/SoundDevice.h"
#include "plugins/common/audio/AudioMixer.h"
#include "tests/plugins/PluginTestKit.h"

namespace
{
constexpr const char* Refusal = ": no audio device could be opened: DirectSoundCreate8 failed (0x";

struct Quiet : IAudioSource
{
    void Render(std::int16_t*, int) override { ADD_FAILURE() << "played without a device"; }
};

TEST(NoAudioDevice, TheMixerFindsNone)
{
    Quiet source;
    LogCapture log;
    EXPECT_EQ(CAudioMixer::Join(GetEnvironment(), source, "test"), nullptr);
    EXPECT_TRUE(LoggedPart(log, std::string("test") + Refusal));
    EXPECT_EQ(GetEnvironment()->GetService(ServiceName::AudioMixer), nullptr);
}

TEST(NoAudioDevice, EachPluginRefusesAndSaysWhy)
{
    PluginServices services;
    ASSERT_TRUE(services.LoadProject("<AssetProject></AssetProject>"));
    {
        LoadedPlugin<ISoundDevice> sound("sfxdev.dll");
        ASSERT_NE(sound.Get(), nullptr);
        LogCapture log;
        EXPECT_FALSE(sound->Init(GetEnvironment(), nullptr, 16));
        EXPECT_TRUE(LoggedPart(log, std::string("sfxdev") + Refusal));
        EXPECT_TRUE(sound->Release());
    }
    for (const char* name : {"tunedev", "tuneplay"})
    {
        LoadedPlugin<IMusicDevice> music((std::string(name) + ".dll").c_str());
        ASSERT_NE(music.Get(), nullptr) << name;
        LogCapture log;
        EXPECT_FALSE(music->Init(GetEnvironment(), nullptr)) << name;
        EXPECT_TRUE(LoggedPart(log, name + std::string(Refusal))) << name;
        EXPECT_TRUE(music->Release()) << name;
    }
    EXPECT_EQ(GetEnvironment()->GetService(ServiceName::AudioMixer), nullptr);
}
} // namespace
