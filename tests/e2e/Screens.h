#pragma once
// What a screenshot of the game (F3: a 640 x 480 TGA) shows, told by pixels
// that one screen draws and the others do not: the title's red tiles, the
// menu entries drawn white when selected, the tinted backdrop of play, the
// console's magenta lines, the results' texts, the broken heart. Both
// renderers' screenshots are read alike (the plain one's colours are 16-bit,
// so colours are compared with room to spare).

#include "tests/support/ChildProcess.h"

#include "imaging/ImageData.h"

#include <memory>
#include <string>

enum class Screen
{
    Unknown,
    Menu,
    Options,
    Play,
    PlayWithConsole,
    Results,
    Ending,
    GameOver,
};

const char* ScreenName(Screen screen);

// ImageMagick's import, which reads an X server's screen.
inline constexpr const char* ScreenGrabProgram = "/usr/bin/import";

// Waits until the X server's screen shows the title menu's red tiles. The
// window takes the focus while the game still loads its plug-ins, and keys
// pressed then are lost; once the menu is drawn, the input device is there.
bool WaitForTitleOnScreen(const std::string& display, Deadline deadline);

class Screenshot
{
public:
    // Waits until the game has written the whole file, and reads it.
    static Screenshot WaitFor(const std::string& path, Deadline deadline);

    bool IsValid() const { return m_image != nullptr; }
    Screen Shows() const;
    // The menu's selected entry (0 "Play Game", 1 "Options", 2 "Quit"), or -1.
    int MenuSelection() const;
    // The options' selected entry (0 ... 7 "Exit"), or -1.
    int OptionsSelection() const;
    // Whether the day's texts are drawn over play, white in their places:
    // the hearts needed and done at the top corners, the money and the day
    // at the bottom ones, the shift's end at the top's middle.
    bool HudShown() const;
    // The middle of the skin-coloured pixels (the player's face and hands in
    // play), or (-1, -1) when there are none.
    std::pair<int, int> SkinCentre() const;
    // Whether the machine drawn with its top left at (x, y) wears the red
    // badge of a machine that needs a repair.
    bool RepairBadgeAt(int x, int y) const;

private:
    struct Box
    {
        int left, top, right, bottom;
    };
    using ColourTest = bool (*)(int r, int g, int b);
    bool Passes(int x, int y, ColourTest test) const;
    // Pixels in the box whose colour passes the test.
    int Count(const Box& box, ColourTest test) const;
    int Selected(const int* rows, int count) const;

    std::shared_ptr<ImageData> m_image;
};
