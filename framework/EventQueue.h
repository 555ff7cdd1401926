#pragma once
/// \file
/// Named events with small payloads: posted by anyone, delivered later in the
/// main loop to every listener. The process-wide queue is the service
/// "GlobalQueue". Main thread only; a listener may post events and add or
/// remove listeners while a delivery runs (those changes wait for its end).

#include "framework/Environment.h"
#include "framework/GlobalAllocator.h"

#include "platform/Export.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <string>

/// One posted event. The integer parameters are pointer-sized because param1
/// often carries an object (a state to change to, a listener to add).
struct Event
{
    int id = 0;
    std::intptr_t param1 = 0;
    std::intptr_t param2 = 0;
    std::intptr_t param3 = 0;
    std::intptr_t param4 = 0;
    std::string text;
    std::map<std::string, std::string> params;
};

inline std::intptr_t PointerParam(const void* object)
{
    return reinterpret_cast<std::intptr_t>(object);
}

template <class T> T* ParamPointer(std::intptr_t param)
{
    return reinterpret_cast<T*>(param);
}

class CEventListener
{
public:
    virtual ~CEventListener() = default;
    /// The result is the listener's own business; the queue ignores it.
    virtual bool OnEvent(const Event& event) = 0;

    /// Set when the listener was removed while a delivery was running.
    bool WasRemovedDuringDelivery() const { return m_removedDuringDelivery; }

private:
    friend class CEventQueue;
    bool m_removedDuringDelivery = false;
};

class KORVEX_API CEventQueue : public CEventListener, public IService
{
public:
    /// Registers "Queue.AddListener" and "Queue.RemoveListener" and listens to
    /// itself, so posting those events subscribes or unsubscribes param1.
    CEventQueue();
    /// Reports the names still registered, then frees everything.
    ~CEventQueue() override;
    CEventQueue(const CEventQueue&) = delete;
    CEventQueue& operator=(const CEventQueue&) = delete;

    /// The id of a known name, else a new one; ids start at 1 and are never reused.
    int RegisterEvent(const std::string& name);
    /// An id that no name has is ignored.
    void UnregisterEvent(int id);
    /// 0 when the name is not registered.
    int GetEventId(const std::string& name) const;
    /// Empty when no name has the id.
    std::string GetEventName(int id) const;
    int GetEventCount() const { return static_cast<int>(m_names.size()); }

    /// Queues the event; an unregistered name is refused with a log line.
    void PostEvent(const std::string& name, const std::string& text, std::intptr_t param1 = 0,
                   std::intptr_t param2 = 0, std::intptr_t param3 = 0, std::intptr_t param4 = 0);
    /// Queues the event with empty text; an unregistered name is dropped silently.
    void PostEvent(const std::string& name, std::intptr_t param1, std::intptr_t param2 = 0,
                   std::intptr_t param3 = 0, std::intptr_t param4 = 0);
    /// Queues a copy of event (its parameter table included) under name; an
    /// unregistered name is refused with the same log line as the text form.
    void PostEvent(const std::string& name, const Event& event);
    /// Delivers a copy of event at once to every listener, queueing nothing;
    /// an unregistered name is dropped silently.
    void SendEvent(const std::string& name, const Event& event);

    /// Adding a listener twice or removing an unknown one does nothing; both
    /// wait for the end of a running delivery.
    void AddListener(CEventListener* listener);
    void RemoveListener(CEventListener* listener);

    /// Delivers the queued events listener by listener: the first listener
    /// gets all of them, then the second, and so on. Events posted meanwhile
    /// wait for the next call. A call from inside a delivery does nothing.
    void ProcessEvents();

    bool OnEvent(const Event& event) override;

    bool IsDelivering() const { return m_delivering; }
    std::size_t GetListenerCount() const { return m_listeners.size(); }
    std::size_t GetQueuedCount() const { return m_queued.size() + m_postedWhileDelivering.size(); }

private:
    template <class T> using GlobalList = std::list<T, GlobalAllocator<T>>;
    using ListenerSet =
        std::set<CEventListener*, std::less<CEventListener*>, GlobalAllocator<CEventListener*>>;
    using NameMap = std::map<std::string, int, std::less<std::string>,
                             GlobalAllocator<std::pair<const std::string, int>>>;

    void Enqueue(int id, const Event& event);
    bool IsListed(const CEventListener* listener) const;

    GlobalList<CEventListener*> m_listeners;
    GlobalList<CEventListener*> m_pendingAdditions;
    ListenerSet m_pendingRemovals;
    GlobalList<Event> m_queued;
    GlobalList<Event> m_postedWhileDelivering;
    NameMap m_names;
    int m_lastId = 0;
    bool m_delivering = false;
    bool m_changed = false;
    int m_addListenerId = 0;
    int m_removeListenerId = 0;
};

/// The process-wide queue, created on first use, destroyed at exit.
KORVEX_API CEventQueue* GetEventQueue();
