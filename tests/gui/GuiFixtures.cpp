/*
 * Implements the test widgets as recorders: an event, draw call or capture notification that
 * reaches one becomes a line of text in the shared Journal. HandleEvent notes the event before it
 * settles the answer, so the journal shows the order of arrival, a parent ahead of the children it
 * routes to. MakeEvent and MakeKey build the events that the tests feed in.
 */
#include "tests/gui/GuiFixtures.h"

// Runs on across tests, so a test compares it with a value read beforehand.
int TestButton::destroyed = 0;

std::string EventName(std::uint32_t type)
{
    switch (type)
    {
    case GE_MOUSE_ENTER:
        return "ENTER";
    case GE_MOUSE_LEAVE:
        return "LEAVE";
    case GE_MOUSE_MOVE:
        return "MOVE";
    case GE_MOUSE_WHEEL:
        return "WHEEL";
    case GE_BUTTON1_DOWN:
        return "B1DOWN";
    case GE_BUTTON1_UP:
        return "B1UP";
    case GE_NC_MOUSE_MOVE:
        return "NCMOVE";
    case GE_BUTTON2_DOWN:
        return "B2DOWN";
    case GE_BUTTON2_UP:
        return "B2UP";
    case GE_NC_BUTTON1_DOWN:
        return "NCB1DOWN";
    case GE_NC_BUTTON1_UP:
        return "NCB1UP";
    case GE_NC_BUTTON2_DOWN:
        return "NCB2DOWN";
    case GE_NC_BUTTON2_UP:
        return "NCB2UP";
    case GE_KEY_DOWN:
        return "KEYDOWN";
    case GE_KEY_UP:
        return "KEYUP";
    case GE_KEY_PRESS:
        return "KEYPRESS";
    case GE_FOCUS_GAINED:
        return "FOCUSGAINED";
    case GE_FOCUS_LOST:
        return "FOCUSLOST";
    case GE_MOVE_TO:
        return "MOVETO";
    case GE_REMOVED:
        return "REMOVED";
    case GE_ADDED:
        return "ADDED";
    case GE_DETACHED:
        return "DETACHED";
    case GE_SHOW:
        return "SHOW";
    case GE_ROOT_RESIZED:
        return "RESIZED";
    default:
        return "?" + std::to_string(type);
    }
}

namespace
{
bool HasPosition(std::uint32_t type)
{
    // Relies on the numeric order of the constants: a type added between GE_MOUSE_ENTER and
    // GE_NC_BUTTON2_UP will print coordinates unless it is excluded like GE_MOUSE_LEAVE.
    return (type >= GE_MOUSE_ENTER && type <= GE_NC_BUTTON2_UP && type != GE_MOUSE_LEAVE) ||
           type == GE_MOVE_TO || type == GE_ROOT_RESIZED;
}
} // namespace

TestButton::TestButton(std::string componentName, Journal* sharedJournal, int x, int y, int width,
                       int height)
    : name(std::move(componentName)), journal(sharedJournal)
{
    SetPosition(x, y);
    SetSize(width, height);
    ModifyFlags(CF_TABSTOP, 0);
}

TestButton::~TestButton()
{
    ++destroyed;
}

// Key events show the key code instead of a point, as in "A:KEYDOWN(30)". The range test needs
// GE_KEY_UP to lie between GE_KEY_DOWN and GE_KEY_PRESS.
void TestButton::Note(const GUIEvent& event)
{
    std::string line = name + ":" + EventName(event.type);
    if (HasPosition(event.type))
        line += "(" + std::to_string(event.x) + "," + std::to_string(event.y) + ")";
    else if (event.type >= GE_KEY_DOWN && event.type <= GE_KEY_PRESS)
        line += "(" + std::to_string(event.key) + ")";
    journal->push_back(line);
}

// Does not call the base class, so base reactions such as moving on GE_MOVE_TO do not happen for a
// plain button.
bool TestButton::HandleEvent(GUIEvent* event)
{
    Note(*event);
    if (hook)
        return hook(*event);
    return answer;
}

void TestButton::Draw(CAbstractComponentDisplayer*)
{
    journal->push_back(name + ".frame");
}

void TestButton::DrawClient(CAbstractComponentDisplayer*)
{
    journal->push_back(name + ".client");
}

// A code other than NC_CAPTURE_GAINED is written as CAPTURELOST. A null `other`, or one that is no
// TestButton, gives "-".
void TestButton::ReceiveNotification(int code, CComponent* other)
{
    std::string what = code == NC_CAPTURE_GAINED ? "CAPTUREGAINED" : "CAPTURELOST";
    auto* peer = dynamic_cast<TestButton*>(other);
    journal->push_back(name + ":" + what + "(" + (peer != nullptr ? peer->name : "-") + ")");
}

void TestButton::Update(int time)
{
    if (noteUpdates)
        journal->push_back(name + ".update(" + std::to_string(time) + ")");
}

TestPanel::TestPanel(std::string componentName, Journal* sharedJournal, int x, int y, int width,
                     int height, int border)
    : TestButton(std::move(componentName), sharedJournal, x, y, width, height)
{
    // The first argument sets bits and the second clears them; this undoes the tab stop set by the
    // base constructor.
    ModifyFlags(0, CF_TABSTOP);
    // Given by its edges: a width of 100 with a border of 10 runs from 10 to 90.
    SetClientRect(border, border, width - border, height - border);
}

bool TestPanel::HandleEvent(GUIEvent* event)
{
    Note(*event);
    // With a hook set the event ends here, and the children do not see it.
    if (hook)
        return hook(*event);
    return CComponent::HandleEvent(event);
}

void RecordingRenderer::SetViewport(const Viewport& viewport)
{
    m_viewport = viewport;
    // Just the rectangle is journaled; the rest of the viewport is kept for GetViewport.
    m_journal->push_back("viewport(" + std::to_string(viewport.x) + "," +
                         std::to_string(viewport.y) + "," + std::to_string(viewport.width) + "," +
                         std::to_string(viewport.height) + ")");
}

void RecordingRenderer::SetOrigin(int x, int y)
{
    m_originX = x;
    m_originY = y;
    m_journal->push_back("origin(" + std::to_string(x) + "," + std::to_string(y) + ")");
}

GUIEvent MakeEvent(std::uint32_t type, int x, int y, std::uint32_t buttons)
{
    GUIEvent event;
    event.type = type;
    event.x = x;
    event.y = y;
    event.buttons = buttons;
    return event;
}

GUIEvent MakeKey(std::uint32_t type, int key)
{
    GUIEvent event;
    event.type = type;
    event.key = static_cast<std::uint16_t>(key);
    return event;
}
