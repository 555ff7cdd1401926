#pragma once
/// \file
/// System messages about the application itself, delivered at once to a short
/// list of receivers (see MessageDispatcher.h).

#include <string>

enum AppMessageType
{
    MSG_RENDERER_CHANGED = 1,
    MSG_SOUND_CHANGED = 2,
    MSG_WINDOW_CHANGED = 3,
    MSG_INPUT_CHANGED = 4,
    MSG_CONSOLE_LINE = 6,
    MSG_CONSOLE_TOGGLED = 7,
    MSG_SHUTTING_DOWN = 8,
    MSG_MUSIC_CHANGED = 9,
};

struct AppMessage
{
    int type = 0;
    int param1 = 0;
    int param2 = 0;
    std::string text;
};
