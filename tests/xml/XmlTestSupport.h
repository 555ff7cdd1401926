#pragma once
// Shared by the XML suites: parsing from a string, and a compact text form of
// a tree so that whole documents compare in one line:
//   name(attr=value,...)'text'{child child}   with ! before the text when
// it came from CDATA.

#include "tests/support/TempFolder.h"
#include "xml/XML.h"

#include <gtest/gtest.h>

#include <string>

inline bool ParseText(XML& xml, const std::string& text)
{
    return xml.Parse(reinterpret_cast<const unsigned char*>(text.data()),
                     static_cast<unsigned>(text.size()));
}

inline std::string Dump(const XMLElement& element)
{
    std::string out = element.GetName();
    if (!element.GetAttributes().empty())
    {
        out += '(';
        for (const auto& [name, value] : element.GetAttributes())
            out += name + "=" + value + ",";
        out.back() = ')';
    }
    if (element.IsCDATA())
        out += '!';
    if (element.IsCDATA() || !element.GetText().empty())
        out += "'" + element.GetText() + "'";
    if (const XMLElement* child = element.FirstChild())
    {
        out += '{';
        for (; child != nullptr; child = child->NextSibling())
            out += Dump(*child) + " ";
        out.back() = '}';
    }
    return out;
}
