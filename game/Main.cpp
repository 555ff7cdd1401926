// The program: the one global application object and the entry point.

#include "game/GameApp.h"

#include "framework/Version.h"
#include "framework/recording/SessionSwitches.h"

#include "platform/Window.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

CGameApp g_app;

namespace
{
constexpr int IconId = 106;
constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;
constexpr int BitsPerPixel = 16;

// --record, --replay and their kin; a mistake, or a recording that cannot
// be written or replayed, ends the program before its window opens.
bool SetUpSession(int argc, char** argv)
{
    SessionSwitches switches;
    std::string error;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!ReadSessionSwitches(arguments, switches, error) ||
        !ApplySessionSwitches(switches, g_app.GetSession(), error))
    {
        std::fprintf(stderr, "ambrel: %s\n", error.c_str());
        return false;
    }
    if (switches.seed)
        g_app.ChooseSeed(*switches.seed);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    // Answered before anything starts: no window, no log, no settings.
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--version") == 0)
        {
            std::printf("Ambrel %s (Korvex %s)\n", AMBREL_VERSION, GetKorvexVersion());
            return 0;
        }
    }
    if (!SetUpSession(argc, argv))
        return CSession::FileUnusable;
    // Without a window or a renderer Create says why on stderr, and Run
    // returns at once; the exit status 1 tells a launcher or a script too.
    // Otherwise the status is the one the game ended with (a replay's own:
    // see framework/recording/Session.h).
    const bool created =
        g_app.Create(static_cast<int>(WS_VISIBLE | WS_SYSMENU | WS_THICKFRAME), ScreenWidth,
                     ScreenHeight, BitsPerPixel, "Ambrel", 0, IconId, 0);
    const int exitCode = g_app.Run();
    return created ? exitCode : 1;
}
