#pragma once
// The mouse in the menu screens: where the menu lines lie, and a receiver
// of the input device's mouse messages that tells which line the pointer
// moved onto, was clicked on or had the wheel turned over since the screen
// last asked.
//
// A screen attaches its pointer in Init and detaches it in Exit; the device
// hands it the messages in InputUpdate, before the screen's UpdateFrame
// asks. Nothing is heard while the console has the input.

#include "framework/MessageDispatcher.h"

#include <string>
#include <vector>

class IInputDevice;

struct MenuPoint
{
    int x = 0;
    int y = 0;
};

// One line of a menu: its text, centred on x 320, with its top at y.
struct MenuLine
{
    int y;
    std::string text;
};

// The index of the line whose box holds the point, or -1. A box is as wide
// as its text with a margin either side and as high as a row of 30 pixels
// around the text, so that neighbouring rows meet without overlapping.
int MenuLineAt(const std::vector<MenuLine>& lines, MenuPoint point);

// The left edge of the text just right of the line's centred text.
int RightOfCentredText(const std::string& text);

// Lines are indices into the lines asked about; -1 is none.
struct MenuPointerInput
{
    // The line the pointer moved onto, or within.
    int pointed = -1;
    // The line the left button went down on.
    int clicked = -1;
    // The wheel's notches, away from the player positive, and the line the
    // pointer was over.
    int wheel = 0;
    int wheelLine = -1;
};

class CMenuPointer : public CMessageReceiver
{
public:
    CMenuPointer() = default;
    // A copy (a cloned screen) keeps what was seen but hears nothing until
    // it is attached itself.
    CMenuPointer(const CMenuPointer& other);
    CMenuPointer& operator=(const CMenuPointer&) = delete;
    ~CMenuPointer() override;

    // Hears the device's messages from now on; without a device, nothing.
    void Attach(IInputDevice* input);
    void Detach();

    bool HandleMessage(const AppMessage& message) override;

    // What the pointer did since the last call, over the given lines. Each
    // call forgets what it answered, so that a move or click is acted on
    // once: a screen calls it every frame, also when it ignores the mouse.
    MenuPointerInput Take(const std::vector<MenuLine>& lines);

private:
    IInputDevice* m_input = nullptr;
    MenuPoint m_position;
    // No message yet: the first one only tells where the pointer is.
    bool m_positionKnown = false;
    int m_buttons = 0;
    bool m_moved = false;
    bool m_clicked = false;
    MenuPoint m_clickedAt;
    int m_wheel = 0;
};
