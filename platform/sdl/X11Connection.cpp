#include "platform/sdl/X11Connection.h"

#include "platform/NeverDestroyed.h"
#include "platform/sdl/SdlVideo.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <tuple>
#include <vector>

namespace
{
struct ErrorSeen
{
    int code;
    int request;
    int minorRequest;
    XID resource;
};

// Enough for every error of a frame; a flood beyond it is of kinds already
// on the list.
constexpr std::size_t MaxWaitingErrors = 64;

// An error arrives inside whatever Xlib call met it, deep in SDL or a GL
// driver, where nothing may talk to the server: it is kept here and
// reported from the message loop. Never destroyed: errors still arrive while
// SDL closes the display at exit.
struct ErrorLog
{
    Display* display = nullptr;
    std::vector<ErrorSeen> waiting;
    std::vector<XID> destroyedWindows;
    std::set<std::tuple<int, int, int>> reportedKinds;
};

ErrorLog& Errors()
{
    static NeverDestroyed<ErrorLog> errors;
    return *errors;
}

int KeepError(Display* display, XErrorEvent* error)
{
    ErrorLog& errors = Errors();
    errors.display = display;
    if (errors.waiting.size() < MaxWaitingErrors)
        errors.waiting.push_back(ErrorSeen{error->error_code, error->request_code,
                                           error->minor_code, error->resourceid});
    return 0;
}

// Xlib ends the process when this returns; it does not return.
[[noreturn]] int EndWithoutServer(Display* display)
{
    // Closing the windows may meet the dead connection again.
    static bool ending = false;
    if (!ending)
    {
        ending = true;
        std::fprintf(stderr,
                     "The connection to the X server of display %s was lost: the windows are "
                     "closed without it, and the program ends.\n",
                     XDisplayString(display));
        SdlVideo::AbandonDisplay();
    }
    // Not exit(): its handlers would shut SDL down, which talks to the server.
    std::fflush(nullptr);
    _exit(1);
}

Window XWindowOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return None;
    return info.info.x11.window;
}
} // namespace

namespace X11Connection
{
void TakeOverErrors()
{
    XSetErrorHandler(&KeepError);
    XSetIOErrorHandler(&EndWithoutServer);
}

void WatchWindows()
{
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool TellsDestroyed(const SDL_SysWMmsg* message, SDL_Window* window)
{
    if (message == nullptr || message->subsystem != SDL_SYSWM_X11 ||
        message->msg.x11.event.type != DestroyNotify)
        return false;
    // SDL replaces a window's X window now and then (for a GL renderer); the
    // old one's end is no news.
    const Window destroyed = message->msg.x11.event.xdestroywindow.window;
    if (destroyed == None || destroyed != XWindowOf(window))
        return false;
    Errors().destroyedWindows.push_back(destroyed);
    return true;
}

void ReportErrors()
{
    ErrorLog& errors = Errors();
    std::vector<ErrorSeen> arrived;
    arrived.swap(errors.waiting);
    for (const ErrorSeen& error : arrived)
    {
        const auto& destroyed = errors.destroyedWindows;
        if (std::find(destroyed.begin(), destroyed.end(), error.resource) != destroyed.end())
            continue;
        if (!errors.reportedKinds.emplace(error.code, error.request, error.minorRequest).second)
            continue;
        char text[128] = "";
        XGetErrorText(errors.display, error.code, text, sizeof text);
        std::fprintf(stderr,
                     "An X error was ignored: %s (request %d.%d, resource 0x%lx); others of its "
                     "kind are not shown.\n",
                     text, error.request, error.minorRequest, error.resource);
    }
}
} // namespace X11Connection
