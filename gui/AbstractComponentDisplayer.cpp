/*
 * Acts as the root of a component tree, feeding it input, time and size. Device messages arrive in
 * OnInput, become a GUIEvent and go through HandleEvent, which offers keys to the focused
 * component before the ordinary delivery in CComponent. UpdateTree walks the components and
 * deletes the removed ones only after the walk. The input device and the window frame are found as
 * services, on attaching or when they are added, and the receivers must be taken back before this
 * object goes.
 */
#include "gui/ComponentDisplayer.h"

#include "assets/AssetLoader.h"
#include "foundation/Log.h"
#include "framework/ServiceNames.h"
#include "framework/devices/InputDevice.h"

#include <algorithm>
#include <cstdint>

namespace
{
bool IsKeyEvent(std::uint32_t type)
{
    return type == GE_KEY_DOWN || type == GE_KEY_UP || type == GE_KEY_PRESS;
}

bool IsArrowKey(int key)
{
    return key == GUI_KEY_UP || key == GUI_KEY_LEFT || key == GUI_KEY_RIGHT || key == GUI_KEY_DOWN;
}

// The mouse position packed by the input device: x in the high 16 bits, y
// in the low 16 bits, both signed.
GUIPoint UnpackPosition(int packed)
{
    // Going through unsigned keeps the shift free of sign bits; the int16_t casts bring the sign
    // back, so 0xFFFF0005 unpacks to x = -1, y = 5.
    const auto bits = static_cast<std::uint32_t>(packed);
    return GUIPoint{static_cast<std::int16_t>(bits >> 16),
                    static_cast<std::int16_t>(bits & 0xFFFF)};
}
} // namespace

bool CAbstractComponentDisplayer::OnWindowFrame(const AppMessage& message)
{
    if (message.type == 1)
        SetRootSize(message.param1, message.param2);
    return true;
}

CAbstractComponentDisplayer::CAbstractComponentDisplayer() = default;

CAbstractComponentDisplayer::~CAbstractComponentDisplayer()
{
    // The receivers are members of this object, so they are withdrawn while they still exist.
    DisconnectInput();
    m_input = nullptr;
    DisconnectWindowFrame();
    m_focus = nullptr;
}

// Focus ------------------------------------------------------------------

void CAbstractComponentDisplayer::SetFocus(CComponent* c)
{
    if (c == m_focus)
        return;
    // Null passes and clears the focus; the displayer itself, an outsider or a component awaiting
    // deletion leaves the focus as it was.
    if (c != nullptr && (c == this || !Encloses(c) || c->HasFlag(CF_REMOVED)))
        return;
    CComponent* old = m_focus;
    if (old != nullptr)
    {
        // The flag goes first, so the old component handles GE_FOCUS_LOST already unfocused, while
        // m_focus still points to it.
        old->ModifyFlags(0, CF_FOCUSED);
        SendEvent(old, GE_FOCUS_LOST);
        SendNotification(old, old->GetId(), NC_FOCUS_LOST, PointerParam(c), 0, 0, 0);
        m_focus = nullptr;
    }
    if (c != nullptr)
    {
        m_focus = c;
        c->ModifyFlags(CF_FOCUSED, 0);
        SendEvent(c, GE_FOCUS_GAINED);
        SendNotification(c, c->GetId(), NC_FOCUS_GAINED, PointerParam(old), 0, 0, 0);
    }
}

// Events -----------------------------------------------------------------

bool CAbstractComponentDisplayer::FocusTakesKeys(CComponent* focus) const
{
    // Checks that the focus is visible and that no ancestor is hidden, disabled or removed. The
    // focus's own disabled flag is left to HandleFocusKeys, which swallows the key, whereas a
    // blocked ancestor sends the key on to ordinary delivery.
    if (focus == nullptr || !Encloses(focus) || !focus->IsVisible())
        return false;
    for (CComponent* c = focus->GetParent(); c != nullptr; c = c->GetParent())
        if (!c->IsVisible() || c->HasFlag(CF_DISABLED | CF_REMOVED))
            return false;
    return true;
}

