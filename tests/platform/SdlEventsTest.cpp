// SDL events as window messages: keys with their virtual keys and scan codes,
// text, mouse, wheel, focus, size and the close button.

#include "platform/Input.h"
#include "platform/KeyCodes.h"
#include "tests/platform/SdlTestWindow.h"

#include <string>

namespace
{
// Feeds made-up SDL events into the queue and checks the window messages that come out. The
// helpers KeyEvent, TextEvent and WindowEvent fill a zeroed SDL_Event, Push hands it to SDL, and
// Drain takes the resulting messages through PeekMessageA without dispatching them. What the
// window procedure was sent directly shows up in Seen() instead. Every event must carry the SDL id
// of a live window, so each test starts with CreateShown and IdOf, which also leaves the message
// queue and Seen() empty.
SDL_Event KeyEvent(Uint32 windowId, SDL_Scancode scancode, SDL_Keycode keycode, Uint16 mod,
                   bool down, bool repeat = false)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = windowId;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = keycode;
    event.key.keysym.mod = mod;
    return event;
}

// SDL_strlcpy cuts the text to the event's fixed array and always terminates it, so a string
// longer than that array would arrive shortened.
SDL_Event TextEvent(Uint32 windowId, const char* utf8)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = windowId;
    SDL_strlcpy(event.text.text, utf8, sizeof(event.text.text));
    return event;
}

// For a size change data1 is the width and data2 the height. SDL keeps the event kind in a Uint8,
// hence the cast.
SDL_Event WindowEvent(Uint32 windowId, SDL_WindowEventID what, int data1 = 0, int data2 = 0)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = windowId;
    event.window.event = static_cast<Uint8>(what);
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}
} // namespace

