#pragma once
// The framework's test program (tests/fixtures/app) in a program folder of a
// test's own, with the test plug-ins each case chooses, and the journal that
// the program and the plug-ins write. Plug-ins are named without the
// system's suffix ("gfxd3d" is gfxd3d.so or gfxd3d.dll).

#include "tests/support/TempFolder.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// name + the system's suffix for a plug-in.
std::string LibraryFile(const std::string& name);

std::vector<std::string> ReadLines(const std::filesystem::path& path);
bool Has(const std::vector<std::string>& lines, const std::string& line);
// The index of the line (of the first that starts with the prefix), or lines.size().
std::size_t PositionOf(const std::vector<std::string>& lines, const std::string& line);
std::size_t PositionOfPrefix(const std::vector<std::string>& lines, const std::string& prefix);

// A program folder of its own: the test program, a real copy of the engine
// library (the plug-in loader looks beside it too) and the plug-ins named.
class ProgramFolder
{
public:
    // plugins maps the plug-in in the folder to the fixture copied there.
    explicit ProgramFolder(const std::map<std::string, std::string>& plugins);

    void Write(const std::string& file, const std::string& text) const
    {
        m_folder.Write(file, text);
    }

    // Runs the program in its folder with the variables (NAME=value ...);
    // returns its exit code (on Linux 128 + the signal that ended it), -1
    // when it could not be started or did not end within a minute.
    int Run(const std::string& variables = "KORVEX_TEST_CLOSE_FRAME=5");

    std::vector<std::string> Journal() const { return ReadLines(m_folder.File("journal.txt")); }
    // What the program wrote to stderr (and stdout).
    std::string Stderr() const { return ReadFileText(m_folder.File("stderr.txt")); }
    const std::filesystem::path& Path() const { return m_folder.Path(); }

private:
    TempFolder m_folder;
};

// Every plug-in under its own name.
std::map<std::string, std::string> AllPlugins();
// Every plug-in, with those of replace taken from other fixtures (an empty
// fixture leaves the plug-in out).
std::map<std::string, std::string> AllPluginsBut(const std::map<std::string, std::string>& replace);
