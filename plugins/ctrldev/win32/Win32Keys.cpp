#include "plugins/ctrldev/win32/Win32Keys.h"

#include "platform/KeyCodes.h"

namespace
{
constexpr int ExtendedBit = 0x80;

// DirectInput and the key messages disagree on two keys only: the messages
// mark Num Lock extended and Pause not, DirectInput the other way round
// (DIK_NUMLOCK 0x45, DIK_PAUSE 0xC5).
int MessageScanCode(int code, bool& extended)
{
    const int scan = code & ~ExtendedBit;
    extended = (code & ExtendedBit) != 0;
    if (scan == (DIK_NUMLOCK & ~ExtendedBit))
        extended = !extended;
    return scan;
}
} // namespace

LPARAM KeyMessageBits(int code)
{
    bool extended = false;
    const int scan = MessageScanCode(code, extended);
    return static_cast<LPARAM>(scan) << 16 | (extended ? LPARAM(1) << 24 : 0);
}

int VirtualKeyOf(int code)
{
    // Pause shares its scan code with Num Lock, and the layout maps that
    // to Num Lock.
    if (code == DIK_PAUSE)
        return VK_PAUSE;
    bool extended = false;
    const UINT scan = static_cast<UINT>(MessageScanCode(code, extended));
    // The extended form tells the cursor keys from the keypad's, but names
    // the two Shift, Ctrl and Alt keys apart, where the key messages do not.
    const UINT key = MapVirtualKeyW(extended ? 0xE000 | scan : scan, MAPVK_VSC_TO_VK_EX);
    switch (key)
    {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return static_cast<int>(key);
    }
}

std::string LayoutKeyName(int code)
{
    // The wide form: the ANSI one answers in the system's code page, which
    // is Latin-1 only where that is Windows-1252, and not even there for
    // 0x80..0x9F.
    wchar_t name[64] = {};
    const int length = GetKeyNameTextW(static_cast<LONG>(KeyMessageBits(code)), name, 64);
    std::string latin1;
    for (int i = 0; i < length; ++i)
    {
        if (name[i] > 0xFF)
            return std::string();
        latin1 += static_cast<char>(name[i]);
    }
    return latin1;
}