// Pushes one key press per row and expects exactly one message for it. The virtual key has to
// follow the keycode, the scan code the physical place, and the choice between WM_KEYDOWN and
// WM_SYSKEYDOWN the modifiers.
TEST_F(SdlWindowTest, KeysBecomeKeyMessagesWithDirectInputScanCodes)
{
    HWND window = CreateShown();
    ASSERT_NE(window, nullptr);
    const Uint32 id = IdOf(window);
    struct Case
    {
        SDL_Scancode scancode;
        SDL_Keycode keycode;
        Uint16 mod;
        UINT message;
        int virtualKey;
        int dik;
    };
    // Return and the keypad's Enter share VK_RETURN, so only the scan code tells them apart.
    // Return, Left and Q each come twice without a release in between, and the second press must
    // still count as a first one.
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, WM_KEYDOWN, VK_ESCAPE, DIK_ESCAPE},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, 0, WM_KEYDOWN, VK_RETURN, DIK_RETURN},
        {SDL_SCANCODE_SPACE, SDLK_SPACE, 0, WM_KEYDOWN, VK_SPACE, DIK_SPACE},
        {SDL_SCANCODE_F1, SDLK_F1, 0, WM_KEYDOWN, VK_F1, DIK_F1},
        {SDL_SCANCODE_F3, SDLK_F3, 0, WM_KEYDOWN, VK_F3, DIK_F3},
        {SDL_SCANCODE_F11, SDLK_F11, 0, WM_KEYDOWN, VK_F11, DIK_F11},
        {SDL_SCANCODE_UP, SDLK_UP, 0, WM_KEYDOWN, VK_UP, DIK_UP},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, 0, WM_KEYDOWN, VK_LEFT, DIK_LEFT},
        {SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0, WM_KEYDOWN, VK_RIGHT, DIK_RIGHT},
        {SDL_SCANCODE_DOWN, SDLK_DOWN, 0, WM_KEYDOWN, VK_DOWN, DIK_DOWN},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, WM_KEYDOWN, VK_RETURN, DIK_NUMPADENTER},
        {SDL_SCANCODE_KP_8, SDLK_KP_8, 0, WM_KEYDOWN, VK_NUMPAD0 + 8, DIK_NUMPAD8},
        {SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL, WM_KEYDOWN, VK_CONTROL, DIK_LCONTROL},
        {SDL_SCANCODE_O, SDLK_o, 0, WM_KEYDOWN, 'O', DIK_O},
        {SDL_SCANCODE_P, SDLK_p, KMOD_LSHIFT, WM_KEYDOWN, 'P', DIK_P},
        // A layout where the key in Q's place prints A: the letter names it,
        // the place gives the scan code.
        {SDL_SCANCODE_Q, SDLK_a, 0, WM_KEYDOWN, 'A', DIK_Q},
        // Alt combinations are system keys; Ctrl+Alt (AltGr) is typing.
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, WM_SYSKEYDOWN, VK_RETURN, DIK_RETURN},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LALT, WM_SYSKEYDOWN, VK_LEFT, DIK_LEFT},
        {SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, WM_SYSKEYDOWN, VK_MENU, DIK_LMENU},
        {SDL_SCANCODE_F10, SDLK_F10, 0, WM_SYSKEYDOWN, VK_F10, DIK_F10},
        {SDL_SCANCODE_Q, SDLK_q, KMOD_LCTRL | KMOD_RALT, WM_KEYDOWN, 'Q', DIK_Q},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
        Push(KeyEvent(id, c.scancode, c.keycode, c.mod, true));
        std::vector<MSG> taken = Drain();
        // Must stop the test on a wrong count, since taken[0] is read next.
        ASSERT_EQ(taken.size(), 1u);
        const MSG& msg = taken[0];
        EXPECT_EQ(msg.hwnd, window);
        EXPECT_EQ(msg.message, c.message);
        EXPECT_EQ(msg.wParam, static_cast<WPARAM>(c.virtualKey));
        EXPECT_EQ(KeyScanCode(msg.lParam), c.dik);
        EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(msg.lParam)), 1) << "repeat count";
        // Bit 30 says the key was already down and bit 31 that it is going up; both are 0 for a
        // new press.
        EXPECT_EQ((msg.lParam >> 30) & 3, 0) << "a first press";
        // Bit 29 says Alt is held. F10 is the exception among the system keys here: it is sent as
        // WM_SYSKEYDOWN with no modifier, so its bit stays 0.
        EXPECT_EQ((msg.lParam >> 29) & 1, c.message == WM_SYSKEYDOWN && c.mod != 0 ? 1 : 0);
    }
}

TEST_F(SdlWindowTest, ReleasesAndRepeatsCarryTheirStateBits)
{
    HWND window = CreateShown();
    const Uint32 id = IdOf(window);
    // Marked as a repeat although no press came before it: the "was down" bit is expected from the
    // event's own repeat flag.
    Push(KeyEvent(id, SDL_SCANCODE_A, SDLK_a, 0, true, true));
    Push(KeyEvent(id, SDL_SCANCODE_A, SDLK_a, 0, false));
    Push(KeyEvent(id, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, false));
    // Unknown keys are left out.
    Push(KeyEvent(id, SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY, 0, true));
    std::vector<MSG> taken = Drain();
    // Four events went in and three messages come out, because the unknown key produces nothing.
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].message, WM_KEYDOWN);
    EXPECT_EQ((taken[0].lParam >> 30) & 3, 1) << "repeat: was down";
    EXPECT_EQ(taken[1].message, WM_KEYUP);
    // The two bits read together: 1 for "was down" plus 2 for "going up" gives 3. The mask drops
    // whatever the shift leaves above them.
    EXPECT_EQ((taken[1].lParam >> 30) & 3, 3) << "release: was down, going up";
    EXPECT_EQ(taken[1].wParam, static_cast<WPARAM>('A'));
    // Alt was held during the release, so it is a system key message just like the press would be.
    EXPECT_EQ(taken[2].message, WM_SYSKEYUP);
    EXPECT_EQ(KeyScanCode(taken[2].lParam), DIK_RETURN);
}

