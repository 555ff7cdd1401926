#pragma once
// A shared record of calls, and an event listener that writes to it, for the
// framework tests that check the order in which things happen.

#include "framework/EventQueue.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

using Journal = std::vector<std::string>;

// Writes "name(event text)" for every event it hears; names the event by its
// registered name when the text is empty. An optional hook runs afterwards.
class JournalListener : public CEventListener
{
public:
    JournalListener() = default;
    JournalListener(std::string name, Journal* journal, CEventQueue* queue = nullptr)
        : m_name(std::move(name)), m_journal(journal), m_queue(queue)
    {
    }

    void Setup(std::string name, Journal* journal, CEventQueue* queue = nullptr)
    {
        m_name = std::move(name);
        m_journal = journal;
        m_queue = queue;
    }

    std::function<void(const Event&)> hook;

    bool OnEvent(const Event& event) override
    {
        std::string what = event.text;
        if (what.empty() && m_queue != nullptr)
            what = m_queue->GetEventName(event.id);
        if (m_journal != nullptr)
            m_journal->push_back(m_name + "(" + what + ")");
        if (hook)
            hook(event);
        return false;
    }

private:
    std::string m_name;
    Journal* m_journal = nullptr;
    CEventQueue* m_queue = nullptr;
};
