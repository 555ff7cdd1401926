/*
 * Default service hooks that do nothing; Notify answers false, so a service overrides just what it
 * needs.
 */
#include "foundation/Service.h"

bool IService::Notify(const std::string&, void*)
{
    return false;
}

void IService::OnServiceAdded(const std::string&, IService*) {}

void IService::OnServiceRemoved(const std::string&, IService*) {}

void IService::OnAttach() {}

void IService::OnDetach() {}
