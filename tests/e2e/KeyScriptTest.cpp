// The key scripts of the scripted input plug-in: a mistake in a script must
// stop it with the line named, not play on with a different game, and the
// commands must land in the frames they promise.

#include "tests/e2e/keyscript/KeyScript.h"

#include <gtest/gtest.h>

namespace
{
bool AnyKeyButNope(const std::string& name)
{
    return name != "Nope";
}

// What each frame does, as text: "down Up", "up Up", "text a", "say done".
std::vector<std::string> Frames(const CKeyScript& parsed, const std::vector<float>& elapsed)
{
    CKeyScript script = parsed;
    std::vector<std::string> frames;
    for (float seconds : elapsed)
    {
        std::string frame;
        script.Advance(seconds,
                       [&](const KeyAction& action)
                       {
                           static const char* const kinds[] = {"down", "up", "text", "", "", "say"};
                           frame += (frame.empty() ? "" : ", ") + std::string(kinds[action.kind]) +
                                    " " + action.text;
                       });
        frames.push_back(frame);
    }
    return frames;
}

TEST(KeyScript, MistakesNameTheirLine)
{
    struct Case
    {
        const char* script;
        const char* error;
    };
    // clang-format off
    const Case cases[] = {
        {"press Up\npress Nope",   "line 2: no key is called 'Nope'"},
        {"# wait\n\nwait soon",    "line 3: wait takes frames (12) or seconds (2.5s)"},
        {"wait 1.5",               "line 1: wait takes frames (12) or seconds (2.5s)"},
        {"hold Right",             "line 1: hold takes a time (12 or 2.5s), then a key"},
        {"hold 2s",                "line 1: hold takes a key"},
        {"press",                  "line 1: press takes a key"},
        {"jump",                   "line 1: unknown command 'jump'"},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        CKeyScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(c.script, AnyKeyButNope, error)) << c.script;
        EXPECT_EQ(error, c.error) << c.script;
        EXPECT_TRUE(script.Actions().empty()) << c.script;
    }
}

TEST(KeyScript, CommandsLandInTheFramesTheyPromise)
{
    CKeyScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("press Left Ctrl\nwait 2\nhold 0.1s Right\ntype a=\nsay here",
                             AnyKeyButNope, error))
        << error;
    // Frames of 0.05 s: the hold lets go once 0.1 s have passed after it began.
    const std::vector<std::string> expected = {
        "down Left Ctrl", "up Left Ctrl",       "", "down Right", "", "up Right, text a",
        "text =",         "say here, say done", ""};
    EXPECT_EQ(Frames(script, std::vector<float>(expected.size(), 0.05f)), expected);
}

TEST(KeyScript, SecondsAreTheGamesOwnTime)
{
    CKeyScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("wait 1s\npress P", AnyKeyButNope, error)) << error;
    // The frame that reaches the wait does not count; with the console open
    // the game gets no time, and the wait goes on.
    EXPECT_EQ(Frames(script, {0.5f, 0.5f, 0, 0, 0.4f, 0.2f}),
              (std::vector<std::string>{"", "", "", "", "", "down P"}));
}
} // namespace