TEST_F(SdlWindowTest, TextBecomesLatin1CharactersAndTranslationAddsControlCharacters)
{
    HWND window = CreateShown();
    const Uint32 id = IdOf(window);
    // a, e acute, euro sign (not in Latin-1), sharp s, a stray continuation byte.
    Push(TextEvent(id, "a\xC3\xA9\xE2\x82\xAC\xC3\x9F\x80z"));
    std::vector<MSG> taken = Drain();
    std::string chars;
    for (const MSG& msg : taken)
    {
        EXPECT_EQ(msg.message, WM_CHAR);
        chars += static_cast<char>(msg.wParam);
    }
    // Ten bytes of UTF-8 shrink to four characters: a, 0xE9, 0xDF and z. The euro sign is U+20AC,
    // above 0xFF, so it is dropped, as is the lone 0x80; neither stops the text after it.
    EXPECT_EQ(chars, "a\xE9\xDFz");

    struct Case
    {
        SDL_Scancode scancode;
        SDL_Keycode keycode;
        WPARAM character; // 0: none
    };
    // These four keys get their character from TranslateMessage. The letter A gets none there,
    // since printable text already arrives as SDL text events and would otherwise be typed twice.
    const Case cases[] = {{SDL_SCANCODE_RETURN, SDLK_RETURN, 13},
                          {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 8},
                          {SDL_SCANCODE_TAB, SDLK_TAB, 9},
                          {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 27},
                          {SDL_SCANCODE_A, SDLK_a, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
        Push(KeyEvent(id, c.scancode, c.keycode, 0, true));
        MSG msg{};
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        ASSERT_EQ(msg.message, WM_KEYDOWN);
        // Something already waiting comes after the translated character.
        ASSERT_TRUE(PostMessageA(window, WM_USER, 0, 0));
        // TRUE for the letter A as well: the result says that a key message was handled, not that
        // a character was made.
        EXPECT_TRUE(TranslateMessage(&msg));
        // For Return this takes WM_CHAR with 13, and WM_USER follows below. For A it takes WM_USER
        // at once. Either way the queue is empty again for the next row.
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        if (c.character != 0)
        {
            EXPECT_EQ(msg.message, WM_CHAR);
            EXPECT_EQ(msg.wParam, c.character);
            ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        }
        EXPECT_EQ(msg.message, WM_USER);
    }
}

TEST_F(SdlWindowTest, MouseMovesButtonsAndTheWheel)
{
    HWND window = CreateShown();
    const Uint32 id = IdOf(window);
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = id;
    event.motion.x = 30;
    event.motion.y = 40;
    Push(event);

    // SDL_Event is a union, so it is cleared before another member is filled; otherwise bytes of
    // the motion event would remain in the button event.
    event = SDL_Event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.windowID = id;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = SDL_PRESSED;
    event.button.x = 31;
    event.button.y = 41;
    Push(event);
    // Only the button changes; position and pressed state carry over from the left button's event.
    event.button.button = SDL_BUTTON_RIGHT;
    Push(event);
    event.type = SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = SDL_RELEASED;
    Push(event);

    event = SDL_Event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = id;
    event.wheel.y = 1;
    event.wheel.preciseY = 1.0f;
    event.wheel.mouseX = 5;
    event.wheel.mouseY = 6;
    Push(event);
    event.wheel.y = 1;
    // The whole step count and the precise one differ on purpose, to show which of them is used.
    event.wheel.preciseY = 2.0f;
    event.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    Push(event);

    // Cleared before the messages are taken, so that the first entry in Seen() below is something
    // sent while Drain was running.
    Seen().clear();
    std::vector<MSG> taken = Drain();
    ASSERT_EQ(taken.size(), 6u);
    EXPECT_EQ(taken[0].message, WM_MOUSEMOVE);
    EXPECT_EQ(GET_X_LPARAM(taken[0].lParam), 30);
    EXPECT_EQ(GET_Y_LPARAM(taken[0].lParam), 40);
    // The window was asked for its pointer first.
    ASSERT_FALSE(Seen().empty());
    // WM_SETCURSOR is sent straight to the procedure and never queued. That is why it appears in
    // Seen() but not among the six messages taken.
    EXPECT_EQ(Seen()[0].message, WM_SETCURSOR);
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(Seen()[0].lParam)), HTCLIENT);

    EXPECT_EQ(taken[1].message, WM_LBUTTONDOWN);
    // The low word lists the buttons held after the event: left, then left and right, then right
    // alone once the left is released. A single SDL button event names just its own button, so the
    // others must be remembered.
    EXPECT_EQ(LOWORD(taken[1].wParam), MK_LBUTTON);
    EXPECT_EQ(GET_X_LPARAM(taken[1].lParam), 31);
    EXPECT_EQ(GET_Y_LPARAM(taken[1].lParam), 41);
    EXPECT_EQ(taken[2].message, WM_RBUTTONDOWN);
    EXPECT_EQ(LOWORD(taken[2].wParam), MK_LBUTTON | MK_RBUTTON);
    EXPECT_EQ(taken[3].message, WM_LBUTTONUP);
    EXPECT_EQ(LOWORD(taken[3].wParam), MK_RBUTTON);

    // 120 per notch; the pointer in screen coordinates, as Win32 has it.
    RECT rect{};
    // The wheel event gives the pointer relative to the window, here 5, 6. A window at 10, 20
    // would make that 15, 26 on the screen.
    GetWindowRect(window, &rect);
    EXPECT_EQ(taken[4].message, WM_MOUSEWHEEL);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(taken[4].wParam), 120);
    EXPECT_EQ(GET_X_LPARAM(taken[4].lParam), rect.left + 5);
    EXPECT_EQ(GET_Y_LPARAM(taken[4].lParam), rect.top + 6);
    // 2.0 precise steps times 120 is 240, negated because the direction is flipped. Using the
    // whole step count of 1 would have given -120.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(taken[5].wParam), -240);
}

