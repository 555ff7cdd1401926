#pragma once
/// \file
/// The events that travel down the component tree, the flags every component
/// carries and the small geometry records the tree code works with.

#include "platform/KeyCodes.h"

#include <cstdint>

struct GUIPoint
{
    int x = 0;
    int y = 0;
};

/// Edges, right and bottom exclusive.
struct GUIRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

enum GUIEventType : std::uint32_t
{
    GE_MOUSE_ENTER = 1,
    GE_MOUSE_LEAVE = 2,
    GE_MOUSE_MOVE = 3,
    GE_MOUSE_WHEEL = 4,
    GE_BUTTON1_DOWN = 5,
    GE_BUTTON1_UP = 6,
    GE_NC_MOUSE_MOVE = 7,
    GE_BUTTON2_DOWN = 8,
    GE_BUTTON2_UP = 9,
    GE_NC_BUTTON1_DOWN = 10,
    GE_NC_BUTTON1_UP = 11,
    GE_NC_BUTTON2_DOWN = 12,
    GE_NC_BUTTON2_UP = 13,
    GE_KEY_DOWN = 32,
    GE_KEY_UP = 33,
    GE_KEY_PRESS = 34,
    GE_FOCUS_GAINED = 48,
    GE_FOCUS_LOST = 49,
    GE_MOVE_TO = 0x101,
    GE_REMOVED = 0x102,
    GE_ADDED = 0x103,
    GE_DETACHED = 0x104,
    GE_SHOW = 0x105,
    GE_ROOT_RESIZED = 0x200,
};

/// Mouse events carry a position in the receiver's coordinates (client
/// coordinates, or its own for the GE_NC_* kinds); key events a DirectInput
/// scan code.
struct GUIEvent
{
    std::uint32_t type = 0;
    std::uint32_t buttons = 0; // bit 0 button 1, bit 1 button 2
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t value = 0;
    std::uint16_t key = 0;
};

enum ComponentFlag : std::uint32_t
{
    CF_HIDDEN = 0x1,
    CF_DISABLED = 0x2, // disables the whole subtree
    CF_FOCUSED = 0x4,
    CF_HOVER = 0x8,
    CF_DRAGGING = 0x20,
    CF_REMOVED = 0x40, // waiting for deletion; counts as hidden and disabled
    CF_TABSTOP = 0x80, // takes part in Tab and arrow-key navigation
    CF_NOHIT = 0x800,  // the mouse passes through it
};

enum ComponentNotificationCode : int
{
    NC_FOCUS_LOST = 0x2000,
    NC_FOCUS_GAINED = 0x2001,
    NC_CAPTURE_GAINED = 0x2010,
    NC_CAPTURE_LOST = 0x2011,
};

/// The keys the tree itself reacts to.
enum GUIKey : std::uint16_t
{
    GUI_KEY_TAB = DIK_TAB,
    GUI_KEY_UP = DIK_UP,
    GUI_KEY_LEFT = DIK_LEFT,
    GUI_KEY_RIGHT = DIK_RIGHT,
    GUI_KEY_DOWN = DIK_DOWN,
};
