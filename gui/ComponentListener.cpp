/*
 * Keeps a listener list that may be changed from inside its own notifications.
 * DispatchNotification counts nested deliveries in m_depth; while that is above zero, additions
 * and removals only go to two pending lists, and the outermost delivery applies them when it ends.
 */
#include "gui/ComponentListener.h"

#include <algorithm>

namespace
{
template <class List, class T> bool Holds(const List& list, const T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}
} // namespace

void CComponentListenerList::AddListener(CComponentListener* listener)
{
    if (listener == nullptr)
        return;
    if (Holds(m_listeners, listener))
    {
        // Taken back before the delivery ended: it simply stays.
        m_pendingRemovals.remove(listener);
        return;
    }
    if (m_depth > 0)
    {
        if (!Holds(m_pendingAdditions, listener))
            m_pendingAdditions.push_back(listener);
        m_changed = true;
        return;
    }
    m_listeners.push_back(listener);
}

void CComponentListenerList::RemoveListener(CComponentListener* listener)
{
    if (m_depth > 0)
        m_pendingAdditions.remove(listener); // added and removed in one delivery: never joins
    if (!Holds(m_listeners, listener))
        return;
    if (m_depth > 0)
    {
        if (!Holds(m_pendingRemovals, listener))
            m_pendingRemovals.push_back(listener);
        m_changed = true;
        return;
    }
    m_listeners.remove(listener);
}

void CComponentListenerList::RemoveAllListeners()
{
    if (m_depth > 0)
    {
        m_pendingAdditions.clear();
        for (CComponentListener* listener : m_listeners)
            if (!Holds(m_pendingRemovals, listener))
                m_pendingRemovals.push_back(listener);
        m_changed = true;
        // Stays set until the outermost delivery ends, so enclosing deliveries stop too, and
        // nested ones started meanwhile reach nobody.
        m_stop = true;
        return;
    }
    m_listeners.clear();
}

bool CComponentListenerList::IsPendingRemoval(const CComponentListener* listener) const
{
    return Holds(m_pendingRemovals, listener);
}

// With A, B and C registered, if A removes B and adds D, then B is skipped, C still hears this
// notification, and D hears only those sent after the outermost delivery.
bool CComponentListenerList::DispatchNotification(const ComponentNotification& notification)
{
    ++m_depth;
    bool result = false;
    // The list itself does not change while m_depth > 0, so walking it is safe
    // even when listeners come and go from inside OnNotify.
    for (CComponentListener* listener : m_listeners)
    {
        if (m_stop)
            break;
        if (IsPendingRemoval(listener))
            continue;
        if (listener->OnNotify(notification))
            result = true;
    }
    --m_depth;
    if (m_depth == 0)
    {
        m_stop = false;
        if (m_changed)
            ApplyPendingChanges();
    }
    return result;
}

void CComponentListenerList::ApplyPendingChanges()
{
    // The order of the two loops does not matter: m_pendingAdditions holds only newcomers and
    // m_pendingRemovals only current members, so no listener is in both.
    for (CComponentListener* listener : m_pendingAdditions)
        m_listeners.push_back(listener);
    for (CComponentListener* listener : m_pendingRemovals)
        m_listeners.remove(listener);
    m_pendingAdditions.clear();
    m_pendingRemovals.clear();
    m_changed = false;
}
