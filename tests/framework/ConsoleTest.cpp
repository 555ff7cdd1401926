/*
 * Drives a CConsole directly and checks it through what leaves it: the messages its dispatcher
 * hands on, the text calls a fake renderer notes, and the repaint requests a real window collects.
 * The ConsoleTest fixture wires one dispatcher, one history and one console together, so state
 * carries over between the steps of a test. Drawing through a renderer takes two calls to Draw,
 * the first making the font and the second drawing the text, and ResetFont starts that over.
 */
#include "framework/Console.h"

#include "framework/MessageDispatcher.h"
#include "framework/devices/RenderDevice.h"
#include "tests/support/NullRenderDevice.h"

#include "platform/Gdi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct TextCall
{
    int font;
    int x;
    int y;
    std::string text;
    std::uint32_t argb;

    bool operator==(const TextCall& other) const
    {
        return font == other.font && x == other.x && y == other.y && text == other.text &&
               argb == other.argb;
    }
};

// Lets gtest print readable calls when a comparison fails. The colour is shown in hex, and since
// std::hex sticks to the stream, std::dec has to restore it or later numbers would come out in hex
// too.
std::ostream& operator<<(std::ostream& out, const TextCall& call)
{
    return out << "{" << call.font << ", " << call.x << ", " << call.y << ", \"" << call.text
               << "\", 0x" << std::hex << call.argb << std::dec << "}";
}

// Notes the fonts made and every text drawn; everything else does nothing.
class RecordingRenderer : public NullRenderDevice
{
public:
    // Handle the next font request returns; a test sets 0 to play a renderer that cannot make one.
    int nextFont = 7;
    int fontsCreated = 0;
    std::vector<TextCall> texts;

    int CreateDefaultFont() override
    {
        ++fontsCreated;
        return nextFont;
    }
    void DrawTextLeft(int font, int x, int y, const std::string& text, std::uint32_t argb) override
    {
        texts.push_back(TextCall{font, x, y, text, argb});
    }
};

class MessageLog : public CMessageReceiver
{
public:
    std::vector<AppMessage> messages;
    bool HandleMessage(const AppMessage& message) override
    {
        messages.push_back(message);
        return false;
    }
};

class ConsoleTest : public testing::Test
{
protected:
    void SetUp() override { m_dispatcher.AddReceiver(&m_received); }

    void Type(const std::string& keys)
    {
        // The cast matters for Latin-1: where char is signed, '\xe4' would otherwise reach OnChar
        // as a negative number instead of 0xE4.
        for (char key : keys)
            m_console.OnChar(static_cast<unsigned char>(key), true);
    }

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        // Toggle messages land in the same log, so they are filtered out and only the entered
        // lines remain, in the order sent.
        for (const AppMessage& message : m_received.messages)
            if (message.type == MSG_CONSOLE_LINE)
                lines.push_back(message.text);
        return lines;
    }

    // The console is built from the dispatcher and the history, so both are declared before it and
    // outlive it.
    CMessageDispatcher m_dispatcher;
    MessageLog m_received;
    CConsoleLog m_history;
    CConsole m_console{m_dispatcher, m_history};
};

TEST_F(ConsoleTest, ToggleOpensAndClosesWithAMessageEachTime)
{
    EXPECT_FALSE(m_console.IsOpen());
    m_console.Toggle(true);
    EXPECT_TRUE(m_console.IsOpen());
    m_console.Toggle(true);
    EXPECT_FALSE(m_console.IsOpen());

    ASSERT_EQ(m_received.messages.size(), 2u);
    EXPECT_EQ(m_received.messages[0].type, MSG_CONSOLE_TOGGLED);
    // param1 carries the new state: 1 after opening, 0 after closing.
    EXPECT_EQ(m_received.messages[0].param1, 1);
    EXPECT_EQ(m_received.messages[1].type, MSG_CONSOLE_TOGGLED);
    EXPECT_EQ(m_received.messages[1].param1, 0);
}

