#pragma once
/// \file
/// Notifications that components send to whoever listens to them, and the
/// listener list every component begins with. Main thread only. Listeners may
/// add or remove listeners, themselves included, while a notification is being
/// delivered: those changes wait until the outermost delivery ends.

#include "platform/Export.h"

#include <cstdint>
#include <list>

class CComponent;

/// The values are pointer-sized because some carry a component (the other
/// party of a focus or capture change).
struct ComponentNotification
{
    int code = 0;
    int senderId = 0;
    std::intptr_t value1 = 0;
    std::intptr_t value2 = 0;
    std::intptr_t value3 = 0;
    std::intptr_t value4 = 0;
    CComponent* sender = nullptr;
};

class CComponentListener
{
public:
    virtual ~CComponentListener() = default;
    /// true: the listener acted on it (feeds the result of the delivery only).
    virtual bool OnNotify(const ComponentNotification& notification) = 0;
};

class KORVEX_API CComponentListenerList
{
public:
    /// Adding a listener twice or removing an unknown one does nothing.
    void AddListener(CComponentListener* listener);
    void RemoveListener(CComponentListener* listener);
    /// During a delivery this also ends the delivery after the current listener.
    void RemoveAllListeners();

    /// Hands the notification to every listener in registration order; true
    /// when any of them answered true. A listener removed meanwhile hears
    /// nothing more of this delivery.
    bool DispatchNotification(const ComponentNotification& notification);

    const std::list<CComponentListener*>& Listeners() const { return m_listeners; }

protected:
    CComponentListenerList() = default;
    ~CComponentListenerList() = default;

private:
    bool IsPendingRemoval(const CComponentListener* listener) const;
    void ApplyPendingChanges();

    std::list<CComponentListener*> m_listeners;
    std::list<CComponentListener*> m_pendingAdditions;
    std::list<CComponentListener*> m_pendingRemovals;
    bool m_changed = false;
    bool m_stop = false;
    int m_depth = 0;
};
