// The shared audio mixer on its own, fed by sources of the test's: one
// device for every source, a source that leaves is never called again, the
// last one closes the device, and a device that goes away is replaced.

#include "plugins/common/audio/AudioMixer.h"
#include "tests/plugins/AudioTestKit.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LogCapture.h"

#include <SDL.h>

#include <atomic>
#include <chrono>

namespace
{
using namespace std::chrono_literals;

// Plays a constant and counts the frames it was asked for.
struct ConstantSource : IAudioSource
{
    explicit ConstantSource(std::int16_t constant = 0) : value(constant) {}
    void Render(std::int16_t* samples, int frames) override
    {
        std::fill_n(samples, frames * AudioFormat::Channels, value);
        rendered += frames;
    }
    // Waits until it has been asked for more than `frames` in all.
    bool RenderedMoreThan(long frames) const
    {
        return WaitUntil([&] { return rendered > frames; }, 10s);
    }

    std::int16_t value;
    std::atomic<long> rendered{0};
};

IService* RegisteredMixer()
{
    return GetEnvironment()->GetService(ServiceName::AudioMixer);
}

// The dummy driver opens one device only, as the plug-ins meet it.
TEST(AudioMixer, EverySourcePlaysOnTheOneDeviceUntilItLeaves)
{
    ConstantSource first, second;
    CAudioMixer* mixer = CAudioMixer::Join(GetEnvironment(), first, "test");
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(RegisteredMixer(), mixer);
    EXPECT_EQ(CAudioMixer::Join(GetEnvironment(), second, "test"), mixer);
    ASSERT_TRUE(first.RenderedMoreThan(0));
    ASSERT_TRUE(second.RenderedMoreThan(0));

    mixer->Leave(first);
    const long left = first.rendered;
    // Several buffers for the one that stays, none for the one that left.
    ASSERT_TRUE(second.RenderedMoreThan(second.rendered + 4 * CAudioMixer::BufferFrames));
    EXPECT_EQ(first.rendered, left);
    EXPECT_EQ(RegisteredMixer(), mixer);

    mixer->Leave(second);
    const long closed = second.rendered;
    EXPECT_EQ(RegisteredMixer(), nullptr);
    // The device is free again: a new mixer opens it.
    ConstantSource next;
    mixer = CAudioMixer::Join(GetEnvironment(), next, "test");
    ASSERT_NE(mixer, nullptr);
    ASSERT_TRUE(next.RenderedMoreThan(4 * CAudioMixer::BufferFrames));
    EXPECT_EQ(second.rendered, closed);
    mixer->Leave(next);
}

// Headphones pulled: the device dies under the player. Here the test closes
// every playing device behind the mixer's back, which SDL reports the same way.
TEST(AudioMixer, ADeviceThatGoesAwayIsReplacedByTheDefaultOne)
{
    ConstantSource source;
    CAudioMixer* mixer = CAudioMixer::Join(GetEnvironment(), source, "test");
    ASSERT_NE(mixer, nullptr);
    ASSERT_TRUE(source.RenderedMoreThan(0));
    for (SDL_AudioDeviceID id = 1; id < 32; ++id)
        if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING)
            SDL_CloseAudioDevice(id);
    EXPECT_TRUE(source.RenderedMoreThan(source.rendered)) << "no new device";
    LogCapture log;
    mixer->Report("test");
    mixer->Report("test");
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{"test: the audio device went away; playing on the default "
                                       "device again"});
    mixer->Leave(source);
}

class AudioMixerSum : public DiskAudioTest
{
};

TEST_F(AudioMixerSum, SourcesAddUpAndTheSumIsClipped)
{
    struct Row
    {
        std::int16_t a, b, heard;
    };
    const Row rows[] = {{1000, 2000, 3000}, {30000, 10000, 32767}, {-30000, -10000, -32768}};
    for (const Row& row : rows)
    {
        // The disk driver starts its file afresh whenever the device opens.
        ConstantSource a(row.a), b(row.b);
        CAudioMixer* mixer = CAudioMixer::Join(GetEnvironment(), a, "test");
        ASSERT_NE(mixer, nullptr);
        ASSERT_EQ(CAudioMixer::Join(GetEnvironment(), b, "test"), mixer);
        WaitForPlayed(0.3);
        mixer->Leave(a);
        mixer->Leave(b);
        const std::vector<int> played = Played();
        // A buffer or two at either end may hold one of them alone: the
        // device runs while they join and leave.
        const auto heard = std::count(played.begin(), played.end(), row.heard);
        EXPECT_GE(heard, static_cast<long>(played.size()) - 4 * CAudioMixer::BufferFrames)
            << row.a << " + " << row.b;
    }
}
} // namespace
