#pragma once
// Small stand-ins for the GUI tests: widgets that write what happens to them
// into a shared journal, a renderer that writes its calls there too, and an
// input device whose Shift key the test holds down.

#include "framework/devices/InputDevice.h"
#include "framework/devices/RenderDevice.h"
#include "gui/ComponentDisplayer.h"
#include "tests/support/NullRenderDevice.h"

#include <functional>
#include <string>
#include <vector>

using Journal = std::vector<std::string>;

std::string EventName(std::uint32_t type);

// A leaf: a tab stop by default, answers events with `answer` and notes
// "name:EVENT(x,y)" for positional events, "name:EVENT" for the others.
class TestButton : public CComponent
{
public:
    TestButton(std::string name, Journal* journal, int x, int y, int width, int height);
    ~TestButton() override;

    bool HandleEvent(GUIEvent* event) override;
    void Draw(CAbstractComponentDisplayer* displayer) override;
    void DrawClient(CAbstractComponentDisplayer* displayer) override;
    void ReceiveNotification(int code, CComponent* other) override;
    void Update(int time) override;

    std::string name;
    Journal* journal;
    bool answer = true;
    bool noteUpdates = false;
    // Runs after the event was noted; its result, when set, replaces `answer`.
    std::function<bool(GUIEvent&)> hook;
    // Counts destructions of every TestButton and TestPanel.
    static int destroyed;

protected:
    void Note(const GUIEvent& event);
};

// A container with a border: its client area is inset by `border` on each
// side, and it routes mouse events on to its children.
class TestPanel : public TestButton
{
public:
    TestPanel(std::string name, Journal* journal, int x, int y, int width, int height, int border);

    bool HandleEvent(GUIEvent* event) override;
};

// Notes every call that matters to the GUI, in the journal it shares with
// the widgets, and reads back what it was given.
class RecordingRenderer : public NullRenderDevice
{
public:
    explicit RecordingRenderer(Journal* journal) : m_journal(journal) {}

    void SetViewport(const Viewport& viewport) override;
    Viewport GetViewport() override { return m_viewport; }
    void SetOrigin(int x, int y) override;
    void GetOrigin(int& x, int& y) override
    {
        x = m_originX;
        y = m_originY;
    }

private:
    Journal* m_journal;
    Viewport m_viewport{0, 0, 640, 480, 0.0f, 1.0f};
    int m_originX = 0;
    int m_originY = 0;
};

class FakeInput : public IInputDevice
{
public:
    bool shift = false;

    bool IsShiftDown() override { return shift; }
    bool Init(IEnvironment*, HWND) override { return true; }
    bool Release() override { return true; }
    void InputUpdate(float) override {}
    bool WasKeyPressed(int) override { return false; }
    int KeyToBinding(int) override { return 0; }
    bool IsBindingDown(int) override { return false; }
    bool WasBindingPressed(int) override { return false; }
    int GetPressedBinding() override { return 0; }
    bool AcceptBinding(int) override { return false; }
    void ConfirmBinding(int) override {}
    std::string GetBindingName(int) override { return {}; }
};

GUIEvent MakeEvent(std::uint32_t type, int x = 0, int y = 0, std::uint32_t buttons = 0);
GUIEvent MakeKey(std::uint32_t type, int key);
