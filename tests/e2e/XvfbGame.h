#pragma once
// The fixture of the runs under Xvfb: an X server of the test's own without
// a window manager (E2e.h says why), xdotool's keys on it, a program folder
// of the test's own for the run, and the game's F3 screenshots read back.
// A test skips where Xvfb, xdotool or ImageMagick's import are missing.

#include "tests/e2e/E2e.h"
#include "tests/e2e/Screens.h"
#include "tests/e2e/XKeys.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class XvfbGame : public testing::Test
{
protected:
    void SetUp() override;

    // F3, and the screenshot it wrote into the program folder.
    Screenshot Shoot();

    GameRun m_run;
    std::unique_ptr<XServer> m_server;
    std::unique_ptr<XKeys> m_keys;
    std::string m_folder;
    int m_shots = 0;
};
