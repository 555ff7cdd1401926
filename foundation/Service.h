#pragma once
/// \file
/// IService: the base of every object that is registered by name in the
/// process-wide environment (framework/Environment.h). It lives below the
/// framework because the asset loader and the image loader are services
/// themselves; nothing here needs the environment's own code.

#include "platform/Export.h"

#include <string>

class IEnvironment;

/// A class that is a service besides being something else carries this as one
/// of its bases; the pointer registered is then the address of that base part.
class KORVEX_API IService
{
public:
    virtual ~IService() = default;

    virtual bool Notify(const std::string& topic, void* data);
    virtual void OnServiceAdded(const std::string& name, IService* service);
    virtual void OnServiceRemoved(const std::string& name, IService* service);
    virtual void OnAttach();
    virtual void OnDetach();

    /// The environment this service is registered in; null while it is not.
    IEnvironment* GetOwnerEnvironment() const { return m_environment; }

private:
    friend class IEnvironment;
    IEnvironment* m_environment = nullptr;
};
