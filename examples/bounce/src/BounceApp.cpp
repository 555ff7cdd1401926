#include "BounceApp.h"

#include "PlayState.h"
#include "TitleState.h"

#include "assets/AssetLoader.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "framework/EventQueue.h"
#include "framework/ServiceNames.h"
#include "framework/StateRegistry.h"
#include "framework/devices/InputDevice.h"
#include "framework/devices/RenderDevice.h"
#include "framework/devices/SoundDevice.h"

#include <cstdio>

namespace
{
CBounceApp* g_bounce = nullptr;

// The colour the art's transparent pixels have in the images: DrawSection
// leaves them out.
constexpr std::uint32_t KeyColour = 0xFFFF00FF;
constexpr std::uint32_t Background = 0xFF182838;

// States are made by name, so that events, the console and other states can
// ask for them without knowing their classes.
template <class State> void RegisterState(const char* name)
{
    GetStateRegistry()->RegisterState(
        name, [] { return new State; }, true);
}
} // namespace

CBounceApp& BounceApp()
{
    return *g_bounce;
}

void ChangeStateTo(const std::string& name)
{
    GetEventQueue()->PostEvent(EventName::ChangeState, name);
}

CBounceApp::CBounceApp()
{
    g_bounce = this;
    RegisterState<CTitleState>("Title");
    RegisterState<CPlayState>("Play");
    // The project lies in the program folder, beside the executable. A
    // missing one leaves a black window; say so where a developer looks.
    const std::string project = GetProgramPath("Bounce.assetproject");
    if (!GetAssetLoader()->LoadProject(project.c_str()))
        std::fprintf(stderr, "bounce: %s could not be read (the log says why)\n", project.c_str());
}

CBounceApp::~CBounceApp()
{
    // The states may still use the application while they leave.
    while (!GetStateStack().IsEmpty())
        PopState();
    g_bounce = nullptr;
}

bool CBounceApp::InitInstance()
{
    PushState(GetStateRegistry()->CreateState("Title"));
    LogMessage("Bounce: started");
    return CVexelApp2d::InitInstance();
}

void CBounceApp::Render(IRenderDevice* renderer)
{
    renderer->FillRect(0, 0, renderer->GetScreenWidth(), renderer->GetScreenHeight(), Background);
    GetStateStack().Render(renderer);
}

void CBounceApp::UpdateFrame(float) {}

void CBounceApp::Play(const std::string& sound)
{
    GetSoundDevice()->PlaySound(SoundId(sound), 0);
}

bool CBounceApp::WasKeyPressed(int key)
{
    IInputDevice* input = GetInputDevice();
    return input != nullptr && input->WasKeyPressed(key);
}

bool CBounceApp::IsKeyDown(int key)
{
    IInputDevice* input = GetInputDevice();
    return input != nullptr && input->IsBindingDown(input->KeyToBinding(key));
}

void CBounceApp::Draw(IRenderDevice& renderer, const std::string& section, int x, int y)
{
    renderer.DrawSection(x, y, Section(section), KeyColour, 1);
}
