// sfxdev and tuneplay, each loaded alone as the program loads it, play on
// SDL's disk audio driver: the tests read the sound back.

#include "tests/plugins/AudioTestKit.h"

#include "framework/devices/MusicDevice.h"
#include "framework/devices/SoundDevice.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>

namespace
{
// Judges the two plug-ins by the samples that reach the recorded output: a test writes small
// generated files, starts playback, waits with WaitForPlayed, releases the device and then
// examines Played. Sounds hold constant values, so a voice or a sum is recognised by its number,
// while music is a tone judged by its loud and quiet stretches. Sounds are reached by the ids of
// assets from a project, music by file path. Both fixtures initialise their device after
// DiskAudioTest is set up and release it before that is torn down.
constexpr int Rate = AudioRate;

class SoundDeviceTest : public DiskAudioTest
{
protected:
    void SetUp() override
    {
        DiskAudioTest::SetUp();
        WriteWav(m_folder.File("low.wav"), Rate, 16, Rate / 4, {1000, 1000});  // 0.25 s
        WriteWav(m_folder.File("high.wav"), Rate, 16, Rate / 2, {2000, 2000}); // 0.5 s
        // Unsigned 8-bit samples are centred on 128, so 192 lies 64 above silence, and 64 * 256
        // gives 16384 in 16 bits.
        WriteWav(m_folder.File("bytes.wav"), 11025, 8, 1000, {128 + 64});      // 8-bit, mono
        WriteWav(m_folder.File("mono.wav"), Rate, 16, Rate / 4, {-1234});      // as the game's
        WriteWav(m_folder.File("half.wav"), Rate / 2, 16, Rate / 8, {500});    // 16-bit, resampled
        // Starts with the right tag, so a check of the first four bytes alone would not reject it.
        std::ofstream(m_folder.File("noise.wav"), std::ios::binary) << "RIFF, but not really";
        ASSERT_TRUE(m_services.LoadProject("<AssetProject><AssetGroup Type=\"Sound\">"
                                           "<Sound Name=\"Low\" File=\"" +
                                           m_folder.File("low.wav") +
                                           "\"/>"
                                           "<Sound Name=\"High\" File=\"" +
                                           m_folder.File("high.wav") +
                                           "\"/>"
                                           "<Sound Name=\"Bytes\" File=\"" +
                                           m_folder.File("bytes.wav") +
                                           "\"/>"
                                           "<Sound Name=\"Mono\" File=\"" +
                                           m_folder.File("mono.wav") +
                                           "\"/>"
                                           "<Sound Name=\"Half\" File=\"" +
                                           m_folder.File("half.wav") +
                                           "\"/>"
                                           "<Sound Name=\"Noise\" File=\"" +
                                           m_folder.File("noise.wav") +
                                           "\"/>"
                                           "<Sound Name=\"Gone\" File=\"sounds\\gone.wav\"/>"
                                           "</AssetGroup></AssetProject>"));
        ASSERT_NE(m_device.Get(), nullptr);
        ASSERT_TRUE(m_device->Init(GetEnvironment(), nullptr, 16));
    }
    void TearDown() override
    {
        // Often the second Release, since tests that read the recording release the device first.
        m_device->Release();
        DiskAudioTest::TearDown();
    }
    // Gives 0 both when nothing was built and when the asset is not a CSoundAsset; PlaySound
    // refuses that id.
    int Id(const char* name)
    {
        auto* sound = dynamic_cast<CSoundAsset*>(m_services.Built(ASSET_SOUND, name));
        return sound != nullptr ? sound->m_soundId : 0;
    }

