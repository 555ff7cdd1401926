#pragma once
/// \file
/// CComponent: a node of the GUI tree. It owns its children (the last one is
/// drawn on top and hit first), routes mouse events to the child under the
/// mouse, moves the keyboard focus with Tab and the arrow keys (through the
/// root) and passes notifications on to listeners.
///
/// The root of a tree is the component displayer (ComponentDisplayer.h); it
/// keeps the focus, the mouse capture and the drag of the whole tree. Widgets
/// derive from CComponent and override what they need: HandleEvent, Contains,
/// InClientArea, Update, Draw, DrawClient, ReceiveNotification.
///
/// Removal comes in two kinds: DetachChild takes a child out at once and
/// leaves the object to the caller; RemoveChild marks it CF_REMOVED (hidden,
/// disabled, skipped by hit tests and searches) and the next FlushRemoved
/// deletes it, so a component may remove itself or its siblings while an
/// event is being delivered. Main thread only.

#include "framework/EventQueue.h"
#include "gui/ComponentListener.h"
#include "gui/GUIEvent.h"

#include "platform/Export.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <vector>

class CAbstractComponentDisplayer;

class KORVEX_API CComponent : public CComponentListenerList, public CEventListener
{
public:
    using NotificationHandler = std::function<void(const ComponentNotification&)>;

    CComponent() = default;
    CComponent(const CComponent&) = delete;
    CComponent& operator=(const CComponent&) = delete;

    /// Removes and deletes every child.
    ~CComponent() override;

    /// Appends child on top and sends it GE_ADDED. A null child does nothing;
    /// a child that already has a parent is refused with a log line.
    virtual void AddChild(CComponent* child);
    /// Takes child out at once (the caller keeps the object) and sends it
    /// GE_DETACHED; the tree lets go of focus, capture, hover and drag inside it.
    virtual void DetachChild(CComponent* child);
    /// Lets go of every child without events, as DetachChild does for one:
    /// focus, hover, modal and capture, and the child's parent link, so it can
    /// join another tree. Nothing is deleted; children already removed stay
    /// until FlushRemoved deletes them.
    virtual void DetachAllChildren();
    /// Deferred removal: GE_REMOVED, the tree lets go of child and its
    /// subtree, its listeners are dropped, it is marked CF_REMOVED; the next
    /// FlushRemoved deletes it.
    virtual void RemoveChild(CComponent* child);
    /// Every child, or only the children that are not visible.
    virtual void RemoveChildren(bool onlyHidden);
    /// Hides the visible children and shows the hidden ones.
    virtual void ToggleChildren();
    /// Unlocked components take events; a locked one swallows them all.
    virtual void Enable(bool on);
    virtual CComponent* GetRoot();
    /// Mouse events below this component reach only c and its subtree; null
    /// lifts the restriction.
    virtual void SetModal(CComponent* c);
    virtual bool IsBlockedByModal(CComponent* c);
    /// The sender's handlers for code, then the sender's listeners.
    virtual bool FireNotification(CComponent* sender, int id, int code, std::intptr_t value1,
                                  std::intptr_t value2, std::intptr_t value3, std::intptr_t value4);
    /// The root's listeners, then FireNotification. Ignored for a null or
    /// removed sender.
    virtual bool SendNotification(CComponent* sender, int id, int code, std::intptr_t value1,
                                  std::intptr_t value2, std::intptr_t value3, std::intptr_t value4);
    /// true when the event was handled. The base routes mouse events among
    /// the children; widgets call it for whatever they do not handle.
    virtual bool HandleEvent(GUIEvent* event);
    /// Mouse events go to c alone (in its own coordinates) until
    /// ReleaseCapture; a null c releases the capture.
    virtual void SetCapture(CComponent* c);
    virtual void ReleaseCapture();
    /// Root coordinates to c's client coordinates.
    virtual void RootToClient(GUIPoint& point, const CComponent* c) const;
    /// Root coordinates to c's own coordinates (its top-left corner at 0, 0).
    virtual void RootToLocal(GUIPoint& point, const CComponent* c) const;
    /// c's own coordinates to root coordinates: the reverse of RootToLocal.
    virtual void LocalRectToRoot(GUIRect& rect, const CComponent* c) const;
    virtual void LocalPointToRoot(GUIPoint& point, const CComponent* c) const;
    /// The client area at 0, 0 with its size.
    virtual void GetClientRect(GUIRect* rect) const;
    /// Where the client area starts in the component's own coordinates.
    virtual void GetClientOrigin(GUIPoint* point) const;
    /// Only the root keeps a focus; the base ignores SetFocus and has none.
    virtual void SetFocus(CComponent* c);
    virtual CComponent* GetFocus();

    /// Deletes the children removed with RemoveChild, in the whole subtree.
    void FlushRemoved();
    /// The topmost visible child under point (in this component's client
    /// coordinates), or with descend the deepest component under it; null
    /// when there is none. skipNoHit lets the mouse pass through CF_NOHIT.
    CComponent* HitTest(GUIPoint point, bool descend, bool skipNoHit);
    /// Depth first over the children that are not removed.
    CComponent* FindById(int id);
    /// The tab stop after current (before it with backwards) in this
    /// subtree, wrapping round; current itself when there is no other.
    CComponent* NextTabStop(CComponent* current, bool backwards);
    /// The nearest tab stop inside container whose centre lies within 45
    /// degrees of the arrow key's direction from current's centre; current
    /// when none does.
    static CComponent* FindInDirection(CComponent* container, CComponent* current, int key);
    /// Hiding moves the focus out of this component when it is inside.
    void Show(bool show);
    /// HandleEvent on every component below this one, each before its children.
    void BroadcastEvent(GUIEvent* event);
    /// Sends GE_MOVE_TO; when the component does not handle it, it is placed at (x, y).
    void MoveTo(int x, int y);
    void SendShow(int value);

