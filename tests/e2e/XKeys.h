#pragma once
// Real key events on the test's X server, sent with xdotool (the XTEST
// extension: the server cannot tell them from a keyboard's) to the window
// that has the focus. Keys are xdotool's names ("Up", "Return", "ctrl",
// "F3", "o"). Presses are a quarter of a second apart: each lands in a frame
// of its own even on a loaded machine, as a player's keys do.

#include "tests/support/ChildProcess.h"

#include <string>
#include <vector>

class XKeys
{
public:
    explicit XKeys(std::string display) : m_display(std::move(display)) {}

    static constexpr const char* Program = "/usr/bin/xdotool";

    // Waits until a window of exactly this title is shown, and gives it the
    // focus.
    bool Focus(const std::string& title, Deadline deadline);
    // Each key pressed and let go in turn.
    bool Press(const std::vector<std::string>& keys);
    // Down now, up after the time.
    bool Hold(const std::string& key, std::chrono::milliseconds time);
    // The text, character by character (the keys and their text).
    bool Type(const std::string& text);

private:
    bool Run(std::vector<std::string> arguments, Deadline deadline = std::chrono::seconds(30));

    std::string m_display;
};