TEST_F(SdlWindowTest, WindowEventsBecomeCloseActivateAndSize)
{
    HWND window = CreateShown();
    const Uint32 id = IdOf(window);
    // News to the window, because CreateShown left it active.
    Push(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST));
    Push(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED));
    // Gaining it again is no news.
    Push(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED));
    Push(WindowEvent(id, SDL_WINDOWEVENT_SIZE_CHANGED, 500, 400));
    Push(WindowEvent(id, SDL_WINDOWEVENT_MINIMIZED));
    Push(WindowEvent(id, SDL_WINDOWEVENT_CLOSE));
    int paints = 0;
    std::vector<MSG> taken = Drain(&paints);
    // Six events give five messages; the second focus gain adds none.
    ASSERT_EQ(taken.size(), 5u);
    EXPECT_EQ(taken[0].message, WM_ACTIVATE);
    EXPECT_EQ(LOWORD(taken[0].wParam), WA_INACTIVE);
    EXPECT_EQ(taken[1].message, WM_ACTIVATE);
    EXPECT_EQ(LOWORD(taken[1].wParam), WA_ACTIVE);
    EXPECT_EQ(taken[2].message, WM_SIZE);
    // The width is in the low word and the height in the high word.
    EXPECT_EQ(taken[2].lParam, MAKELPARAM(500, 400));
    EXPECT_EQ(taken[3].message, WM_SIZE);
    EXPECT_EQ(taken[3].wParam, SIZE_MINIMIZED);
    EXPECT_EQ(taken[4].message, WM_CLOSE);
    // The class redraws on resize.
    EXPECT_EQ(paints, 1);
    RECT client{};
    GetClientRect(window, &client);
    // The client area follows the numbers in the event, up from the 320 it was created with, and
    // minimizing afterwards does not change it.
    EXPECT_EQ(client.right, 500);

    // The close button does not destroy by itself: the procedure decides.
    EXPECT_TRUE(IsWindow(window));
    // RecordingProc passes WM_CLOSE to DefWindowProcA, which destroys the window. TearDown checks
    // IsWindow first, so it does not destroy it again.
    DispatchMessageA(&taken[4]);
    EXPECT_FALSE(IsWindow(window));
}
