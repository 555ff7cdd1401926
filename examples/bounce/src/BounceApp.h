#pragma once
// The application of Bounce. A Korvex game derives its application from
// CVexelApp2d, which opens the window, loads the device plug-ins (renderer,
// sound, music, input) from the program folder and runs the main loop; the
// game adds its states and draws them.
//
// There is one application per process, a global object (Main.cpp). States
// reach it through BounceApp().

#include "framework/VexelApp2d.h"

#include <string>

class CBounceApp : public CVexelApp2d
{
public:
    // The window's client size the game is drawn for.
    static constexpr int ScreenWidth = 640;
    static constexpr int ScreenHeight = 480;

    // Registers the two states and reads the asset project. Both happen
    // before Create: the plug-ins build the images and sounds of the project
    // as they are loaded.
    CBounceApp();
    ~CBounceApp() override;

    // Puts the title on the state stack, then lets the framework build the
    // project's animations.
    bool InitInstance() override;
    // Clears the frame and draws the states, bottom to top.
    void Render(IRenderDevice* renderer) override;
    // The states are updated by the framework; the game has nothing to add.
    void UpdateFrame(float elapsed) override;

    // A sound of the asset project by name, once. Without a sound card the
    // silent device takes it, so there is nothing to check.
    void Play(const std::string& sound);
    // Whether the key was pressed since the last frame, and whether it is held
    // (DIK_ codes of platform/KeyCodes.h). Without an input device, never.
    bool WasKeyPressed(int key);
    bool IsKeyDown(int key);
    // The image section of the asset project, at (x, y) less its anchor.
    void Draw(IRenderDevice& renderer, const std::string& section, int x, int y);
};

CBounceApp& BounceApp();

// Asks for the top state to be replaced by a new one of the registered name;
// the stack does it at the next event delivery, not in the middle of a frame.
void ChangeStateTo(const std::string& name);
