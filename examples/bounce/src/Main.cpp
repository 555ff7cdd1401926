// Bounce: a paddle, a ball and a row of hearts, on the Korvex SDK.

#include "BounceApp.h"

#include "platform/Window.h"

namespace
{
// The window icon: resources/icon-106.bmp in the program folder, which
// artgen draws from the art's "icon window" line.
constexpr int IconId = 106;
constexpr int BitsPerPixel = 16;
} // namespace

CBounceApp g_app;

int main()
{
    // Create opens the window and loads the plug-ins; without a window or a
    // renderer it says why on stderr and Run returns at once.
    const bool created =
        g_app.Create(static_cast<int>(WS_VISIBLE | WS_SYSMENU), CBounceApp::ScreenWidth,
                     CBounceApp::ScreenHeight, BitsPerPixel, "Bounce", 0, IconId, 0);
    const int exitCode = g_app.Run();
    return created ? exitCode : 1;
}