// Returns true when the key is used up. Tab is tried before the component sees the key, arrows
// only after it has declined them.
bool CAbstractComponentDisplayer::HandleFocusKeys(CComponent* focus, GUIEvent* event)
{
    if (!focus->IsVisible() || !focus->IsEnabled())
        return true;
    if (event->type == GE_KEY_DOWN && event->key == GUI_KEY_TAB)
    {
        const bool backwards = m_input != nullptr && m_input->IsShiftDown();
        CComponent* target = nullptr;
        // The parent's own tab order comes first; the search starts again from the displayer when
        // that yields nothing new.
        if (focus->GetParent() != nullptr)
            target = focus->GetParent()->NextTabStop(focus, backwards);
        if (target == nullptr || target == focus)
            target = NextTabStop(focus, backwards);
        if (target != nullptr && target != focus)
        {
            SetFocus(target);
            return true;
        }
    }
    if (focus->HandleEvent(event))
        return true;
    // The handler may have moved the focus itself; the arrow must not move it a second time.
    if (event->type == GE_KEY_PRESS && IsArrowKey(event->key) && focus == m_focus)
    {
        CComponent* target = FindInDirection(this, focus, event->key);
        if (target != nullptr && target != focus)
        {
            SetFocus(target);
            return true;
        }
    }
    return false;
}

void CAbstractComponentDisplayer::DeriveButtonEvents(const GUIEvent& event)
{
    // Stored before any event goes out, so that input handled meanwhile compares with the new
    // state. Buttons going from 1 to 2 send GE_BUTTON1_UP, then GE_BUTTON2_DOWN.
    const std::uint32_t before = m_lastButtons;
    m_lastButtons = event.buttons;
    struct Button
    {
        std::uint32_t bit;
        std::uint32_t down;
        std::uint32_t up;
    };
    const Button buttons[] = {{1, GE_BUTTON1_DOWN, GE_BUTTON1_UP},
                              {2, GE_BUTTON2_DOWN, GE_BUTTON2_UP}};
    for (const Button& button : buttons)
    {
        const bool wasDown = (before & button.bit) != 0;
        const bool isDown = (event.buttons & button.bit) != 0;
        if (wasDown == isDown)
            continue;
        GUIEvent transition = event;
        transition.type = isDown ? button.down : button.up;
        CComponent::HandleEvent(&transition);
    }
}

bool CAbstractComponentDisplayer::HandleEvent(GUIEvent* event)
{
    if (event == nullptr)
        return false;
    if (m_locked)
        return true;
    CComponent* focus = m_focus;
    if (IsKeyEvent(event->type) && FocusTakesKeys(focus))
    {
        if (HandleFocusKeys(focus, event))
            return true;
    }
    if (event->type == GE_MOUSE_MOVE)
        DeriveButtonEvents(*event);
    return CComponent::HandleEvent(event);
}

bool CAbstractComponentDisplayer::OnInput(const AppMessage& message)
{
    if (m_inputBlocked)
        return true;
    GUIEvent event;
    switch (message.type)
    {
    case INPUT_MOUSE:
    case INPUT_WHEEL_UP:
    case INPUT_WHEEL_DOWN:
    {
        const GUIPoint point = UnpackPosition(message.param1);
        event.x = point.x;
        event.y = point.y;
        event.buttons = static_cast<std::uint32_t>(message.param2);
        if (message.type == INPUT_MOUSE)
            event.type = GE_MOUSE_MOVE;
        else
        {
            event.type = GE_MOUSE_WHEEL;
            event.value = message.type == INPUT_WHEEL_DOWN ? 1 : -1;
        }
        break;
    }
    case INPUT_KEY_DOWN:
    case INPUT_KEY_UP:
        event.type = message.type == INPUT_KEY_DOWN ? GE_KEY_DOWN : GE_KEY_UP;
        event.key = static_cast<std::uint16_t>(message.param1 & 0xFFFF);
        event.value = message.param2;
        break;
    // Here the key is in param2, unlike key down and key up, which take it from param1.
    case INPUT_KEY_PRESS:
        event.type = GE_KEY_PRESS;
        event.key = static_cast<std::uint16_t>(message.param2 & 0xFFFF);
        break;
    default:
        return true;
    }
    HandleEvent(&event);
    return true;
}

// Tree upkeep ------------------------------------------------------------

void CAbstractComponentDisplayer::SetRootSize(int width, int height)
{
    // Left and top stay put; only the far edges move. The broadcast reaches the descendants, not
    // the displayer itself.
    m_client.right = m_client.left + width;
    m_client.bottom = m_client.top + height;
    GUIEvent event;
    event.type = GE_ROOT_RESIZED;
    event.x = width;
    event.y = height;
    BroadcastEvent(&event);
}

