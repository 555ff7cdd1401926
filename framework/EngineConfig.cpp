/*
 * Reads the XML configuration into an EngineConfig that starts out with the defaults, so an early
 * return leaves them in force. Plug-in names pass through PluginNamedBy, which trims the text,
 * checks it with IsProgramFolderName and then builds the file name with PluginFileName.
 */
#include "framework/EngineConfig.h"

#include "foundation/Log.h"
#include "xml/XML.h"

namespace
{
std::string TrimBlanks(const std::string& text)
{
    const char* blanks = " \t\r\n";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// The library named by the element's text, or empty when the element is
// missing or its name is refused.
std::string PluginNamedBy(const XMLElement* element)
{
    if (element == nullptr)
        return {};
    std::string text = TrimBlanks(element->GetText());
    // Checked before the extension is replaced: PluginFileName cuts at the last dot, which could
    // remove part of what the check looks for.
    if (!IsProgramFolderName(text))
    {
        LogMessage("korvex.cfg: %s names a plug-in outside the program folder (%s), ignored",
                   element->GetName().c_str(), text.c_str());
        return {};
    }
    return PluginFileName(text);
}
} // namespace

std::string PluginFileName(const std::string& text)
{
    std::string name = TrimBlanks(text);
    std::size_t dot = name.rfind('.');
    // Just the last extension goes: "sfx.v2.dat" becomes "sfx.v2.dll".
    if (dot != std::string::npos)
        name.erase(dot);
    return name + ".dll";
}

bool IsProgramFolderName(const std::string& name)
{
    // A zero byte would end the name the library loader sees before its ".dll".
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
           name.find("..") == std::string::npos;
}

EngineConfig ReadEngineConfig(const char* path)
{
    EngineConfig config;
    XML document;
    if (!document.LoadFile(path))
        return config;
    const XMLElement* root = document.FindElement("KorvexConfig");
    if (root == nullptr)
        return config;
    if (const XMLElement* renderer = root->Find("2dRenderer"))
        config.windowed = renderer->GetAttribute("Windowed") == "Yes";
    // A missing element arrives as null and gives an empty library name, not an error.
    config.soundLibrary = PluginNamedBy(root->Find("Sound"));
    config.musicLibrary = PluginNamedBy(root->Find("Music"));
    return config;
}
