/*
 * Turns mouse messages into answers about menu lines. HandleMessage only gathers what happened (a
 * move, a click and its place, wheel notches), and Take later matches that against the lines the
 * screen passes in and clears it. Position and button state outlast Take, because the next message
 * is compared with them.
 */
#include "game/MenuPointer.h"

#include "framework/devices/InputDevice.h"

#include <cstdint>

namespace
{
constexpr int CentreX = 320;
// The font "TIG" is monospaced, 8 pixels a character and 16 high; the
// renderer cannot measure text, so the boxes are reckoned from it.
constexpr int GlyphAdvance = 8;
constexpr int TextHeight = 16;
constexpr int RowHeight = 30;
constexpr int Margin = 12;
constexpr int LeftButton = 1;

int TextWidth(const std::string& text)
{
    return static_cast<int>(text.size()) * GlyphAdvance;
}

// x in the high 16 bits, y in the low 16 bits, both signed: points beside
// the frame (the bars of a full screen) are negative or past 640 x 480.
MenuPoint Unpack(int packed)
{
    // Unsigned, so that the shift brings in no sign bits; the 16-bit casts then restore each sign,
    // 0xFFFF becoming -1.
    const auto bits = static_cast<std::uint32_t>(packed);
    return MenuPoint{static_cast<std::int16_t>(bits >> 16),
                     static_cast<std::int16_t>(bits & 0xFFFF)};
}
} // namespace

int MenuLineAt(const std::vector<MenuLine>& lines, MenuPoint point)
{
    // 7 pixels above the text: a line at y 100 has the box from 93 up to but not including 123.
    const int above = (RowHeight - TextHeight) / 2;
    for (std::size_t index = 0; index < lines.size(); ++index)
    {
        const MenuLine& line = lines[index];
        // Five characters are 40 pixels wide, so half the box is 20 + 12 = 32 and it covers x 288
        // to 351.
        const int halfWidth = TextWidth(line.text) / 2 + Margin;
        const int top = line.y - above;
        if (point.x >= CentreX - halfWidth && point.x < CentreX + halfWidth && point.y >= top &&
            point.y < top + RowHeight)
            return static_cast<int>(index);
    }
    return -1;
}

int RightOfCentredText(const std::string& text)
{
    return CentreX + TextWidth(text) / 2 + Margin;
}

// The device is left out, as are a move, click or wheel turn not yet taken.
CMenuPointer::CMenuPointer(const CMenuPointer& other)
    : CMessageReceiver(other), m_position(other.m_position), m_positionKnown(other.m_positionKnown),
      m_buttons(other.m_buttons)
{
}

CMenuPointer::~CMenuPointer()
{
    // The device must not keep a pointer to a destroyed receiver.
    Detach();
}

void CMenuPointer::Attach(IInputDevice* input)
{
    // Leaves the former device first, so that attaching again never registers twice.
    Detach();
    m_input = input;
    if (m_input != nullptr)
        m_input->AddReceiver(this);
}

void CMenuPointer::Detach()
{
    if (m_input != nullptr)
        m_input->RemoveReceiver(this);
    m_input = nullptr;
}

bool CMenuPointer::HandleMessage(const AppMessage& message)
{
    if (message.type != INPUT_MOUSE && message.type != INPUT_WHEEL_UP &&
        message.type != INPUT_WHEEL_DOWN)
        return false;
    const MenuPoint at = Unpack(message.param1);
    if (m_positionKnown && (at.x != m_position.x || at.y != m_position.y))
        m_moved = true;
    m_position = at;
    m_positionKnown = true;
    if (message.type == INPUT_WHEEL_UP)
        ++m_wheel;
    else if (message.type == INPUT_WHEEL_DOWN)
        --m_wheel;
    else
    {
        // Only the change from up to down is a click; moving with the button held is not another
        // one.
        if ((message.param2 & LeftButton) != 0 && (m_buttons & LeftButton) == 0)
        {
            m_clicked = true;
            m_clickedAt = at;
        }
        m_buttons = message.param2;
    }
    return false;
}

MenuPointerInput CMenuPointer::Take(const std::vector<MenuLine>& lines)
{
    MenuPointerInput input;
    // A resting pointer names no line.
    if (m_moved)
        input.pointed = MenuLineAt(lines, m_position);
    if (m_clicked)
        input.clicked = MenuLineAt(lines, m_clickedAt);
    input.wheel = m_wheel;
    if (m_wheel != 0)
        input.wheelLine = MenuLineAt(lines, m_position);
    m_moved = false;
    m_clicked = false;
    m_wheel = 0;
    return input;
}