    /// The root starts dragging c: mouse moves move it until no button is
    /// held. anchor is the point of c (in its own coordinates) under the mouse.
    void StartDrag(CComponent* c, GUIPoint anchor);
    CComponent* GetDragged() const { return m_dragged; }

    /// Keeps an event for c's HandleEvent at the next update of the tree.
    void QueueEvent(const GUIEvent& event) { m_queuedEvents.push_back(event); }
    /// Hands the kept events to HandleEvent, oldest first; one that is
    /// handled ends the drain, the rest wait for the next update.
    void DrainQueuedEvents();

    /// Handlers for one notification code sent with this component as sender.
    void AddNotificationHandler(int code, NotificationHandler handler);

    /// What widgets provide; the defaults suit a plain rectangle.
    /// point in the component's own coordinates.
    virtual bool Contains(GUIPoint point) const;
    /// point in client coordinates.
    virtual bool InClientArea(GUIPoint point) const;
    virtual void Update(int time) {}
    /// The frame, with the origin at the component's top-left corner.
    virtual void Draw(CAbstractComponentDisplayer* displayer) {}
    /// The client area, with the origin at its top-left corner.
    virtual void DrawClient(CAbstractComponentDisplayer* displayer) {}
    /// NC_CAPTURE_GAINED and NC_CAPTURE_LOST; other is the component on the
    /// other side of the change (or null).
    virtual void ReceiveNotification(int code, CComponent* other) {}
    virtual void ModifyFlags(std::uint32_t add, std::uint32_t remove);

    /// Components ignore the event queue unless a widget says otherwise.
    bool OnEvent(const Event& event) override { return false; }

    /// State and geometry.
    CComponent* GetParent() const { return m_parent; }
    const std::list<CComponent*>& Children() const { return m_children; }
    bool IsChild(const CComponent* c) const;
    /// c is this component or lies below it.
    bool Encloses(const CComponent* c) const;

    std::uint32_t GetFlags() const { return m_flags; }
    bool HasFlag(std::uint32_t flag) const { return (m_flags & flag) != 0; }
    bool IsVisible() const { return (m_flags & (CF_HIDDEN | CF_REMOVED)) == 0; }
    /// Neither it nor an ancestor is disabled or removed.
    bool IsEnabled() const;
    bool IsHovered() const { return HasFlag(CF_HOVER); }
    bool IsLocked() const { return m_locked; }

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    void SetPosition(int x, int y);
    /// The client area follows the size until SetClientRect is called.
    void SetSize(int width, int height);
    /// Edges of the client area in the component's own coordinates.
    void SetClientRect(int left, int top, int right, int bottom);
    /// A second chain (a popup's owner) that IsBlockedByModal also follows.
    void SetOwner(CComponent* owner) { m_owner = owner; }
    CComponent* GetOwner() const { return m_owner; }

    CComponent* GetHovered() const { return m_hovered; }
    CComponent* GetCapture() const { return m_capture; }
    CComponent* GetModal() const { return m_modal; }
    CComponent* GetHoveredWatch() const { return m_hoveredWatch; }
    void SetHoveredWatch(CComponent* c) { m_hoveredWatch = c; }
    std::size_t GetRemovedCount() const { return m_removed.size(); }

protected:
    /// The mouse routing among the children of any component (steps that
    /// every container shares).
    bool RouteMouse(GUIEvent* event);
    /// The root's share: drag and capture. true when it took the event.
    bool RouteDragAndCapture(GUIEvent* event);
    /// The tree and this component let go of child and everything below it.
    void ReleaseReferencesTo(CComponent* child);
    void SendEvent(CComponent* target, std::uint32_t type);

    CComponent* m_hoveredWatch = nullptr;
    CComponent* m_hovered = nullptr;
    CComponent* m_parent = nullptr;
    CComponent* m_capture = nullptr;
    CComponent* m_modal = nullptr;
    GUIRect m_client;
    bool m_locked = false;
    std::uint32_t m_lastButtons = 0;
    CComponent* m_dragged = nullptr;
    std::list<CComponent*> m_children;
    std::list<CComponent*> m_removed;

    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    std::uint32_t m_flags = 0;
    int m_id = 0;
    GUIPoint m_dragAnchor;
    CComponent* m_owner = nullptr;
    bool m_clientRectSet = false;

private:
    CComponent* FindTabStop(CComponent* current, bool backwards, bool& passed);
    CComponent* FirstTabStop(bool backwards);

    std::list<GUIEvent> m_queuedEvents;
    std::multimap<int, NotificationHandler> m_handlers;
};

/// The children of container as they are now; callers re-check IsChild
/// before each use so that children detached meanwhile are left alone.
KORVEX_API std::vector<CComponent*> SnapshotChildren(const CComponent* container);
