/*
 * Keeps the directory of named services and tells the services about each other's arrival and
 * departure. SetService and RemoveService change the map and call the service's own hook, then use
 * NotifyOthers to inform the rest. The map holds plain pointers and does not own the services.
 */
#include "framework/Environment.h"

#include "foundation/Log.h"

#include <utility>
#include <vector>

namespace
{
using ServiceList = std::vector<std::pair<std::string, IService*>>;

// Services may register or remove others from inside a notification, so the
// walk runs over a copy and skips whoever has left the map meanwhile.
void NotifyOthers(const std::map<std::string, IService*>& services, const std::string& name,
                  IService* subject, void (IService::*notify)(const std::string&, IService*))
{
    ServiceList snapshot(services.begin(), services.end());
    for (const auto& [otherName, other] : snapshot)
    {
        if (other == subject)
            continue;
        auto still = services.find(otherName);
        // The name may now belong to a different service, so the pointer is compared as well. That
        // comparison does not touch the old object, which may be gone.
        if (still == services.end() || still->second != other)
            continue;
        (other->*notify)(name, subject);
    }
}
} // namespace

void IEnvironment::SetService(const std::string& name, IService* service)
{
    if (service == nullptr)
        return;
    if (m_services.count(name) != 0)
    {
        LogMessage("IEnvironment::SetService Service %s already registered!", name.c_str());
        return;
    }
    m_services[name] = service;
    // Set before OnAttach, so the service can already reach its environment there.
    service->m_environment = this;
    service->OnAttach();
    NotifyOthers(m_services, name, service, &IService::OnServiceAdded);
}

IService* IEnvironment::GetService(const std::string& name) const
{
    auto found = m_services.find(name);
    return found == m_services.end() ? nullptr : found->second;
}

void IEnvironment::RemoveService(const std::string& name)
{
    auto found = m_services.find(name);
    if (found == m_services.end())
        return;
    IService* service = found->second;
    // Runs while m_environment is still set; the reverse order would leave OnDetach without it.
    service->OnDetach();
    service->m_environment = nullptr;
    // The service stays listed while the others hear of its removal.
    NotifyOthers(m_services, name, service, &IService::OnServiceRemoved);
    // Looked up afresh because a notification may have erased this entry, which would invalidate
    // the earlier iterator.
    found = m_services.find(name);
    if (found != m_services.end() && found->second == service)
        m_services.erase(found);
}

IEnvironment* GetEnvironment()
{
    static IEnvironment environment;
    return &environment;
}
