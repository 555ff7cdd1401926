// Recorded sessions the program cannot use, and recordings ended the hard
// way. A damaged, cut-short, foreign or newer file, a switch given wrong, a
// recording that cannot be made: the program ends before its window opens,
// with a sentence on stderr and exit status 2. A recording ended by SIGTERM,
// by SIGKILL or by a disk that fills holds every pass it wrote: it replays
// to its end, exit status 0.

#include "framework/recording/Session.h"
#include "tests/faults/FaultRun.h"
#include "tests/support/SessionFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <regex>

namespace
{
std::vector<std::string> ReplayFast(const std::string& file)
{
    return {"--replay", file, "--replay-speed", "0"};
}

// What the program said and did when it refused to start.
void ExpectRefused(FaultRun& run, const std::string& said)
{
    EXPECT_EQ(run.WaitForExit(), CSession::FileUnusable) << run.Output();
    EXPECT_NE(run.Output().find("ambrel: "), std::string::npos) << run.Output();
    EXPECT_NE(run.Output().find(said), std::string::npos) << run.Output();
    // It never got as far as its plug-ins.
    EXPECT_EQ(run.Output().find(ListeningMark), std::string::npos) << run.Output();
}

class DamagedRecording : public testing::TestWithParam<DamagedSession>
{
};

TEST_P(DamagedRecording, IsRefusedBeforeTheWindowOpensWithExitStatusTwo)
{
    FaultRun run;
    const std::string file = run.File("bug.session");
    WriteFileBytes(file, GetParam().bytes);
    ASSERT_TRUE(run.Start(Headless(), ReplayFast(file)));
    ExpectRefused(run, GetParam().said);
    EXPECT_NE(run.Output().find("ambrel: " + file + " "), std::string::npos) << run.Output();
}

INSTANTIATE_TEST_SUITE_P(Faults, DamagedRecording, testing::ValuesIn(DamagedSessions()),
                         [](const testing::TestParamInfo<DamagedSession>& damaged)
                         { return std::string(damaged.param.name); });

struct SwitchCase
{
    const char* name;
    // "FOLDER" stands for a folder of the run's own.
    std::vector<std::string> arguments;
    const char* said;
};

// clang-format off
const SwitchCase SwitchCases[] = {
    {"SpeedInWords",   {"--replay", "FOLDER/a.session", "--replay-speed", "fast"},
                       "--replay-speed takes a number from 0"},
    {"UntilNoStep",    {"--replay", "FOLDER/a.session", "--replay-until", "soon"},
                       "--replay-until takes a step"},
    {"FileMissing",    {"--record"}, "--record needs a value after it"},
    {"ReplayMissing",  {"--replay", "FOLDER/none.session"},
                       "FOLDER/none.session cannot be read: there is no such file"},
    {"RecordNowhere",  {"--record", "FOLDER/no/such/folder.session"},
                       "FOLDER/no/such/folder.session cannot be written: its folder is not there"},
    {"ReplayAFolder",  {"--replay", "FOLDER"}, "FOLDER cannot be read"},
    {"Both",           {"--record", "FOLDER/a", "--replay", "FOLDER/b"}, "do not go together"},
};
// clang-format on

std::string InFolder(std::string text, const std::string& folder)
{
    return std::regex_replace(text, std::regex("FOLDER"), folder);
}

class SessionSwitch : public testing::TestWithParam<SwitchCase>
{
};

TEST_P(SessionSwitch, GivenWrongEndsTheProgramBeforeItsWindowOpens)
{
    FaultRun run;
    const std::string folder = run.File("own");
    std::filesystem::create_directories(folder);
    std::vector<std::string> arguments;
    for (const std::string& argument : GetParam().arguments)
        arguments.push_back(InFolder(argument, folder));
    ASSERT_TRUE(run.Start(Headless(), arguments));
    ExpectRefused(run, InFolder(GetParam().said, folder));
}

INSTANTIATE_TEST_SUITE_P(Faults, SessionSwitch, testing::ValuesIn(SwitchCases),
                         [](const testing::TestParamInfo<SwitchCase>& given)
                         { return std::string(given.param.name); });

// A day's recording made with the key script plug-in, ended as the test
// says; then replayed by another run. Returns what the replay said.
std::string RecordEndAndReplay(const std::string& file, const std::function<void(FaultRun&)>& end)
{
#if !defined(KORVEX_SCRIPTED_CTRLDEV)
    (void)file;
    (void)end;
    return {};
#else
    FaultRun recording;
    EXPECT_TRUE(recording.MakeProgramFolder({{"ctrldev.so", KORVEX_SCRIPTED_CTRLDEV}}));
    const std::string script = recording.File("day.keys");
    WriteFileText(script, IntoADayKeys);
    EXPECT_TRUE(recording.Start(Headless({"KORVEX_KEY_SCRIPT=" + script}), {"--record", file}));
    EXPECT_TRUE(recording.WaitForOutput({"scripted keys: in the day", ListeningMark}))
        << recording.Output();
    end(recording);

    FaultRun replay;
    EXPECT_TRUE(replay.Start(Headless(), ReplayFast(file)));
    EXPECT_EQ(replay.WaitForExit(), CSession::Matched) << replay.Output();
    return replay.Output();
#endif
}

// The passes and the step the replay says the recording holds.
std::pair<int, int> PassesAndSteps(const std::string& said)
{
    std::smatch match;
    if (!std::regex_search(said, match, std::regex("(\\d+) passes, checked up to step (\\d+)")))
        return {0, 0};
    return {std::stoi(match[1]), std::stoi(match[2])};
}

struct EndCase
{
    const char* name;
    int signal;
    int status;
    // The replay's word on how the recording ended, if any.
    const char* said;
};

// clang-format off
const EndCase EndCases[] = {
    {"Sigterm", SIGTERM, 0,       ""},
    {"Sigkill", SIGKILL, 128 + 9, "stops without its end mark"},
};
// clang-format on

class RecordingEnded : public testing::TestWithParam<EndCase>
{
};

TEST_P(RecordingEnded, BySignalInTheMiddleOfADayReplaysToItsEnd)
{
#if !defined(KORVEX_SCRIPTED_CTRLDEV)
    GTEST_SKIP() << "the scripted input plug-in of tests/e2e is not part of this build";
#endif
    TempFolder folder;
    const std::string file = folder.File("day.session");
    const EndCase ended = GetParam();
    const std::string said = RecordEndAndReplay(
        file, [ended](FaultRun& run) { EXPECT_EQ(run.StopWith(ended.signal), ended.status); });
    EXPECT_NE(said.find("every check matched"), std::string::npos) << said;
    EXPECT_NE(said.find(GetParam().said), std::string::npos) << said;
    // Everything up to the signal: the menu and the day's first seconds (the
    // steps count the game's time; the passes depend on the frame rate).
    const auto [passes, steps] = PassesAndSteps(said);
    EXPECT_GT(passes, 10) << said;
    EXPECT_GE(steps, 150) << said;
}

INSTANTIATE_TEST_SUITE_P(Faults, RecordingEnded, testing::ValuesIn(EndCases),
                         [](const testing::TestParamInfo<EndCase>& ended)
                         { return std::string(ended.param.name); });

TEST(RecordingOnAFullDisk, EndsWhereTheDiskFilledAndTheGameGoesOn)
{
#if !defined(KORVEX_SCRIPTED_CTRLDEV)
    GTEST_SKIP() << "the scripted input plug-in of tests/e2e is not part of this build";
#endif
    TempFolder folder;
    const std::string where = folder.File("disk");
    // One page: the recording fills it some seconds into the day.
    SmallDisk disk(where, "4k");
    if (!disk.Problem().empty())
        GTEST_SKIP() << "no disk of the test's own (" << disk.Problem() << "): mounting needs root";
    const std::string file = where + "/day.session";
    const std::string said = RecordEndAndReplay(
        file,
        [](FaultRun& run)
        {
            EXPECT_TRUE(run.WaitForOutput({"could not be written", "the recording ends before it"}))
                << run.Output();
            // It plays on; and ends as always.
            EXPECT_EQ(run.StopWith(SIGTERM), 0) << run.Output();
        });
    // With or without its end mark: a disk full at a pass's end has no
    // room for the mark either.
    EXPECT_NE(said.find("every check matched"), std::string::npos) << said;
    EXPECT_LE(std::filesystem::file_size(file), 4096u);
    EXPECT_GT(PassesAndSteps(said).first, 100) << said;
}
} // namespace
