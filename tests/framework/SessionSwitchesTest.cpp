// The command-line switches of a recorded or replayed session: what each
// asks for, and a sentence for every mistake.

#include "framework/recording/SessionSwitches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Gives ReadSessionSwitches one list of arguments per table row and checks what it reads or how it
// refuses. The mistake column picks the branch: when it is empty, reading must succeed and the
// columns after it hold the expected values; otherwise only the refusal and its sentence are
// checked, and those columns are unused zeros and empty strings.
struct SwitchesCase
{
    // Becomes the end of the test's name, so it must be unique and made of letters and digits,
    // without spaces.
    const char* name;
    std::vector<std::string> arguments;
    // Empty: read; else part of the sentence.
    const char* mistake;
    const char* record;
    const char* replay;
    // 1 is expected when no speed is given; 0 is a valid speed, while negative and infinite ones
    // are refused.
    float speed;
    // 0 means no step was asked for, which is unambiguous because "--replay-until 0" is itself
    // refused.
    std::uint64_t until;
    // -1 means no seed. The type is wider than 32 bits so that -1 stays apart from 4294967295, the
    // largest seed taken; 4294967296 is refused.
    std::int64_t seed;
};

// clang-format off
const SwitchesCase SwitchesCases[] = {
    {"None",          {"--log-stderr", "/log:Input"},           "", "", "", 1.0f, 0, -1},
    {"Record",        {"--record", "bug.session"},              "", "bug.session", "", 1.0f, 0, -1},
    {"RecordSeeded",  {"--seed", "4294967295", "--record", "a b"}, "", "a b", "", 1.0f, 0, 4294967295},
    {"Replay",        {"--replay", "bug.session"},              "", "", "bug.session", 1.0f, 0, -1},
    {"ReplayFast",    {"--replay-speed", "0", "--replay", "f", "--replay-until", "1200"},
                                                                "", "", "f", 0.0f, 1200, -1},
    {"ReplayHalf",    {"--replay", "f", "--replay-speed", "0.5"}, "", "", "f", 0.5f, 0, -1},
    {"NoFile",        {"--record"},                             "--record needs a value", "", "", 0, 0, 0},
    {"EmptyFile",     {"--replay", ""},                         "--replay needs a value", "", "", 0, 0, 0},
    {"Both",          {"--record", "a", "--replay", "b"},       "do not go together", "", "", 0, 0, 0},
    {"SpeedAlone",    {"--replay-speed", "2"},                  "go with --replay FILE", "", "", 0, 0, 0},
    {"SpeedWords",    {"--replay", "f", "--replay-speed", "fast"}, "takes a number", "", "", 0, 0, 0},
    {"SpeedNegative", {"--replay", "f", "--replay-speed", "-1"}, "takes a number", "", "", 0, 0, 0},
    {"SpeedInfinite", {"--replay", "f", "--replay-speed", "inf"}, "takes a number", "", "", 0, 0, 0},
    {"UntilZero",     {"--replay", "f", "--replay-until", "0"}, "takes a step", "", "", 0, 0, 0},
    {"UntilPart",     {"--replay", "f", "--replay-until", "12x"}, "takes a step", "", "", 0, 0, 0},
    {"UntilNegative", {"--replay", "f", "--replay-until", "-5"}, "takes a step", "", "", 0, 0, 0},
    {"SeedTooLarge",  {"--seed", "4294967296"},                 "--seed takes a whole number", "", "", 0, 0, 0},
    {"SeedReplayed",  {"--replay", "f", "--seed", "3"},         "a replay takes the recording's seed", "", "", 0, 0, 0},
};
// clang-format on

class Switches : public testing::TestWithParam<SwitchesCase>
{
};

TEST_P(Switches, AreReadOrRefusedWithASentence)
{
    const SwitchesCase& expected = GetParam();
    SessionSwitches switches;
    std::string error;
    const bool read = ReadSessionSwitches(expected.arguments, switches, error);
    if (std::string(expected.mistake).empty())
    {
        // Stops the test here on failure, as the values below mean nothing if the switches were
        // not read.
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(switches.recordPath, expected.record);
        EXPECT_EQ(switches.replayPath, expected.replay);
        // Exact comparison works because the speeds in the table, 0, 0.5 and 1, have exact float
        // values.
        EXPECT_EQ(switches.replay.speed, expected.speed);
        EXPECT_EQ(switches.replay.until.value_or(0), expected.until);
        // Converted before the choice, so that -1 is not turned into a large unsigned number by
        // the type of the seed.
        EXPECT_EQ(switches.seed ? std::int64_t(*switches.seed) : -1, expected.seed);
        return;
    }
    EXPECT_FALSE(read);
    // Looks for a part of the sentence, so its other words may change without breaking the row.
    EXPECT_NE(error.find(expected.mistake), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Session, Switches, testing::ValuesIn(SwitchesCases),
                         [](const testing::TestParamInfo<SwitchesCase>& switches)
                         { return std::string(switches.param.name); });
} // namespace
