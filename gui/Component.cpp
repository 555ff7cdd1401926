/*
 * Implements the tree of GUI components: links, flags, capture, coordinates and events. A parent
 * owns its children, and a child leaves in one of two ways: DetachChild hands it back to the
 * caller, while RemoveChild marks it and leaves the deletion to FlushRemoved, since code up the
 * call stack may still be using it. Both clear the tree's pointers to the child through
 * ReleaseReferencesTo. The capture and the dragged component are kept at the root, modal
 * restrictions at any level. Handlers may change the tree during a walk, so walks over children
 * use SnapshotChildren, and IsChild weeds out those gone meanwhile.
 */
#include "gui/Component.h"

#include "foundation/Assert.h"
#include "foundation/Log.h"

#include <algorithm>

std::vector<CComponent*> SnapshotChildren(const CComponent* container)
{
    return std::vector<CComponent*>(container->Children().begin(), container->Children().end());
}

CComponent::~CComponent()
{
    // Deleted directly while still in a tree: leave it first, so that no
    // list or pointer of the tree is left dangling.
    if (m_parent != nullptr)
        m_parent->DetachChild(this);
    for (CComponent* child : SnapshotChildren(this))
        RemoveChild(child);
    FlushRemoved();
}

// Compares addresses without touching c, so it can be asked about a component that has since been
// deleted.
bool CComponent::IsChild(const CComponent* c) const
{
    return c != nullptr && std::find(m_children.begin(), m_children.end(), c) != m_children.end();
}

// A component encloses itself; null is enclosed by nothing.
bool CComponent::Encloses(const CComponent* c) const
{
    for (; c != nullptr; c = c->m_parent)
        if (c == this)
            return true;
    return false;
}

bool CComponent::IsEnabled() const
{
    for (const CComponent* c = this; c != nullptr; c = c->m_parent)
        if (c->HasFlag(CF_DISABLED | CF_REMOVED))
            return false;
    return true;
}

void CComponent::SetPosition(int x, int y)
{
    m_x = x;
    m_y = y;
}

void CComponent::SetSize(int width, int height)
{
    m_width = width;
    m_height = height;
    // The client area follows the size until SetClientRect has fixed it.
    if (!m_clientRectSet)
        m_client = GUIRect{0, 0, width, height};
}

void CComponent::SetClientRect(int left, int top, int right, int bottom)
{
    m_client = GUIRect{left, top, right, bottom};
    m_clientRectSet = true;
}

void CComponent::ModifyFlags(std::uint32_t add, std::uint32_t remove)
{
    // Removal wins over adding: flags 1, add 2, remove 3 give 0.
    m_flags = (m_flags | add) & ~remove;
}

void CComponent::SendEvent(CComponent* target, std::uint32_t type)
{
    GUIEvent event;
    event.type = type;
    target->HandleEvent(&event);
}

void CComponent::AddChild(CComponent* child)
{
    if (child == nullptr || child == this)
        return;
    if (child->m_parent != nullptr)
    {
        LogMessage("Component already has parent!");
        return;
    }
    // A component above this one (a root has no parent) would make a ring.
    KORVEX_ASSERT(!child->Encloses(this));
    // Linked before GE_ADDED goes out, so the handler can already reach its parent and root.
    child->m_parent = this;
    m_children.push_back(child);
    SendEvent(child, GE_ADDED);
}

// Drops what the tree still remembers of child or its descendants. It must run while this
// component is still linked to its root, since the root is found from here, and it may call
// handlers through SetFocus and ReleaseCapture.
void CComponent::ReleaseReferencesTo(CComponent* child)
{
    CComponent* root = GetRoot();
    if (child->Encloses(root->GetFocus()))
        root->SetFocus(nullptr);
    if (child->Encloses(root->m_hoveredWatch))
        root->m_hoveredWatch = nullptr;
    if (child->Encloses(root->m_capture))
        root->ReleaseCapture();
    if (child->Encloses(root->m_dragged))
        root->m_dragged = nullptr;
    if (m_hovered == child)
        m_hovered = nullptr;
    // A modal component may sit deep in the subtree while the restriction
    // is kept higher up.
    for (CComponent* c = this; c != nullptr; c = c->m_parent)
        if (child->Encloses(c->m_modal))
            c->m_modal = nullptr;
}

