#include "framework/AppState.h"

#include "framework/StateStack.h"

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

void CAppState::RequestRedraw()
{
    if (m_owner != nullptr)
        m_owner->RequestRedraw();
}

std::string CAppState::GetParam(const std::string& name, const std::string& fallback) const
{
    auto found = m_params.find(name);
    // Looking up with find adds no entry to the table. A parameter stored as empty text is
    // returned as such, not replaced by fallback.
    return found == m_params.end() ? fallback : found->second;
}
