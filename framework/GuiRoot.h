#pragma once
/// \file
/// The GUI root as the main loop sees it. The GUI library sits above the
/// framework, so it registers a factory here at start-up and the application
/// reaches its root only through this interface.

#include "platform/Export.h"

class IRenderDevice;

class IGuiRoot
{
public:
    virtual ~IGuiRoot() = default;
    /// Once per pass, after the application's frame update; time in ms.
    virtual void UpdateGui(int timeMs) = 0;
    /// After the states have drawn; sized to the renderer's screen.
    virtual void DrawGui(IRenderDevice* renderer) = 0;
    /// The console takes the keyboard while it is open.
    virtual void SetInputConnected(bool connected) = 0;
    /// Whether what DrawGui draws stays as it is until input reaches the game
    /// (see CAppState::IsStill); a GUI that is not still is drawn every frame.
    virtual bool IsStill() const = 0;
};

using GuiRootFactory = IGuiRoot* (*)();

/// Called by the GUI library during static initialisation.
KORVEX_API void SetGuiRootFactory(GuiRootFactory factory);
/// The process-wide root, or null when no GUI library registered itself.
KORVEX_API IGuiRoot* CreateGuiRoot();
