#include "TitleState.h"

#include "BounceApp.h"

#include "framework/devices/RenderDevice.h"
#include "platform/KeyCodes.h"

#include <cmath>

void CTitleState::UpdateFrame(float elapsed)
{
    // elapsed is the real time of the frame for the top state, and 0 for a
    // state covered by another.
    m_time += elapsed;
    CBounceApp& app = BounceApp();
    if (app.WasKeyPressed(DIK_SPACE) || app.WasKeyPressed(DIK_RETURN))
        ChangeStateTo("Play");
    else if (app.WasKeyPressed(DIK_ESCAPE))
        app.RequestShutdown(0);
}

void CTitleState::Render(IRenderDevice* renderer)
{
    CBounceApp& app = BounceApp();
    app.Draw(*renderer, "Title", (CBounceApp::ScreenWidth - 210) / 2, 120);

    // A beat a second: the heart grows quickly and shrinks slowly. Scaled
    // drawing centres the section on the point and tints it (white: none).
    const float phase = std::fmod(m_time, 1.0f);
    const float beat = phase < 0.15f ? phase / 0.15f : (1.0f - phase) / 0.85f;
    const float scale = 4.0f + beat;
    renderer->DrawSectionScaled(CBounceApp::ScreenWidth / 2, 250, app.Section("Heart"), 0, scale,
                                scale, 0, 0xFFFFFFFF);

    // The key blinks, on for three quarters of a second in each.
    if (std::fmod(m_time, 1.0f) < 0.75f)
        app.Draw(*renderer, "SpaceKey", (CBounceApp::ScreenWidth - 60) / 2, 350);
}
