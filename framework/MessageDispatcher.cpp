/*
 * Delivers messages to receivers at once and keeps the receiver list unchanged while a loop walks
 * it. Dispatch and DrainReceivers raise m_depth around their loops; while it is above zero,
 * additions and removals collect in two pending lists. ApplyPendingChanges works these into
 * m_receivers once the depth is back at zero. The dispatcher holds plain pointers and deletes no
 * receiver.
 */
#include "framework/MessageDispatcher.h"

#include "framework/AddressMerge.h"

#include <algorithm>

void CMessageReceiver::DrainPending()
{
    while (!m_pending.empty())
    {
        // Copied and taken off before the call, so a message queued from inside HandleMessage
        // joins the end and is reached in this same drain, unless an answer of true ends it first.
        AppMessage message = m_pending.front();
        m_pending.pop_front();
        if (HandleMessage(message))
            return;
    }
}

bool CMessageDispatcher::IsListed(const CMessageReceiver* receiver) const
{
    return std::find(m_receivers.begin(), m_receivers.end(), receiver) != m_receivers.end();
}

bool CMessageDispatcher::IsLeaving(const CMessageReceiver* receiver) const
{
    return std::find(m_pendingRemovals.begin(), m_pendingRemovals.end(), receiver) !=
           m_pendingRemovals.end();
}

void CMessageDispatcher::AddReceiver(CMessageReceiver* receiver)
{
    if (receiver == nullptr || IsListed(receiver))
        return;
    // A receiver added during a walk waits outside m_receivers, so it does not get the message now
    // being delivered, nor that of a nested dispatch.
    if (m_depth > 0)
    {
        if (std::find(m_pendingAdditions.begin(), m_pendingAdditions.end(), receiver) ==
            m_pendingAdditions.end())
            m_pendingAdditions.push_back(receiver);
        m_changed = true;
        return;
    }
    m_receivers.push_back(receiver);
}

void CMessageDispatcher::RemoveReceiver(CMessageReceiver* receiver)
{
    // Cancels an addition that is still waiting. Such a receiver is not in m_receivers yet, so the
    // next test then ends the call.
    auto pending = std::find(m_pendingAdditions.begin(), m_pendingAdditions.end(), receiver);
    if (pending != m_pendingAdditions.end())
        m_pendingAdditions.erase(pending);
    if (!IsListed(receiver))
        return;
    if (m_depth > 0)
    {
        // The entry stays in m_receivers because erasing it would invalidate the iterator of a
        // loop standing on it; until the list is updated, IsLeaving makes the loops pass over it.
        m_pendingRemovals.push_back(receiver);
        m_changed = true;
        return;
    }
    m_receivers.remove(receiver);
}

void CMessageDispatcher::ApplyPendingChanges()
{
    // Only the outermost dispatch may change the list: an inner one would
    // pull it from under the loop of the dispatch around it.
    if (m_depth > 0 || (m_pendingAdditions.empty() && m_pendingRemovals.empty()))
        return;
    // No receiver is in both pending lists: an addition waits only if it is not in m_receivers, a
    // removal only if it is.
    MergeByAddress(m_receivers, m_pendingAdditions);
    m_pendingAdditions.clear();
    for (CMessageReceiver* removed : m_pendingRemovals)
        m_receivers.remove(removed);
    m_pendingRemovals.clear();
    m_changed = false;
}

bool CMessageDispatcher::Dispatch(const AppMessage& message)
{
    ++m_depth;
    m_changed = false;
    bool result = false;
    for (CMessageReceiver* receiver : m_receivers)
    {
        // A receiver removed earlier in this dispatch may be gone already.
        if (IsLeaving(receiver))
            continue;
        if (receiver->HandleMessage(message))
            result = true;
        if (m_changed && !IsListed(receiver))
            break;
    }
    // Lowered first, because ApplyPendingChanges returns at once while the depth is above zero.
    --m_depth;
    ApplyPendingChanges();
    return result;
}

void CMessageDispatcher::DrainReceivers()
{
    ++m_depth;
    m_changed = false;
    for (CMessageReceiver* receiver : m_receivers)
        if (!IsLeaving(receiver))
            receiver->DrainPending();
    --m_depth;
    ApplyPendingChanges();
}
