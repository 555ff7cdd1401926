/*
 * Turns state texts into state objects: ParseStateSpec separates the name from the parameters, and
 * CreateState runs the factory stored under that name. The two do not call each other; the caller
 * carries the name across and gives the parameters to the new state itself. The registry is a
 * function-local static, so it is ready even when another file's static initialiser is the first
 * to ask for it.
 */
#include "framework/StateRegistry.h"

#include <utility>

bool CStateRegistry::RegisterState(const std::string& name, StateFactory factory, bool replace)
{
    if (!factory)
        return false;
    if (!replace && IsRegistered(name))
        return false;
    m_factories[name] = std::move(factory);
    return true;
}

CAppState* CStateRegistry::CreateState(const std::string& name) const
{
    auto found = m_factories.find(name);
    if (found == m_factories.end())
        return nullptr;
    CAppState* state = found->second();
    if (state != nullptr)
        state->SetName(name);
    return state;
}

CStateRegistry* GetStateRegistry()
{
    static CStateRegistry registry;
    return &registry;
}

namespace
{
std::string TrimSpaces(const std::string& text)
{
    std::string::size_type first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    std::string::size_type last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}
} // namespace

std::string ParseStateSpec(const std::string& text, CAppState::ParamTable& params)
{
    std::string::size_type open = text.find('(');
    if (open == std::string::npos)
        return text;
    // The first ")" after the "(" ends the list, so a value cannot contain one.
    std::string::size_type close = text.find(')', open + 1);
    if (close != std::string::npos)
    {
        std::string inner = text.substr(open + 1, close - open - 1);
        std::string::size_type start = 0;
        // For "Level=2, Money=40" (17 characters) the comma is at 7: the first pass takes 0 to 7,
        // the second starts at 8 and trims " Money=40", then start becomes 18 and the loop ends.
        while (start <= inner.size())
        {
            std::string::size_type comma = inner.find(',', start);
            if (comma == std::string::npos)
                comma = inner.size();
            std::string piece = TrimSpaces(inner.substr(start, comma - start));
            std::string::size_type equals = piece.find('=');
            // Overwrites an entry the caller already had under this key; of two pieces with the
            // same key the later one wins.
            if (equals != std::string::npos)
                params[piece.substr(0, equals)] = piece.substr(equals + 1);
            start = comma + 1;
        }
    }
    return text.substr(0, open);
}
