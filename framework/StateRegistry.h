#pragma once
/// \file
/// The process-wide registry of game states by name. Each state registers a
/// factory at program start; the state stack makes states from texts such as
/// "GSGame(Level=2, Money=40)".

#include "framework/AppState.h"

#include "platform/Export.h"

#include <functional>
#include <map>
#include <string>

using StateFactory = std::function<CAppState*()>;

class KORVEX_API CStateRegistry
{
public:
    /// Stores the factory under name. Without replace a name already present
    /// is refused (false, nothing changes); an empty factory is always refused.
    bool RegisterState(const std::string& name, StateFactory factory, bool replace);
    /// A new state named name, or null when the name is not registered or its
    /// factory made nothing.
    CAppState* CreateState(const std::string& name) const;
    bool IsRegistered(const std::string& name) const { return m_factories.count(name) != 0; }

private:
    std::map<std::string, StateFactory> m_factories;
};

/// The process-wide registry, created on first use, destroyed at exit.
KORVEX_API CStateRegistry* GetStateRegistry();

/// Splits a state text "Name(key=value, ...)" into the state name, which it
/// returns, and the parameters, which it enters into params. Pieces are split
/// at every "," and trimmed of spaces at both ends; a piece without "=" is
/// skipped, and key and value are the texts either side of its first "=" as
/// they stand. Without a ")" after the "(" no parameter is taken; the name is
/// the text before the "(" as it stands, or the whole text without one.
KORVEX_API std::string ParseStateSpec(const std::string& text, CAppState::ParamTable& params);
