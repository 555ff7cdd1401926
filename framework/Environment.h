#pragma once
/// \file
/// The process-wide directory of named services. Parts of the program and the
/// device plug-ins find each other here by name instead of holding direct
/// references; every service hears about the others coming and going, so they
/// can wire themselves together. Main thread only.

#include "foundation/Service.h"

#include "platform/Export.h"

#include <map>
#include <string>

class KORVEX_API IEnvironment
{
public:
    IEnvironment() = default;
    /// Frees the directory only: the services are not ours and are not called.
    ~IEnvironment() = default;
    IEnvironment(const IEnvironment&) = delete;
    IEnvironment& operator=(const IEnvironment&) = delete;

    /// A name already in use is refused with a log line and the earlier
    /// service stays; a null service is ignored.
    void SetService(const std::string& name, IService* service);
    /// Null when no service has that name.
    IService* GetService(const std::string& name) const;
    /// An unknown name does nothing.
    void RemoveService(const std::string& name);

    const std::map<std::string, IService*>& Services() const { return m_services; }

private:
    std::map<std::string, IService*> m_services;
};

/// The process-wide environment, created on first use, destroyed at exit.
KORVEX_API IEnvironment* GetEnvironment();

/// The service registered under the name, as the type the caller expects;
/// null when there is none or it is of another type.
template <class Service>
Service* FindService(const char* name, const IEnvironment* environment = GetEnvironment())
{
    return environment != nullptr ? dynamic_cast<Service*>(environment->GetService(name)) : nullptr;
}
