/*
 * Builds a throwaway program folder, runs the test program in it and offers lookups over the text
 * lines it leaves. A test picks its plug-ins with AllPlugins or AllPluginsBut, the ProgramFolder
 * constructor copies them in, and Run starts the program with the folder as its working folder.
 * The journal is named relative to that folder, which is how Journal finds it afterwards.
 */
#include "tests/framework/AppProgram.h"

#include "tests/support/ChildProcess.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
// AllPlugins copies only what is listed here, so a new plug-in fixture needs an entry.
const char* const kAllPlugins[] = {"gfxd3d",  "gfxplain", "sfxdev",
                                   "tunedev", "tuneplay", "ctrldev"};

std::string Program()
{
    return std::string("testapp") + KORVEX_PROGRAM_SUFFIX;
}
} // namespace

std::string LibraryFile(const std::string& name)
{
    return name + KORVEX_LIBRARY_SUFFIX;
}

std::vector<std::string> ReadLines(const fs::path& path)
{
    // A file that cannot be opened gives an empty list, not an error.
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::size_t PositionOf(const std::vector<std::string>& lines, const std::string& line)
{
    return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

std::size_t PositionOfPrefix(const std::vector<std::string>& lines, const std::string& prefix)
{
    // rfind with position 0 matches only at the start of the line.
    return static_cast<std::size_t>(std::find_if(lines.begin(), lines.end(),
                                                 [&](const std::string& line)
                                                 { return line.rfind(prefix, 0) == 0; }) -
                                    lines.begin());
}

ProgramFolder::ProgramFolder(const std::map<std::string, std::string>& plugins)
{
    fs::path source = KORVEX_PLUGIN_PROGRAM_DIR;
    for (const std::string& file : {Program(), std::string(KORVEX_ENGINE_FILE)})
        fs::copy_file(source / file, m_folder.Path() / file);
    // The target name may differ from the fixture: {"gfxd3d", "noexport"} puts the noexport
    // library there under the name gfxd3d.
    for (const auto& [target, fixture] : plugins)
        fs::copy_file(source / LibraryFile(fixture), m_folder.Path() / LibraryFile(target));
}

int ProgramFolder::Run(const std::string& variables)
{
    ChildOptions options;
    options.arguments = {(m_folder.Path() / Program()).string()};
    options.environment = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                           "KORVEX_TEST_JOURNAL=journal.txt"};
    // Splits at white space, so a variable's value cannot contain a space.
    std::istringstream words(variables);
    for (std::string word; words >> word;)
        options.environment.push_back(word);
    options.workingFolder = m_folder.Path().string();
    options.outputFile = m_folder.File("stderr.txt");
    ChildProcess child;
    if (!child.Start(options))
        return -1;
    return child.WaitForExit(std::chrono::seconds(60)).value_or(-1);
}

std::map<std::string, std::string> AllPlugins()
{
    std::map<std::string, std::string> plugins;
    for (const char* name : kAllPlugins)
        plugins[name] = name;
    return plugins;
}

std::map<std::string, std::string> AllPluginsBut(const std::map<std::string, std::string>& replace)
{
    std::map<std::string, std::string> plugins = AllPlugins();
    for (const auto& [name, fixture] : replace)
    {
        if (fixture.empty())
            plugins.erase(name);
        else
            plugins[name] = fixture;
    }
    return plugins;
}
