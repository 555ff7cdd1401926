/*
 * Default state hooks that do nothing, with messages answered by false, plus the parameter lookup.
 */
#include "framework/AppState.h"

void CAppState::Init() {}

void CAppState::Exit() {}

void CAppState::UpdateFrame(float) {}

void CAppState::UpdateTick() {}

void CAppState::OnCovered() {}

void CAppState::OnUncovered() {}

bool CAppState::HandleMessage(const AppMessage&)
{
    return false;
}

std::string CAppState::GetParam(const std::string& name, const std::string& fallback) const
{
    auto found = m_params.find(name);
    // Looking up with find adds no entry to the table. A parameter stored as empty text is
    // returned as such, not replaced by fallback.
    return found == m_params.end() ? fallback : found->second;
}
