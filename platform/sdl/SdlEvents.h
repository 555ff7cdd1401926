#pragma once
// SDL's events as window messages. Internal to the platform layer.

#include "platform/posix/WindowDirectory.h"

// The message source that turns SDL events into window messages; SdlVideo
// plugs it into the message loop once video runs.
WindowDirectory::IMessageSource& SdlEventSource();
