#pragma once
/// \file
/// Immediate delivery of AppMessages to a list of receivers. The application
/// owns one for its system messages; an input device begins with one, through
/// which its plug-in hands input to the receivers the program adds. Main
/// thread only. Receivers may add or remove receivers, or dispatch again, from
/// inside HandleMessage: list changes wait until the outermost dispatch ends.

#include "framework/AppMessage.h"

#include "platform/Export.h"

#include <list>

class KORVEX_API CMessageReceiver
{
public:
    virtual ~CMessageReceiver() = default;
    /// true stops DrainPending; for Dispatch it only feeds the result.
    virtual bool HandleMessage(const AppMessage& message) = 0;

    /// Keeps a message for the next DrainPending.
    void QueueMessage(const AppMessage& message) { m_pending.push_back(message); }
    /// Hands the kept messages to HandleMessage, oldest first, removing each;
    /// one that is answered true ends the drain, the rest wait.
    void DrainPending();
    std::size_t GetPendingCount() const { return m_pending.size(); }

private:
    std::list<AppMessage> m_pending;
};

class KORVEX_API CMessageDispatcher
{
public:
    /// Adding a receiver twice or removing an unknown one does nothing.
    void AddReceiver(CMessageReceiver* receiver);
    void RemoveReceiver(CMessageReceiver* receiver);

    /// Hands the message to every receiver in list order; true if any of them
    /// answered true. A receiver removed meanwhile hears nothing more.
    bool Dispatch(const AppMessage& message);
    /// Lets every receiver drain its kept messages (once per fixed step and
    /// once per frame in the main loop).
    void DrainReceivers();

    const std::list<CMessageReceiver*>& Receivers() const { return m_receivers; }

private:
    bool IsListed(const CMessageReceiver* receiver) const;
    bool IsLeaving(const CMessageReceiver* receiver) const;
    void ApplyPendingChanges();

    std::list<CMessageReceiver*> m_receivers;
    std::list<CMessageReceiver*> m_pendingAdditions;
    std::list<CMessageReceiver*> m_pendingRemovals;
    bool m_changed = false;
    int m_depth = 0;
};