TEST_F(ConsoleTest, LineEditing)
{
    Type("ignored\r"); // closed: nothing happens
    EXPECT_TRUE(m_received.messages.empty());

    m_console.Toggle(true);
    struct Case
    {
        const char* keys;
        const char* input;
    };
    // The cases build on each other, because the input line is not cleared between them: the third
    // expects the "ac" left by the second, and the fourth appends to it.
    const Case cases[] = {
        {"\b", ""},             // backspace on an empty line
        {"ab\bc", "ac"},        // backspace removes the last character
        {"\t\x1b\x01", "ac"},   // control characters are ignored
        {" =\xe4", "ac =\xe4"}, // space and Latin-1 are kept
    };
    for (const Case& c : cases)
    {
        Type(c.keys);
        EXPECT_EQ(m_console.GetInputLine(), c.input) << c.keys;
    }
    // Cut down to eight bits this would be 0x3A, a printable ':', so the check also catches a code
    // narrowed before it is tested.
    m_console.OnChar(0x263A, true); // not a Latin-1 character
    EXPECT_EQ(m_console.GetInputLine(), "ac =\xe4");

    // The first return sends the line and empties the input; the second shows that an empty line
    // is sent as well.
    Type("\r\r");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"ac =\xe4", ""}));
    EXPECT_EQ(m_console.GetInputLine(), "");
}

TEST_F(ConsoleTest, RendererFontIsMadeOnTheFirstFrameThenTheHistoryIsDrawn)
{
    RecordingRenderer renderer;
    m_history.Add("oldest");
    m_history.Add("middle");
    m_history.Add("newest");
    m_console.Toggle(true);
    Type("ab");

    m_console.Draw(&renderer, 480);
    EXPECT_EQ(renderer.fontsCreated, 1);
    EXPECT_TRUE(renderer.texts.empty());

    m_console.Draw(&renderer, 480);
    EXPECT_EQ(renderer.fontsCreated, 1);
    // The order counts as well as the places: history from the newest up, then the input line with
    // its cursor. The newest line sits 30 above the bottom (480 - 30 = 450) and each older one 14
    // higher.
    const std::vector<TextCall> expected = {
        {7, 4, 450, "newest", 0xFFFF00FF},
        {7, 4, 436, "middle", 0xFFFF00FF},
        {7, 4, 422, "oldest", 0xFFFF00FF},
        {7, 4, 465, "ab_", 0xFFFFFFFF},
    };
    EXPECT_EQ(renderer.texts, expected);

    // After a renderer change or a resize the font is made again first.
    m_console.ResetFont();
    renderer.texts.clear();
    // A handle other than 7 proves that the text uses the new font and not a remembered one.
    renderer.nextFont = 9;
    m_console.Draw(&renderer, 480);
    EXPECT_EQ(renderer.fontsCreated, 2);
    EXPECT_TRUE(renderer.texts.empty());
    m_console.Draw(&renderer, 480);
    ASSERT_FALSE(renderer.texts.empty());
    EXPECT_EQ(renderer.texts.front().font, 9);
}

TEST_F(ConsoleTest, RendererThatCannotMakeAFontGetsAskedAgain)
{
    RecordingRenderer renderer;
    renderer.nextFont = 0;
    // The console is still closed here: Draw does not depend on it being open.
    m_console.Draw(&renderer, 480);
    m_console.Draw(&renderer, 480);
    EXPECT_EQ(renderer.fontsCreated, 2);
    EXPECT_TRUE(renderer.texts.empty());
}