void CComponent::DetachChild(CComponent* child)
{
    if (!IsChild(child))
        return;
    KORVEX_ASSERT(child->m_parent == this);
    ReleaseReferencesTo(child);
    m_children.remove(child);
    m_removed.remove(child); // a removed child detached before the flush is the caller's now
    child->m_parent = nullptr;
    // Sent last, when the child is already a root of its own and belongs to the caller.
    SendEvent(child, GE_DETACHED);
}

void CComponent::DetachAllChildren()
{
    // Children already removed stay for FlushRemoved to delete: the caller
    // gave them up. The others go back to the caller free of this tree, so
    // that they can be added elsewhere.
    std::list<CComponent*> kept;
    for (CComponent* child : SnapshotChildren(this))
    {
        if (child->HasFlag(CF_REMOVED))
        {
            kept.push_back(child);
            continue;
        }
        ReleaseReferencesTo(child);
        child->m_parent = nullptr;
    }
    m_children.swap(kept);
}

void CComponent::RemoveChild(CComponent* child)
{
    if (!IsChild(child) || child->HasFlag(CF_REMOVED))
        return;
    // Sent before CF_REMOVED is set, because SendNotification ignores a removed sender and the
    // child may want to report something.
    SendEvent(child, GE_REMOVED);
    // The child may have been taken out while it handled GE_REMOVED.
    if (!IsChild(child) || child->HasFlag(CF_REMOVED))
        return;
    ReleaseReferencesTo(child);
    child->RemoveAllListeners();
    m_removed.push_back(child);
    for (CComponent* grandchild : SnapshotChildren(child))
        child->RemoveChild(grandchild);
    // The child stays in m_children, flagged, until FlushRemoved; the flag makes a second removal
    // do nothing.
    child->m_flags |= CF_REMOVED;
}

void CComponent::RemoveChildren(bool onlyHidden)
{
    for (CComponent* child : SnapshotChildren(this))
        if (!onlyHidden || !child->IsVisible())
            RemoveChild(child);
}

void CComponent::ToggleChildren()
{
    for (CComponent* child : SnapshotChildren(this))
        if (IsChild(child))
            child->Show(!child->IsVisible());
}

void CComponent::FlushRemoved()
{
    std::list<CComponent*> doomed;
    // Taking the list first means that removals made during the loop collect in the empty
    // m_removed and wait for another flush.
    doomed.swap(m_removed);
    for (CComponent* child : doomed)
    {
        if (!IsChild(child))
            continue;
        // Pointers the tree took after the removal must not outlive the object.
        ReleaseReferencesTo(child);
        m_children.remove(child);
        // Without a parent the destructor does not try to detach the child again.
        child->m_parent = nullptr;
        delete child;
    }
    for (CComponent* child : SnapshotChildren(this))
        if (IsChild(child))
            child->FlushRemoved();
}

void CComponent::Enable(bool on)
{
    m_locked = !on;
}

CComponent* CComponent::GetRoot()
{
    CComponent* c = this;
    while (c->m_parent != nullptr)
        c = c->m_parent;
    return c;
}

void CComponent::SetModal(CComponent* c)
{
    if (c != nullptr && c->HasFlag(CF_REMOVED))
        return; // it is about to be deleted
    m_modal = c;
}

