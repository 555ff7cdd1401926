// Sound and music through DirectSound under wine, played into a null sink of
// the test's own (with-null-sink) and recorded from its monitor: the effects
// and the music sound together as the mixer adds them up, sample for sample,
// and either plug-in plays on while the other is released and its library
// freed, also the one whose Init opened the device.
//
// The music is the game's title theme, decoded here as the music device
// decodes it, and heard on the right alone: the effect is a constant on the
// left. Where a device was late (a loaded machine: ctest runs these tests
// alone), the recording goes on from later in the piece or holds a moment of
// something else; a few such gaps are allowed.

#include "framework/devices/MusicDevice.h"
#include "framework/devices/SoundDevice.h"
#include "plugins/common/audio/AudioSource.h"
#include "plugins/common/audio/OggVorbisStream.h"
#include "tests/plugins/PluginTestKit.h"
#include "tests/plugins/win32/audio/MonitorRecording.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <optional>

namespace
{
using Frames = std::vector<std::array<int, 2>>;

constexpr std::size_t Rate = AudioFormat::Rate;
constexpr int Effect = 2000; // on the left, nothing on the right
constexpr std::size_t Block = 256;

std::string TitleTheme()
{
    return std::string(KORVEX_PROGRAM_DIR) + "/sounds/TitleTheme.ogg";
}

// The title theme's first seconds as the music device plays them at full
// volume.
Frames Decoded(double seconds)
{
    COggVorbisStream stream;
    std::string error;
    EXPECT_TRUE(stream.OpenFile(TitleTheme(), error)) << error;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * Rate) * 2);
    samples.resize(2 * static_cast<std::size_t>(
                           stream.Read(samples.data(), static_cast<int>(samples.size() / 2))));
    Frames frames;
    for (std::size_t i = 0; i < samples.size(); i += 2)
        frames.push_back({samples[i], samples[i + 1]});
    return frames;
}

// Where the music was heard: for each block of the recording from the first
// that holds it on, the frame of the piece it holds, or none.
struct Heard
{
    std::size_t first = 0; // the recording's frame where the blocks begin
    std::vector<std::optional<std::size_t>> blocks;
    int gaps = 0; // places where the recording goes on from elsewhere

    std::size_t Matched() const
    {
        return static_cast<std::size_t>(
            std::count_if(blocks.begin(), blocks.end(), [](auto at) { return at.has_value(); }));
    }
};

bool RightMatches(const Frames& recorded, std::size_t at, const Frames& piece, std::size_t from)
{
    if (from + Block > piece.size() || at + Block > recorded.size())
        return false;
    for (std::size_t i = 0; i < Block; ++i)
        if (recorded[at + i][1] != piece[from + i][1])
            return false;
    return true;
}

// Where in the piece the recording's block at `at` lies, if anywhere.
std::optional<std::size_t> Find(const Frames& recorded, std::size_t at, const Frames& piece,
                                std::size_t from, std::size_t to)
{
    for (std::size_t frame = from; frame < to; ++frame)
        if (RightMatches(recorded, at, piece, frame))
            return frame;
    return std::nullopt;
}

// Follows the piece through recorded[0, until) by its right channel, from
// the first block that is not silent.
Heard Follow(const Frames& recorded, std::size_t until, const Frames& piece)
{
    Heard heard;
    while (heard.first + Block <= until && std::abs(recorded[heard.first][1]) < 100)
        ++heard.first;
    const std::optional<std::size_t> start = Find(recorded, heard.first, piece, 0, piece.size());
    if (!start)
        return heard;
    std::size_t next = *start;
    for (std::size_t at = heard.first; at + Block <= until; at += Block)
    {
        std::optional<std::size_t> found = next;
        if (!RightMatches(recorded, at, piece, next))
        {
            // Late: the piece goes on from somewhere within a second after.
            found = Find(recorded, at, piece, next + 1, next + Rate);
            heard.gaps += found.has_value();
        }
        heard.blocks.push_back(found);
        if (found)
            next = *found + Block;
    }
    return heard;
}

// In the blocks where the music was heard, the frames whose left has `lift`
// (the effect at its volume) over the music, and those whose left has neither
// that nor the music alone.
struct Lift
{
    std::size_t lifted = 0;
    std::size_t other = 0;
};

Lift Lifted(const Frames& recorded, const Heard& heard, const Frames& piece, int lift)
{
    Lift found;
    for (std::size_t b = 0; b < heard.blocks.size(); ++b)
        for (std::size_t i = 0; heard.blocks[b] && i < Block; ++i)
        {
            const int music = piece[*heard.blocks[b] + i][0];
            const int left = recorded[heard.first + b * Block + i][0];
            // The sum is clipped to 16 bits.
            const int sum = std::clamp(music + lift, -32768, 32767);
            found.lifted += left == sum && left != music;
            found.other += left != sum && left != music;
        }
    return found;
}

