#pragma once
// Shared by the XML suites: parsing from a string, and a compact text form of
// a tree so that whole documents compare in one line:
//   name(attr=value,...)'text'{child child}   with ! before the text when
// it came from CDATA.

#include "xml/XML.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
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

// A fresh folder for a test that needs files, removed with the object.
class TempFolder
{
public:
    TempFolder()
    {
        std::random_device random;
        m_path = std::filesystem::path(testing::TempDir()) /
                 ("korvex-xml-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Writes the file and returns its full path.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::path file = m_path / name;
        std::FILE* out = std::fopen(file.c_str(), "wb");
        if (out != nullptr)
        {
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
        }
        return file.string();
    }
    std::string PathOf(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};
