#pragma once
// The SDK as a game developer gets it: `cmake --install <build> --component
// sdk` into a prefix of the test's own, and CMake projects configured and
// built against that prefix alone, with the compiler (and in an instrumented
// build the sanitizers) of this build.

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <string>
#include <vector>

// Configuring and building a project takes a while on a loaded machine.
inline constexpr Deadline BuildDeadline = std::chrono::seconds(300);

class InstalledSdk
{
public:
    // Installs; Problem() says what went wrong, empty when it worked.
    InstalledSdk();

    const std::string& Problem() const { return m_problem; }
    const std::string& Prefix() const { return m_prefix; }
    // A path below the prefix.
    std::string Path(const std::string& relative) const { return m_prefix + "/" + relative; }
    // A file or folder of the test's own, beside the prefix.
    std::string Scratch(const std::string& name) const { return m_folder.File(name); }

    // Configures the project in source into build, finding the SDK through
    // CMAKE_PREFIX_PATH, with the options given; the configure run's result.
    ProgramResult Configure(const std::string& source, const std::string& build,
                            const std::vector<std::string>& options = {}) const;
    // Configure, then build; the first run that failed, or the build's result.
    ProgramResult Build(const std::string& source, const std::string& build,
                        const std::vector<std::string>& options = {}) const;

private:
    TempFolder m_folder;
    std::string m_prefix;
    std::string m_problem;
};
