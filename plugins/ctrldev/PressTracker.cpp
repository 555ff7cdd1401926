/*
 * Keeps inputs in three lists: m_held is what is down now, m_incoming the presses since the last
 * NextFrame, and m_frame the presses that can still be taken. Down adds to the first two, while Up
 * removes from m_held alone, so a key pressed and let go between two frames is still reported.
 */
#include "plugins/ctrldev/PressTracker.h"

#include <algorithm>

bool CPressTracker::Matches(int binding, const std::vector<int>& aliases, int wanted)
{
    return binding == wanted || std::find(aliases.begin(), aliases.end(), wanted) != aliases.end();
}

void CPressTracker::Down(int source, int binding, const std::vector<int>& aliases)
{
    // Two sources may hold the same binding; each has its own entry and needs its own Up.
    for (const Held& held : m_held)
        if (held.source == source && held.binding == binding)
            return;
    m_held.push_back(Held{source, binding, aliases});
    // Pressed twice between two frames still does one thing.
    for (const Press& press : m_incoming)
        if (press.binding == binding)
            return;
    m_incoming.push_back(Press{binding, aliases, false});
}

bool CPressTracker::Up(int source, int binding)
{
    auto held =
        std::find_if(m_held.begin(), m_held.end(),
                     [&](const Held& h) { return h.source == source && h.binding == binding; });
    if (held == m_held.end())
        return false;
    m_held.erase(held);
    return true;
}

std::vector<CPressTracker::Held> CPressTracker::UpAll()
{
    std::vector<Held> released;
    released.swap(m_held);
    return released;
}

void CPressTracker::NextFrame()
{
    // The old frame's presses land in m_incoming and are cleared there, taken or not.
    m_frame.swap(m_incoming);
    m_incoming.clear();
}

bool CPressTracker::TakePress(int binding)
{
    for (Press& press : m_frame)
        if (!press.taken && Matches(press.binding, press.aliases, binding))
        {
            // Marking the whole press uses it up for its binding and all its aliases.
            press.taken = true;
            return true;
        }
    return false;
}

int CPressTracker::TakeAnyPress()
{
    for (Press& press : m_frame)
        if (!press.taken)
        {
            press.taken = true;
            return press.binding;
        }
    return 0;
}

bool CPressTracker::IsDown(int binding) const
{
    return std::any_of(m_held.begin(), m_held.end(),
                       [binding](const Held& held)
                       { return Matches(held.binding, held.aliases, binding); });
}
