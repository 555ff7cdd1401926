/*
 * Lookups go through find, so reading an unset key returns the fallback without entering that key
 * in the table.
 */
#include "framework/GlobalRegistry.h"

void CGlobalRegistry::SetValue(const std::string& key, const std::string& value)
{
    m_values[key] = value;
}

std::string CGlobalRegistry::GetValue(const std::string& key, const std::string& fallback) const
{
    auto found = m_values.find(key);
    return found == m_values.end() ? fallback : found->second;
}
