#pragma once
/// \file
/// "GlobalRegistry": a small table of text settings that the console fills
/// from key=value lines and lists in key order.

#include "framework/Environment.h"

#include "platform/Export.h"

#include <map>
#include <string>

class KORVEX_API CGlobalRegistry : public IService
{
public:
    using Table = std::map<std::string, std::string>;

    /// Replaces the value of an existing key or enters a new pair.
    void SetValue(const std::string& key, const std::string& value);
    /// The value under key, or fallback when the key is not set.
    std::string GetValue(const std::string& key, const std::string& fallback = {}) const;
    bool HasValue(const std::string& key) const { return m_values.count(key) != 0; }

    /// All pairs in key order.
    const Table& Values() const { return m_values; }
    Table::const_iterator begin() const { return m_values.begin(); }
    Table::const_iterator end() const { return m_values.end(); }

private:
    Table m_values;
};