class NullSink : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_recording.Started()) << "no capture device: is pulseaudio there?";
        // The recording runs only once its first frames come, a moment after
        // it was started.
        ASSERT_TRUE(m_recording.WaitForFrames(Rate / 10)) << "the recording did not start";
        WriteEffect();
        ASSERT_TRUE(m_services.LoadProject(
            "<AssetProject><AssetGroup Type=\"Sound\"><Sound Name=\"Effect\" File=\"" +
            m_folder.File("effect.wav") + "\"/></AssetGroup></AssetProject>"));
    }

    // Half a second of the constant on the left, at the mixing rate.
    void WriteEffect()
    {
        std::string data;
        for (std::size_t i = 0; i < Rate / 2; ++i)
            data += std::string{static_cast<char>(Effect & 0xFF), static_cast<char>(Effect >> 8),
                                '\0', '\0'};
        auto le = [](std::uint32_t value)
        {
            return std::string{static_cast<char>(value), static_cast<char>(value >> 8),
                               static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
        };
        const std::string format = std::string("\x01\x00\x02\x00", 4) + le(Rate) + le(Rate * 4) +
                                   std::string("\x04\x00\x10\x00", 4);
        m_folder.Write("effect.wav", "RIFF" + le(static_cast<std::uint32_t>(36 + data.size())) +
                                         "WAVEfmt " + le(16) + format + "data" +
                                         le(static_cast<std::uint32_t>(data.size())) + data);
    }

    void StartSound()
    {
        m_sound.emplace("sfxdev.dll");
        ASSERT_NE(m_sound->Get(), nullptr);
        ASSERT_TRUE((*m_sound)->Init(GetEnvironment(), nullptr, 16));
    }
    void StartMusic()
    {
        m_music.emplace("tuneplay.dll");
        ASSERT_NE(m_music->Get(), nullptr);
        ASSERT_TRUE((*m_music)->Init(GetEnvironment(), nullptr));
        ASSERT_TRUE((*m_music)->OpenMusic(TitleTheme()));
        ASSERT_TRUE((*m_music)->SetVolume(100));
        ASSERT_TRUE((*m_music)->PlayMusic(1));
    }
    // Releases the plug-in and frees its library, as a switch does.
    template <class Device> void Free(std::optional<LoadedPlugin<Device>>& plugin)
    {
        if (!plugin)
            return;
        (*plugin)->Release();
        plugin.reset();
    }
    int EffectId()
    {
        auto* effect = dynamic_cast<CSoundAsset*>(m_services.Built(ASSET_SOUND, "Effect"));
        return effect != nullptr ? effect->m_soundId : 0;
    }
    // Waits until the recording holds this much more; how much it holds.
    std::size_t Listen(double seconds)
    {
        const std::size_t until =
            m_recording.Frames().size() + static_cast<std::size_t>(seconds * Rate);
        EXPECT_TRUE(m_recording.WaitForFrames(until)) << "the recording stalled";
        return m_recording.Frames().size();
    }

    // Follows the piece through the recording's first `until` frames: a
    // second at least, in order, with a few gaps at most.
    Heard ExpectMusicHeard(std::size_t until, const Frames& piece)
    {
        const Heard heard = Follow(m_recording.Frames(), until, piece);
        EXPECT_GE(heard.blocks.size() * Block, Rate) << "the music was not heard";
        EXPECT_GE(heard.Matched(), heard.blocks.size() * 9 / 10) << heard.gaps << " gaps";
        EXPECT_LE(heard.gaps, 3);
        return heard;
    }

    void TearDown() override
    {
        Free(m_sound);
        Free(m_music);
    }

    MonitorRecording m_recording;
    TempFolder m_folder;
    PluginServices m_services;
    std::optional<LoadedPlugin<ISoundDevice>> m_sound;
    std::optional<LoadedPlugin<IMusicDevice>> m_music;
};

TEST_F(NullSink, TheEffectsAndTheMusicSoundTogetherAsTheMixerAddsThemUp)
{
    StartSound();
    StartMusic();
    ASSERT_TRUE((*m_sound)->PlaySound(EffectId(), 0));
    const std::size_t playing = Listen(1.5);
    Free(m_music);
    Free(m_sound);
    m_recording.Stop();

    const Frames piece = Decoded(3.0);
    const Heard heard = ExpectMusicHeard(playing, piece);
    // Played once, whole, over the music (less what a gap took).
    const Lift lift = Lifted(m_recording.Frames(), heard, piece, Effect);
    EXPECT_GE(lift.lifted, Rate / 2 * 85 / 100);
    EXPECT_LE(lift.lifted, Rate / 2);
    EXPECT_EQ(lift.other, 0u);
}

TEST_F(NullSink, EitherPluginPlaysOnWhileTheOtherIsReleasedAndFreed)
{
    // sfxdev opens the device, and goes while the music plays on; it comes
    // back and loops its effect at half the volume, a quarter of the signal.
    StartSound();
    StartMusic();
    Listen(0.4);
    Free(m_sound);
    Listen(0.4);
    StartSound();
    ASSERT_TRUE((*m_sound)->SetVolume(50, 1));
    ASSERT_TRUE((*m_sound)->LoopSound(EffectId()));
    const std::size_t withMusic = Listen(0.6);
    // Then the music goes and the loop plays on alone.
    Free(m_music);
    const std::size_t alone = Listen(0.6);
    Free(m_sound);
    m_recording.Stop();

    const Frames piece = Decoded(4.0);
    const Heard heard = ExpectMusicHeard(withMusic, piece);
    const Frames& recorded = m_recording.Frames();
    const Lift lift = Lifted(recorded, heard, piece, Effect / 4);
    EXPECT_GE(lift.lifted, Rate / 4);
    EXPECT_EQ(lift.other, 0u);

    // Alone, the loop is heard as it is, without a gap, until it is freed:
    // the longest run of it after the music went.
    std::size_t longest = 0, run = 0, lastOfIt = 0;
    for (std::size_t i = withMusic; i < recorded.size(); ++i)
    {
        const bool effectAlone = recorded[i][0] == Effect / 4 && recorded[i][1] == 0;
        run = effectAlone ? run + 1 : 0;
        longest = std::max(longest, run);
        lastOfIt = effectAlone ? i : lastOfIt;
    }
    EXPECT_GE(longest, Rate * 4 / 10) << "the loop was not heard alone, or with gaps";
    EXPECT_GE(lastOfIt + 2000, alone) << "the loop stopped before it was freed";
}
} // namespace