void CAbstractComponentDisplayer::UpdateSubtree(CComponent* container)
{
    // Children may add, detach or remove components while updating, so the walk uses a copy, and a
    // child that its own Update took out is not followed further.
    for (CComponent* child : SnapshotChildren(container))
    {
        if (!container->IsChild(child) || child->HasFlag(CF_REMOVED))
            continue;
        child->Update(m_time);
        if (!container->IsChild(child))
            continue;
        UpdateSubtree(child);
        child->DrainQueuedEvents();
    }
}

void CAbstractComponentDisplayer::UpdateTree(int time)
{
    m_time = time;
    UpdateSubtree(this);
    // Deletion waits until here because the walk above still holds pointers to removed components.
    FlushRemoved();
}

void CAbstractComponentDisplayer::CloseById(int id)
{
    if (CComponent* c = FindById(id))
        CloseComponent(c);
}

void CAbstractComponentDisplayer::CloseComponent(CComponent* c)
{
    if (c == nullptr || c == this || !Encloses(c))
        return;
    // Told before it is hidden; hiding it while it is still in the tree lets Show pass the focus
    // to another component.
    c->SendShow(0);
    c->Show(false);
    // A handler may have detached c; RemoveChild then finds no such child here and does nothing.
    CComponent* parent = c->GetParent() != nullptr ? c->GetParent() : this;
    parent->RemoveChild(c);
}

// Services ---------------------------------------------------------------

bool CAbstractComponentDisplayer::Notify(const std::string& topic, void* data)
{
    if (topic != NotifyTopic::AssetsLoaded)
        return false;
    // For this topic data must point to a CAssetLoader or be null, as the cast cannot check it.
    auto* loader = static_cast<CAssetLoader*>(data);
    if (loader == nullptr)
    {
        LogMessage("CAbstractComponentDisplayer No AssetLoader found");
        return true;
    }
    if (auto* font = dynamic_cast<CFontAsset*>(loader->GetAsset(ASSET_FONT, "GUI.Default")))
        m_defaultFont = font->m_font;
    return true;
}

void CAbstractComponentDisplayer::ConnectInputDevice(IService* service)
{
    // A service of another kind gives null here, which drops any current device.
    auto* device = dynamic_cast<IInputDevice*>(service);
    if (device == m_input)
    {
        ConnectInput();
        return;
    }
    DisconnectInput();
    m_input = device;
    ConnectInput();
}

void CAbstractComponentDisplayer::ConnectInput()
{
    if (m_input != nullptr)
        m_input->AddReceiver(&m_inputReceiver);
}

void CAbstractComponentDisplayer::DisconnectInput()
{
    // m_input is kept, so ConnectInput can add the receiver again; callers that give the device up
    // clear it themselves.
    if (m_input != nullptr)
        m_input->RemoveReceiver(&m_inputReceiver);
}

void CAbstractComponentDisplayer::ConnectWindowFrame(IService* service)
{
    // Any service that hands out messages the way the input device does.
    auto* frame = dynamic_cast<CMessageDispatcher*>(service);
    if (frame == m_windowFrame)
        return;
    DisconnectWindowFrame();
    m_windowFrame = frame;
    if (m_windowFrame != nullptr)
        m_windowFrame->AddReceiver(&m_frameReceiver);
}

void CAbstractComponentDisplayer::DisconnectWindowFrame()
{
    if (m_windowFrame != nullptr)
        m_windowFrame->RemoveReceiver(&m_frameReceiver);
    m_windowFrame = nullptr;
}

void CAbstractComponentDisplayer::OnServiceAdded(const std::string& name, IService* service)
{
    if (name == ServiceName::WindowFrame)
        ConnectWindowFrame(service);
    else if (name == ServiceName::Input)
    {
        if (service != nullptr)
            ConnectInputDevice(service);
        else
            m_input = nullptr;
    }
}

void CAbstractComponentDisplayer::OnServiceRemoved(const std::string& name, IService* service)
{
    if (name == ServiceName::WindowFrame)
        DisconnectWindowFrame();
    else if (name == ServiceName::Input)
    {
        DisconnectInput();
        m_input = nullptr;
    }
}

void CAbstractComponentDisplayer::OnAttach()
{
    IEnvironment* environment = GetOwnerEnvironment();
    if (environment == nullptr)
        return;
    // Picks up services registered before the attachment; later ones come through OnServiceAdded.
    if (IService* frame = environment->GetService(ServiceName::WindowFrame))
        ConnectWindowFrame(frame);
    if (IService* input = environment->GetService(ServiceName::Input))
        ConnectInputDevice(input);
}

void CAbstractComponentDisplayer::OnDetach()
{
    DisconnectWindowFrame();
    DisconnectInput();
    m_input = nullptr;
}
