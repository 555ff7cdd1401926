/*
 * Makes the GUI root through one replaceable factory pointer.
 */
#include "framework/GuiRoot.h"

namespace
{
// Constant-initialised, so a factory set by another file's static initialiser is not overwritten
// afterwards.
GuiRootFactory g_factory = nullptr;
}

void SetGuiRootFactory(GuiRootFactory factory)
{
    g_factory = factory;
}

IGuiRoot* CreateGuiRoot()
{
    return g_factory != nullptr ? g_factory() : nullptr;
}