    LoadedPlugin<ISoundDevice> m_device{"sfxdev.dll"};
};

TEST_F(SoundDeviceTest, SoundsOfAnyWavFormatAreBuiltAndBrokenOnesSkipped)
{
    // A set, so it does not matter which sound got which id; a failed or repeated one would leave
    // fewer than the five expected.
    std::set<int> ids{Id("Low"), Id("High"), Id("Bytes"), Id("Mono"), Id("Half")};
    EXPECT_EQ(ids, (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Id("Noise"), 0);
    EXPECT_EQ(Id("Gone"), 0);
    EXPECT_FALSE(m_device->PlaySound(0, 0));
    EXPECT_FALSE(m_device->PlaySound(99, 0));
    // Released here so that the count below shows the built sounds went with the device.
    m_device->Release();
    EXPECT_EQ(m_services.BuiltCount(), 0);
}

TEST_F(SoundDeviceTest, TwoSoundsAtOnceAddUp)
{
    ASSERT_TRUE(m_device->PlaySound(Id("Low"), 0));
    ASSERT_TRUE(m_device->PlaySound(Id("High"), 0));
    WaitForPlayed(1.0);
    m_device->Release();
    const std::vector<int> played = Played();
    int both = 0, high = 0, low = 0;
    for (int sample : played)
    {
        // The values are chosen so that each sample tells what sounded: 1000 is Low alone, 2000
        // High alone, 3000 both, 0 neither.
        ASSERT_TRUE(sample == 0 || sample == 1000 || sample == 2000 || sample == 3000) << sample;
        both += sample == 3000;
        high += sample == 2000;
        low += sample == 1000;
    }
    // Started within moments of each other, the short one sounds over the
    // long one; each is played whole.
    EXPECT_GT(both, 0);
    // Samples with High in them, alone or in the sum, must come to its full 22050 frames however
    // far apart the two started; likewise 11025 for Low below.
    EXPECT_EQ(both + high, Rate / 2);
    EXPECT_EQ(both + low, Rate / 4);
}

TEST_F(SoundDeviceTest, ALoopPlaysWithoutAGapUntilStoppedAndTheVolumeScalesIt)
{
    EXPECT_EQ(m_device->GetVolume(1), 100);
    ASSERT_TRUE(m_device->SetVolume(50, 1));
    EXPECT_EQ(m_device->GetVolume(1), 50);
    ASSERT_TRUE(m_device->LoopSound(Id("Low")));
    // A second voice would add to the first and give 500 instead of 250.
    ASSERT_TRUE(m_device->LoopSound(Id("Low"))); // still one loop
    WaitForPlayed(0.5);
    ASSERT_TRUE(m_device->StopSound(Id("Low")));
    // The file lags what was played by the driver's write buffer at most.
    const std::size_t stoppedBefore = Played().size() + Rate / 10;
    WaitForPlayed(0.8);
    m_device->Release();

    const std::vector<int> played = Played();
    // Half the volume is a quarter of the signal (the scale is perceptual).
    const auto first = std::find(played.begin(), played.end(), 250);
    ASSERT_NE(first, played.end());
    // base() of the reverse iterator is one past the last 250, so first and last bound the whole
    // loop as a half-open range.
    const auto last = std::find(played.rbegin(), played.rend(), 250).base();
    EXPECT_TRUE(std::all_of(first, last, [](int sample) { return sample == 250; }))
        << "a gap or a second voice in the loop";
    // 0.3 s is longer than the 0.25 s file, so the run must cross the seam at least once.
    EXPECT_GE(last - first, 3 * Rate / 10);
    EXPECT_LE(static_cast<std::size_t>(last - played.begin()), stoppedBefore);
    EXPECT_TRUE(std::all_of(last, played.end(), [](int sample) { return sample == 0; }));

    // A volume above the range is accepted and held at 100 rather than refused.
    EXPECT_TRUE(m_device->SetVolume(150, 1));
    EXPECT_EQ(m_device->GetVolume(1), 100);
}

TEST_F(SoundDeviceTest, EachFormatPlaysAtTheMixingRate)
{
    const struct
    {
        const char* name;
        int value;     // the sample it plays
        int tolerance; // off that by resampling
        double frames; // at 44100 Hz
        const char* what;
    } cases[] = {
        // 1000 frames at 11025 Hz are 4000 at 44100 Hz; 8-bit 192 is 16-bit 16384.
        {"Bytes", 16384, 200, 4000, "8-bit mono at another rate, converted"},
        {"Mono", -1234, 0, Rate / 4, "16-bit mono at the mixing rate, taken as it is"},
        {"Half", 500, 20, Rate / 4, "16-bit mono at half the rate, resampled"},
    };
    // One after another, each done before the next starts.
    double after = 0.0;
    for (const auto& c : cases)
    {
        ASSERT_TRUE(m_device->PlaySound(Id(c.name), 0)) << c.what;
        // Counts from the start of the recording, with 0.2 s of slack per sound: about 0.29, 0.74
        // and 1.19 s.
        after += c.frames / Rate + 0.2;
        WaitForPlayed(after);
    }
    m_device->Release();
    const std::vector<int> played = Played();
    for (const auto& c : cases)
    {
        // The accepted ranges, 16184 to 16584, exactly -1234 and 480 to 520, neither overlap nor
        // include silence, so one recording serves all three cases.
        const long matching =
            std::count_if(played.begin(), played.end(),
                          [&](int sample) { return std::abs(sample - c.value) <= c.tolerance; });
        // A sound that is not resampled must match to the frame; the others may lose or gain up to
        // 100 frames where resampling blurs their ends.
        EXPECT_NEAR(static_cast<double>(matching), c.frames, c.tolerance == 0 ? 0.0 : 100.0)
            << c.what;
    }
}

class MusicDeviceTest : public DiskAudioTest
{
protected:
    void SetUp() override
    {
        DiskAudioTest::SetUp();
        ASSERT_NE(m_device.Get(), nullptr);
        ASSERT_TRUE(m_device->Init(GetEnvironment(), nullptr));
    }
    void TearDown() override
    {
        m_device->Release();
        DiskAudioTest::TearDown();
    }
    // The longest run of near-silence between the first and last loud samples.
    static int LongestQuietRun(const std::vector<int>& played, int threshold, int& loud)
    {
        auto isLoud = [threshold](int sample) { return std::abs(sample) >= threshold; };
        const auto first = std::find_if(played.begin(), played.end(), isLoud);
        const auto last = std::find_if(played.rbegin(), played.rend(), isLoud).base();
        int longest = 0, run = 0;
        loud = 0;
        // Without a loud sample, first is the end and last the beginning, so the comparison must
        // be < and not !=. The result is then 0 with loud at 0, which is why callers check loud as
        // well.
        for (auto it = first; it < last; ++it)
        {
            run = isLoud(*it) ? 0 : run + 1;
            longest = std::max(longest, run);
            loud += isLoud(*it);
        }
        return longest;
    }

    LoadedPlugin<IMusicDevice> m_device{"tuneplay.dll"};
};

TEST_F(MusicDeviceTest, AnOggPieceLoopsWithoutAGap)
{
    // 22050 Hz mono: the device converts it. The path is written with '\'.
    WriteOgg(m_folder.File("tune.ogg"), 22050, 1, 0.25, 441.0);
    std::string path = m_folder.File("tune.ogg");
    // Only the last separator is changed, so the piece opens only if the device accepts a
    // backslash in a path.
    path[path.rfind('/')] = '\\';
    ASSERT_TRUE(m_device->OpenMusic(path));
    ASSERT_TRUE(m_device->SetVolume(100));
    ASSERT_TRUE(m_device->PlayMusic(1));
    // Time for about five passes of the 0.25 s piece, and so for several seams.
    WaitForPlayed(1.3);
    m_device->Release();

    const std::vector<int> played = Played();
    int loud = 0;
    // A 441 Hz tone at half scale is near zero for a sample or two at each
    // crossing; a gap at the seam of the loop would be hundreds.
    EXPECT_LE(LongestQuietRun(played, 2000, loud), 8);
    // Evaluates to 35280 samples; one pass lasts at most 11025 at this rate, so the piece has to
    // repeat to reach it.
    EXPECT_GT(loud, 4 * Rate / 4 * 8 / 10) << "more than four passes of the piece";
}

TEST_F(MusicDeviceTest, OncePlaysThePieceOnceAndNothingThatIsNoOggIsOpened)
{
    WriteOgg(m_folder.File("tune.ogg"), 44100, 2, 0.25, 441.0);
    // Begins with the tag of an Ogg page but holds no valid one.
    std::ofstream(m_folder.File("not.ogg"), std::ios::binary) << "OggS? no";
    {
        LogCapture log;
        EXPECT_FALSE(m_device->PlayMusic(1)) << "nothing is open yet";
        EXPECT_FALSE(m_device->OpenMusic(m_folder.File("not.ogg")));
        EXPECT_FALSE(m_device->OpenMusic(m_folder.File("missing.ogg")));
        // At least one line for each of the three refused calls.
        EXPECT_GE(log.Lines().size(), 3u);
    }
    // Opening a good file must still work after the two failed attempts.
    ASSERT_TRUE(m_device->OpenMusic(m_folder.File("tune.ogg")));
    ASSERT_TRUE(m_device->PlayMusic(0));
    // Long enough for three passes, so an unwanted repeat would be recorded.
    WaitForPlayed(0.8);
    m_device->Release();

    const std::vector<int> played = Played();
    int loud = 0;
    EXPECT_LE(LongestQuietRun(played, 2000, loud), 8);
    // One pass is 11025 samples, of which some 5% are quiet around the zero crossings. The
    // accepted range, about 9371 to 11576, excludes both a cut piece and a second pass.
    EXPECT_NEAR(static_cast<double>(loud), Rate / 4 * 0.95, Rate / 4 * 0.1);
}
} // namespace
