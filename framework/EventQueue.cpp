/*
 * Maps event names to ids, queues posted events and hands them to the listeners. PostEvent
 * resolves the name and stores a copy; ProcessEvents later delivers the batch, while SendEvent
 * skips the queue and calls the listeners at once. While m_delivering is set, new events and
 * listener changes go to side containers, which ProcessEvents folds in at the end so that the
 * lists it walks stay unchanged. The queue is its own listener as well, which lets subscriptions
 * arrive as events.
 */
#include "framework/EventQueue.h"

#include "framework/AddressMerge.h"
#include "framework/ServiceNames.h"

#include "foundation/Assert.h"
#include "foundation/Log.h"

#include <algorithm>
#include <set>
#include <vector>

CEventQueue::CEventQueue()
{
    m_addListenerId = RegisterEvent(EventName::AddListener);
    m_removeListenerId = RegisterEvent(EventName::RemoveListener);
    AddListener(this);
}

CEventQueue::~CEventQueue()
{
    // Deleted by one of its own listeners while delivering.
    KORVEX_ASSERT(!m_delivering);
    // The queue's own two names go first, so the report below lists just those that others left
    // registered.
    UnregisterEvent(m_addListenerId);
    UnregisterEvent(m_removeListenerId);
    if (!m_names.empty())
    {
        LogMessage("CEventQueue %d Events not unregistered!", GetEventCount());
        for (const auto& entry : m_names)
            LogMessage("Event %s", entry.first.c_str());
    }
}

int CEventQueue::RegisterEvent(const std::string& name)
{
    // Callers that register the same name share one entry without a count of users, so a single
    // UnregisterEvent removes it for all of them.
    auto found = m_names.find(name);
    if (found != m_names.end())
        return found->second;
    // Incrementing first leaves 0 free to mean "not registered". The counter does not go back: the
    // constructor takes 1 and 2, the next name gets 3, and if that is unregistered and registered
    // again it gets 4.
    m_names.emplace(name, ++m_lastId);
    return m_lastId;
}

void CEventQueue::UnregisterEvent(int id)
{
    for (auto entry = m_names.begin(); entry != m_names.end(); ++entry)
    {
        if (entry->second == id)
        {
            // Events already queued under this id stay queued and are still delivered, but
            // GetEventName then returns an empty string for them.
            m_names.erase(entry);
            return;
        }
    }
}

int CEventQueue::GetEventId(const std::string& name) const
{
    auto found = m_names.find(name);
    return found == m_names.end() ? 0 : found->second;
}

std::string CEventQueue::GetEventName(int id) const
{
    for (const auto& entry : m_names)
        if (entry.second == id)
            return entry.first;
    return {};
}

void CEventQueue::Enqueue(int id, const Event& event)
{
    // Appending to m_queued during a delivery would extend the list being walked, and a listener
    // that answers an event by posting another could keep the loop from ending.
    GlobalList<Event>& target = m_delivering ? m_postedWhileDelivering : m_queued;
    target.push_back(event);
    target.back().id = id;
}

void CEventQueue::PostEvent(const std::string& name, const std::string& text, std::intptr_t param1,
                            std::intptr_t param2, std::intptr_t param3, std::intptr_t param4)
{
    Event event;
    event.param1 = param1;
    event.param2 = param2;
    event.param3 = param3;
    event.param4 = param4;
    event.text = text;
    PostEvent(name, event);
}

void CEventQueue::PostEvent(const std::string& name, std::intptr_t param1, std::intptr_t param2,
                            std::intptr_t param3, std::intptr_t param4)
{
    int id = GetEventId(name);
    if (id == 0)
        return;
    Event event;
    event.param1 = param1;
    event.param2 = param2;
    event.param3 = param3;
    event.param4 = param4;
    Enqueue(id, event);
}

void CEventQueue::PostEvent(const std::string& name, const Event& event)
{
    int id = GetEventId(name);
    if (id == 0)
    {
        LogMessage("Event %s not found (%d Events registered)", name.c_str(), GetEventCount());
        return;
    }
    Enqueue(id, event);
}

bool CEventQueue::IsListed(const CEventListener* listener) const
{
    return std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
}

