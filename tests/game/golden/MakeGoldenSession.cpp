// Makes the golden recording: the bot's five days, from the title menu
// through the ending and back, recorded as the game records a session.
// GoldenSessionTest replays it on every test run and must match it step
// for step; when a change of the rules is meant to change the game, this
// makes the file again (tests/README.md names the command).
//
//   make_golden_session FILE

#include "tests/game/BotSession.h"
#include "tests/game/golden/GoldenSession.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_golden_session FILE\n");
        return 2;
    }
    const BotDays days = RecordBotDays(argv[1], 5, GoldenSeed);
    if (!days.problem.empty())
    {
        std::fprintf(stderr, "make_golden_session: %s\n", days.problem.c_str());
        return 1;
    }
    std::printf("%s: hearts", argv[1]);
    for (int hearts : days.hearts)
        std::printf(" %d", hearts);
    std::printf(", %d repairs, %llu steps, %llu passes\n", days.repairs,
                static_cast<unsigned long long>(days.steps),
                static_cast<unsigned long long>(days.passes));
    // A bot that did not get through all five days makes no golden file.
    return days.hearts.size() == 5 && days.endingSeen && days.surprises == 0 ? 0 : 1;
}