// The modal component itself and whatever hangs below it, by parent or by owner, stay usable: a
// popup owned by a modal dialog passes even when its parent is the root.
bool CComponent::IsBlockedByModal(CComponent* c)
{
    if (m_modal == nullptr)
        return false;
    // Through parents and owners alike; a bounded walk keeps an owner cycle harmless.
    std::vector<CComponent*> pending{c};
    std::vector<CComponent*> seen;
    while (!pending.empty())
    {
        CComponent* next = pending.back();
        pending.pop_back();
        if (next == nullptr || std::find(seen.begin(), seen.end(), next) != seen.end())
            continue;
        if (next == m_modal)
            return false;
        seen.push_back(next);
        pending.push_back(next->m_parent);
        pending.push_back(next->m_owner);
    }
    return true;
}

// Empty handlers are dropped here, so FireNotification can call each one untested.
void CComponent::AddNotificationHandler(int code, NotificationHandler handler)
{
    if (handler)
        m_handlers.emplace(code, std::move(handler));
}

bool CComponent::FireNotification(CComponent* sender, int id, int code, std::intptr_t value1,
                                  std::intptr_t value2, std::intptr_t value3, std::intptr_t value4)
{
    if (sender == nullptr)
        return false;
    ComponentNotification notification{code, id, value1, value2, value3, value4, sender};
    // A copy, so that handlers may add handlers while they run.
    std::vector<NotificationHandler> handlers;
    auto range = sender->m_handlers.equal_range(code);
    for (auto it = range.first; it != range.second; ++it)
        handlers.push_back(it->second);
    for (const NotificationHandler& handler : handlers)
        handler(notification);
    return sender->DispatchNotification(notification);
}

bool CComponent::SendNotification(CComponent* sender, int id, int code, std::intptr_t value1,
                                  std::intptr_t value2, std::intptr_t value3, std::intptr_t value4)
{
    if (sender == nullptr || sender->HasFlag(CF_REMOVED))
        return false;
    ComponentNotification notification{code, id, value1, value2, value3, value4, sender};
    // The root hears first, then the sender's handlers and the sender; the second step runs
    // whatever the first answered.
    bool result = GetRoot()->DispatchNotification(notification);
    if (FireNotification(sender, id, code, value1, value2, value3, value4))
        result = true;
    return result;
}

void CComponent::SetCapture(CComponent* c)
{
    CComponent* root = GetRoot();
    if (root != this)
    {
        root->SetCapture(c);
        return;
    }
    if (c == nullptr)
    {
        ReleaseCapture();
        return;
    }
    if (c->HasFlag(CF_REMOVED))
        return; // it is about to be deleted
    CComponent* previous = m_capture;
    // The old holder is told while it still has the capture; on a repeated request for the same
    // component it hears no loss, only NC_CAPTURE_GAINED.
    if (previous != nullptr && previous != c)
        previous->ReceiveNotification(NC_CAPTURE_LOST, c);
    m_capture = c;
    c->ReceiveNotification(NC_CAPTURE_GAINED, previous);
}

void CComponent::ReleaseCapture()
{
    CComponent* root = GetRoot();
    if (root != this)
    {
        root->ReleaseCapture();
        return;
    }
    CComponent* previous = m_capture;
    // Cleared before the notice, so a handler calling ReleaseCapture again finds nothing to
    // release.
    m_capture = nullptr;
    if (previous != nullptr)
        previous->ReceiveNotification(NC_CAPTURE_LOST, nullptr);
}

// Starts with c itself, so the result is relative to c's client area, not to its corner.
void CComponent::RootToClient(GUIPoint& point, const CComponent* c) const
{
    for (; c != nullptr; c = c->m_parent)
    {
        point.x -= c->m_client.left + c->m_x;
        point.y -= c->m_client.top + c->m_y;
    }
}

// For a component at x 10 in a parentless one at x 100 with client left 5, root x 118 becomes 118
// - 10 - 105 = 3; LocalPointToRoot turns 3 back into 118.
void CComponent::RootToLocal(GUIPoint& point, const CComponent* c) const
{
    if (c == nullptr)
        return;
    point.x -= c->m_x;
    point.y -= c->m_y;
    RootToClient(point, c->m_parent);
}