void CEventQueue::SendEvent(const std::string& name, const Event& event)
{
    int id = GetEventId(name);
    if (id == 0)
        return;
    Event copy = event;
    copy.id = id;
    // A listener may add or remove listeners (and delete itself) while the
    // event goes round, so walk a copy and skip whoever has left meanwhile,
    // without touching a listener before it is known to be alive.
    std::vector<CEventListener*> snapshot(m_listeners.begin(), m_listeners.end());
    for (CEventListener* listener : snapshot)
    {
        // Inside ProcessEvents a removed listener stays in m_listeners until the end, so being
        // listed is not enough and the pending removals are checked too. Both tests compare
        // addresses and must come before the flag is read from the object.
        if (!IsListed(listener) || m_pendingRemovals.count(listener) != 0)
            continue;
        if (listener->m_removedDuringDelivery)
            continue;
        listener->OnEvent(copy);
    }
}

void CEventQueue::AddListener(CEventListener* listener)
{
    if (listener == nullptr || IsListed(listener))
        return;
    if (m_delivering)
    {
        if (std::find(m_pendingAdditions.begin(), m_pendingAdditions.end(), listener) !=
            m_pendingAdditions.end())
            return;
        m_changed = true;
        m_pendingAdditions.push_back(listener);
        return;
    }
    // Changes wait only while a delivery runs.
    KORVEX_ASSERT(m_pendingAdditions.empty() && m_pendingRemovals.empty());
    // SendEvent skips a listener whose flag is still set from an earlier delivery.
    listener->m_removedDuringDelivery = false;
    m_listeners.push_back(listener);
}

void CEventQueue::RemoveListener(CEventListener* listener)
{
    if (listener == nullptr)
        return;
    if (m_delivering)
    {
        m_changed = true;
        // This writes to the listener, so it must still be alive here; a listener that deletes
        // itself has to call RemoveListener first.
        listener->m_removedDuringDelivery = true;
        m_pendingRemovals.insert(listener);
        return;
    }
    KORVEX_ASSERT(m_pendingAdditions.empty() && m_pendingRemovals.empty());
    m_listeners.remove(listener);
}

void CEventQueue::ProcessEvents()
{
    if (m_delivering)
        return;
    m_delivering = true;

    // The listener list stays as it is until the delivery ends; a removed
    // listener may already be deleted, so it is only ever compared, never called.
    for (CEventListener* listener : m_listeners)
    {
        if (m_pendingRemovals.count(listener) != 0)
            continue;
        for (const Event& event : m_queued)
        {
            listener->OnEvent(event);
            // The listener may have removed itself in OnEvent and be deleted, so the rest of its
            // events are dropped. m_changed spares the set lookup while nothing has changed.
            if (m_changed && m_pendingRemovals.count(listener) != 0)
                break;
        }
    }

    m_queued.clear();
    // After the clear, the swap makes the events posted meanwhile the next batch and leaves the
    // side list empty.
    m_queued.swap(m_postedWhileDelivering);
    KORVEX_ASSERT(m_postedWhileDelivering.empty());

    // Additions go in before removals come out, so a listener added and then removed in one
    // delivery ends up off the list. The other order would leave its address behind, possibly of a
    // deleted object.
    if (!m_pendingAdditions.empty())
    {
        MergeByAddress(m_listeners, m_pendingAdditions);
        m_pendingAdditions.clear();
    }
    for (CEventListener* removed : m_pendingRemovals)
        m_listeners.remove(removed);
    m_pendingRemovals.clear();

    KORVEX_ASSERT(std::set<CEventListener*>(m_listeners.begin(), m_listeners.end()).size() ==
                  m_listeners.size());
    m_delivering = false;
    m_changed = false;
}

bool CEventQueue::OnEvent(const Event& event)
{
    // Delivered by ProcessEvents, the change waits for the end of that delivery; sent with
    // SendEvent outside one, it takes effect at once.
    if (event.id == m_addListenerId)
    {
        AddListener(ParamPointer<CEventListener>(event.param1));
        return true;
    }
    if (event.id == m_removeListenerId)
    {
        RemoveListener(ParamPointer<CEventListener>(event.param1));
        return true;
    }
    return false;
}

CEventQueue* GetEventQueue()
{
    // Destroyed at exit; what its destructor may log through is never
    // destroyed (platform/NeverDestroyed.h).
    static CEventQueue queue;
    return &queue;
}
