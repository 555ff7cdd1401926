/*
 * Passes window messages along a chain of named handlers. Dispatch calls the front handler, and
 * each CallNext made from inside a handler moves one place on, until DefWindowProcA ends the
 * chain. The two share m_current, which holds one name for each Dispatch under way; CallNext
 * replaces the innermost name for the length of its call. The running handler is looked up by name
 * rather than kept as an iterator, so the chain can change while it runs.
 */
#include "framework/SubclassManager.h"

#include "foundation/Log.h"

#include <iterator>

bool CSubclassManager::AddHandler(const std::string& name, void* object, SubclassCallback callback)
{
    // A handler without a callback could only crash the chain later.
    if (callback == nullptr)
        return false;
    auto found = Find(name);
    if (found != m_handlers.end())
    {
        // Changed in place, so a handler of this name that is running now can still be found by
        // CallNext and keeps its successor.
        found->object = object;
        found->callback = callback;
        return true;
    }
    m_handlers.push_front(Handler{object, callback, name});
    return true;
}

bool CSubclassManager::RemoveHandler(const std::string& name)
{
    auto found = Find(name);
    if (found != m_handlers.end())
        m_handlers.erase(found);
    return true;
}

bool CSubclassManager::IsEmpty()
{
    return m_handlers.empty();
}

LRESULT CSubclassManager::Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_handlers.empty())
        return DefWindowProcA(window, message, wParam, lParam);

    // A copy: the handler may remove itself (or others) while it runs.
    const Handler first = m_handlers.front();
    // A handler may cause another Dispatch before it returns. That one puts its own name on top
    // and takes it off again, so the size should be back at this value at the end.
    const std::size_t depth = m_current.size();
    m_current.push_back(first.name);
    LRESULT result = first.callback(first.object, window, message, wParam, lParam);
    if (!m_current.empty())
        m_current.pop_back();
    if (m_current.size() != depth)
        LogError("CSubclassManager: Handler list size corrupted!");
    return result;
}

LRESULT CSubclassManager::CallNext(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_handlers.empty())
    {
        LogError("SubclassManager: Callnext - List is empty! This should never happen!");
        return 0;
    }
    if (m_current.empty())
    {
        LogError("SubclassManager: Ran out of current handlers! This should never happen!");
        return 0;
    }
    // Looked up afresh on each call, so the successor is taken from the chain as it stands now. A
    // handler added at the front during the call is not reached by this message.
    auto running = Find(m_current.back());
    if (running == m_handlers.end())
    {
        LogError("SubclassManager: Callnext - List is empty! This should never happen!");
        return 0;
    }
    // With A added first, then B, then C, the chain is C, B, A: Dispatch calls C, CallNext from C
    // calls B, from B it calls A, and from A it ends in DefWindowProcA.
    auto next = std::next(running);
    if (next == m_handlers.end())
        return DefWindowProcA(window, message, wParam, lParam);

    // Copied, because the handler may remove its own entry while it runs.
    const Handler handler = *next;
    const std::string caller = m_current.back();
    const std::size_t depth = m_current.size();
    // Replaced rather than pushed, so that the size of m_current counts dispatches and not
    // handlers, which the check in Dispatch relies on.
    m_current.back() = handler.name;
    LRESULT result = handler.callback(handler.object, window, message, wParam, lParam);
    // The caller is the running handler again, so a second CallNext from it
    // reaches the same successor instead of skipping one.
    if (m_current.size() == depth)
        m_current.back() = caller;
    return result;
}

std::vector<std::string> CSubclassManager::HandlerNames() const
{
    std::vector<std::string> names;
    for (const Handler& handler : m_handlers)
        names.push_back(handler.name);
    return names;
}

// Returns the first match, which is the only one, since AddHandler reuses the entry of a name
// already present.
std::list<CSubclassManager::Handler>::iterator CSubclassManager::Find(const std::string& name)
{
    for (auto it = m_handlers.begin(); it != m_handlers.end(); ++it)
        if (it->name == name)
            return it;
    return m_handlers.end();
}
