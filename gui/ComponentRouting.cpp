// The mouse routing that every component shares, and the root's share of it
// (drag and capture).

#include "gui/Component.h"

namespace
{
// Mouse events that carry a position and go to the component under the mouse.
bool IsPositionalMouseEvent(std::uint32_t type)
{
    // The GE_NC_* kinds are not listed, so RouteMouse in the component that receives one does not
    // pass it on to a child: a frame event ends at the component whose frame was hit.
    switch (type)
    {
    case GE_MOUSE_MOVE:
    case GE_MOUSE_WHEEL:
    case GE_BUTTON1_DOWN:
    case GE_BUTTON1_UP:
    case GE_BUTTON2_DOWN:
    case GE_BUTTON2_UP:
        return true;
    default:
        return false;
    }
}

// The kind a mouse event takes outside the receiver's client area; 0 when it
// is not delivered there.
std::uint32_t NonClientType(std::uint32_t type)
{
    switch (type)
    {
    case GE_MOUSE_MOVE:
        return GE_NC_MOUSE_MOVE;
    case GE_BUTTON1_DOWN:
        return GE_NC_BUTTON1_DOWN;
    case GE_BUTTON1_UP:
        return GE_NC_BUTTON1_UP;
    case GE_BUTTON2_DOWN:
        return GE_NC_BUTTON2_DOWN;
    case GE_BUTTON2_UP:
        return GE_NC_BUTTON2_UP;
    default:
        return 0;
    }
}
} // namespace

bool CComponent::HandleEvent(GUIEvent* event)
{
    if (event == nullptr)
        return false;
    if (m_locked)
        return true;
    // Drag and capture positions are in root coordinates, so only a component without parent looks
    // at them, and before normal routing.
    if (m_parent == nullptr && RouteDragAndCapture(event))
        return true;
    return RouteMouse(event);
}

bool CComponent::RouteDragAndCapture(GUIEvent* event)
{
    // A running drag swallows every event, keys and button releases included. It ends on the first
    // move that arrives with no button held, not on the release itself.
    if (m_dragged != nullptr)
    {
        if (event->type != GE_MOUSE_MOVE)
            return true;
        CComponent* dragged = m_dragged;
        if (event->buttons == 0)
        {
            dragged->m_flags &= ~CF_DRAGGING;
            m_dragged = nullptr;
            return true;
        }
        GUIPoint mouse{event->x, event->y};
        RootToLocal(mouse, dragged);
        // With m_x 100, the converted mouse.x 15 and the anchor at 10, the request is 105. If
        // MoveTo stops at 102, the anchor becomes 10 + 3 = 13.
        const int requestedX = dragged->m_x + mouse.x - dragged->m_dragAnchor.x;
        const int requestedY = dragged->m_y + mouse.y - dragged->m_dragAnchor.y;
        dragged->MoveTo(requestedX, requestedY);
        // Where the component refused part of the move, the grab point
        // shifts, so it does not jump once the mouse turns back.
        dragged->m_dragAnchor.x += requestedX - dragged->m_x;
        dragged->m_dragAnchor.y += requestedY - dragged->m_y;
        return true;
    }

    // The capture == this case goes to RouteMouse; sending it to itself would come straight back
    // here without end.
    if (m_capture == nullptr || m_capture == this || !IsPositionalMouseEvent(event->type))
        return false;
    CComponent* capture = m_capture;
    GUIPoint local{event->x, event->y};
    RootToLocal(local, capture);
    const bool inside = capture->Contains(local);
    if (inside && !capture->IsHovered())
    {
        capture->m_flags |= CF_HOVER;
        GUIEvent enter;
        enter.type = GE_MOUSE_ENTER;
        enter.buttons = event->buttons;
        enter.x = local.x;
        enter.y = local.y;
        capture->HandleEvent(&enter);
    }
    else if (!inside && capture->IsHovered())
    {
        capture->m_flags &= ~CF_HOVER;
        SendEvent(capture, GE_MOUSE_LEAVE);
    }
    // The enter or leave handler above may have marked the component removed, so the flag is read
    // only now.
    if (!capture->HasFlag(CF_REMOVED))
    {
        GUIEvent translated = *event;
        translated.x = local.x;
        translated.y = local.y;
        capture->HandleEvent(&translated);
    }
    return true;
}

bool CComponent::RouteMouse(GUIEvent* event)
{
    if (event->type == GE_MOUSE_LEAVE)
    {
        if (CComponent* hovered = m_hovered)
        {
            // Cleared before the leave is sent, so a handler that routes further events does not
            // find the old child still hovered.
            m_hovered = nullptr;
            hovered->m_flags &= ~CF_HOVER;
            SendEvent(hovered, GE_MOUSE_LEAVE);
        }
        return false;
    }
    if (!IsPositionalMouseEvent(event->type))
        return false;

    const GUIPoint point{event->x, event->y};
    CComponent* hit = HitTest(point, false, true);
    if (IsBlockedByModal(hit))
        return false;
    if (hit != m_hovered)
    {
        CComponent* previous = m_hovered;
        m_hovered = hit;
        // The capture path clears CF_HOVER without touching m_hovered; checking the flag avoids a
        // second leave for the same component.
        if (previous != nullptr && previous->IsHovered())
        {
            previous->m_flags &= ~CF_HOVER;
            SendEvent(previous, GE_MOUSE_LEAVE);
        }
    }
    // The leave handler can also have removed the new hit.
    if (hit == nullptr || hit->HasFlag(CF_REMOVED))
        return false;
    hit->m_flags |= CF_HOVER;

    GUIPoint origin;
    hit->GetClientOrigin(&origin);
    GUIEvent delivered = *event;
    // With point.x 50, hit->m_x 20 and a client origin of 4, client.x is 26. Should that fall
    // outside the client area, the frame event carries 30, measured from the component's own
    // corner.
    const GUIPoint client{point.x - hit->m_x - origin.x, point.y - hit->m_y - origin.y};
    if (hit->InClientArea(client))
    {
        delivered.x = client.x;
        delivered.y = client.y;
        return hit->HandleEvent(&delivered);
    }
    delivered.type = NonClientType(event->type);
    if (delivered.type == 0)
        return false; // the wheel counts only over the client area
    delivered.x = point.x - hit->m_x;
    delivered.y = point.y - hit->m_y;
    return hit->HandleEvent(&delivered);
}