TEST_F(ConsoleTest, HistoryStopsAfterTheFirstLineAboveTheTop)
{
    struct Case
    {
        int clientHeight;
        std::size_t historyDrawn;
        int topY;
    };
    // Lines step up by 14 from clientHeight - 30, and the first with a negative y is still drawn.
    // For 100 that is 70, 56, 42, 28, 14, 0, -14: seven lines, as y = 0 does not stop it.
    const Case cases[] = {
        {480, 34, -12}, // 450 down to -12
        {100, 7, -14},  // 70 down to -14
        {20, 1, -10},   // the newest line alone is already above the top
    };
    // More lines than the tallest case can show, so the height ends the drawing and not the end of
    // the history.
    for (int i = 0; i < 49; ++i)
        m_history.Add("line " + std::to_string(i));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.clientHeight);
        RecordingRenderer renderer;
        // Each case has a fresh renderer. Without the reset, the later cases would draw text in
        // both calls and the count below would be doubled.
        m_console.ResetFont();
        m_console.Draw(&renderer, c.clientHeight);
        m_console.Draw(&renderer, c.clientHeight);
        ASSERT_EQ(renderer.texts.size(), c.historyDrawn + 1);
        EXPECT_EQ(renderer.texts[0].text, "line 48");
        EXPECT_EQ(renderer.texts[0].y, c.clientHeight - 30);
        EXPECT_EQ(renderer.texts[c.historyDrawn - 1].y, c.topY);
        EXPECT_EQ(renderer.texts.back().text, "_");
        // The input line stays at 465 whatever the client height.
        EXPECT_EQ(renderer.texts.back().y, 465);
    }
}

// Without a renderer the console paints itself, so every change must ask the
// window for a repaint; with one, the next frame shows it anyway.
TEST_F(ConsoleTest, WithoutRendererChangesInvalidateTheWindow)
{
    static const char className[] = "KorvexConsoleTest";
    // Registering the same class name twice in a process fails, so the static keeps the first
    // result if the test is repeated.
    static bool registered = []
    {
        WNDCLASSA cls{};
        cls.lpfnWndProc = &DefWindowProcA;
        cls.lpszClassName = className;
        return RegisterClassA(&cls) != 0;
    }();
    ASSERT_TRUE(registered);
    // Shown: a hidden window keeps no invalid region.
    HWND window = CreateWindowExA(0, className, "console", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    m_console.SetWindow(window);
    RECT update{};
    // GetUpdateRect only reads the region and leaves it invalid, hence the ValidateRect before
    // each new check.
    auto invalid = [&] { return GetUpdateRect(window, &update, FALSE) != FALSE; };
    ValidateRect(window, nullptr);

    m_console.Toggle(true);
    EXPECT_FALSE(invalid());
    // This closes the console again, so that the next call opens it and it is open for the
    // characters typed below.
    m_console.Toggle(true);
    m_console.Toggle(false);
    EXPECT_TRUE(invalid());

    ValidateRect(window, nullptr);
    m_console.OnChar('x', true);
    EXPECT_FALSE(invalid());
    m_console.OnChar('y', false);
    EXPECT_TRUE(invalid());

    // Drawing with GDI on a window that has no surface yet does nothing harmful.
    m_history.Add("line");
    m_console.Draw(nullptr, 480);
    // A null renderer selects GDI painting, which leaves the renderer's font handle at 0.
    EXPECT_EQ(m_console.GetFont(), 0);
    DestroyWindow(window);

    // A shown window (headless video driver) gets the history drawn for real.
    HWND shown = CreateWindowExA(0, className, "console", WS_VISIBLE, 0, 0, 640, 480, nullptr,
                                 nullptr, nullptr, nullptr);
    if (shown == nullptr)
        GTEST_SKIP() << "no video driver: " << GetPlatformErrorText();
    // Replaces the handle of the window just destroyed before anything is drawn again.
    m_console.SetWindow(shown);
    // No pixels are compared: the test only needs many long lines to be painted without a crash,
    // at a normal height and at a tiny one.
    for (int i = 0; i < 60; ++i)
        m_history.Add(std::string(300, 'x'));
    m_console.Draw(nullptr, 480);
    m_console.Draw(nullptr, 10);
    EXPECT_EQ(m_console.GetFont(), 0);
    DestroyWindow(shown);
}
} // namespace