void CComponent::LocalPointToRoot(GUIPoint& point, const CComponent* c) const
{
    if (c == nullptr)
        return;
    point.x += c->m_x;
    point.y += c->m_y;
    for (c = c->m_parent; c != nullptr; c = c->m_parent)
    {
        point.x += c->m_client.left + c->m_x;
        point.y += c->m_client.top + c->m_y;
    }
}

void CComponent::LocalRectToRoot(GUIRect& rect, const CComponent* c) const
{
    GUIPoint topLeft{rect.left, rect.top};
    LocalPointToRoot(topLeft, c);
    // Right and bottom shift first, as they need the old left and top.
    rect.right += topLeft.x - rect.left;
    rect.bottom += topLeft.y - rect.top;
    rect.left = topLeft.x;
    rect.top = topLeft.y;
}

void CComponent::GetClientRect(GUIRect* rect) const
{
    if (rect != nullptr)
        *rect = GUIRect{0, 0, m_client.right - m_client.left, m_client.bottom - m_client.top};
}

void CComponent::GetClientOrigin(GUIPoint* point) const
{
    if (point != nullptr)
        *point = GUIPoint{m_client.left, m_client.top};
}

void CComponent::SetFocus(CComponent* c) {}

CComponent* CComponent::GetFocus()
{
    return nullptr;
}

bool CComponent::Contains(GUIPoint point) const
{
    return point.x >= 0 && point.y >= 0 && point.x < m_width && point.y < m_height;
}

bool CComponent::InClientArea(GUIPoint point) const
{
    GUIRect client;
    GetClientRect(&client);
    return point.x >= client.left && point.y >= client.top && point.x < client.right &&
           point.y < client.bottom;
}

void CComponent::Show(bool show)
{
    if (show)
    {
        m_flags &= ~CF_HIDDEN;
        return;
    }
    m_flags |= CF_HIDDEN;
    CComponent* root = GetRoot();
    CComponent* focus = root->GetFocus();
    // Focus inside the hidden part moves to the next tab stop; when none qualifies it stays, and
    // FocusTakesKeys then withholds keys from it.
    if (m_parent == nullptr || !Encloses(focus))
        return;
    CComponent* target = m_parent->NextTabStop(focus, false);
    if (target != nullptr && target->m_parent != nullptr && target->IsEnabled())
        root->SetFocus(target);
}

void CComponent::BroadcastEvent(GUIEvent* event)
{
    for (CComponent* child : SnapshotChildren(this))
    {
        if (!IsChild(child))
            continue;
        // A component gets the event before its children do; the answer is ignored, so no handler
        // can stop the broadcast.
        child->HandleEvent(event);
        if (IsChild(child))
            child->BroadcastEvent(event);
    }
}

void CComponent::MoveTo(int x, int y)
{
    GUIEvent event;
    event.type = GE_MOVE_TO;
    event.x = x;
    event.y = y;
    // A handler that answers true has taken charge of the move, so the position is left to it.
    if (!HandleEvent(&event))
        SetPosition(x, y);
}

void CComponent::SendShow(int value)
{
    GUIEvent event;
    event.type = GE_SHOW;
    event.value = value;
    HandleEvent(&event);
}

void CComponent::StartDrag(CComponent* c, GUIPoint anchor)
{
    CComponent* root = GetRoot();
    if (c == nullptr || c == root || !root->Encloses(c) || c->HasFlag(CF_REMOVED))
        return;
    // Clearing before setting keeps the flag right when c is already being dragged.
    if (root->m_dragged != nullptr)
        root->m_dragged->m_flags &= ~CF_DRAGGING;
    root->m_dragged = c;
    c->m_dragAnchor = anchor;
    c->m_flags |= CF_DRAGGING;
}

void CComponent::DrainQueuedEvents()
{
    while (!m_queuedEvents.empty())
    {
        GUIEvent event = m_queuedEvents.front();
        // Popped before handling, so events queued by the handler are kept. An event answered with
        // true ends the round; the rest wait for the next call.
        m_queuedEvents.pop_front();
        if (HandleEvent(&event))
            break;
    }
}
