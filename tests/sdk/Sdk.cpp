/*
 * Installs the build's sdk component into a prefix of its own as the object is constructed, then
 * runs CMake on outside projects against that prefix. A failed install does not throw. It only
 * leaves its text in m_problem, so a test checks that before using a path below the prefix.
 */
#include "tests/sdk/Sdk.h"

// m_prefix is made from m_folder, which works because the class declares the folder first;
// swapping the two members would read an unconstructed folder.
InstalledSdk::InstalledSdk() : m_prefix(m_folder.File("prefix"))
{
    const ProgramResult install = RunProgram(
        {KORVEX_CMAKE, "--install", KORVEX_BINARY_DIR, "--component", "sdk", "--prefix", m_prefix});
    // The exit code is empty when the program never started or overran its deadline, and empty
    // differs from 0, so both count as failed.
    if (install.exitCode != 0)
        m_problem = "cmake --install --component sdk failed:\n" + install.output;
}

ProgramResult InstalledSdk::Configure(const std::string& source, const std::string& build,
                                      const std::vector<std::string>& options) const
{
    const std::string compileFlags = KORVEX_SDK_COMPILE_FLAGS;
    const std::string linkFlags = KORVEX_SDK_LINK_FLAGS;
    std::vector<std::string> arguments = {KORVEX_CMAKE,
                                          "-S",
                                          source,
                                          "-B",
                                          build,
                                          "-G",
                                          "Ninja",
                                          "-DCMAKE_PREFIX_PATH=" + m_prefix,
                                          std::string("-DCMAKE_CXX_COMPILER=") +
                                              KORVEX_CXX_COMPILER,
                                          "-DCMAKE_CXX_FLAGS=" + compileFlags,
                                          "-DCMAKE_EXE_LINKER_FLAGS=" + linkFlags,
                                          "-DCMAKE_MODULE_LINKER_FLAGS=" + linkFlags,
                                          "-DCMAKE_SHARED_LINKER_FLAGS=" + linkFlags};
    // The caller's options go last because CMake lets a later -D of the same variable win.
    arguments.insert(arguments.end(), options.begin(), options.end());
    return RunProgram(arguments, {}, BuildDeadline);
}

ProgramResult InstalledSdk::Build(const std::string& source, const std::string& build,
                                  const std::vector<std::string>& options) const
{
    const ProgramResult configured = Configure(source, build, options);
    if (configured.exitCode != 0)
        return configured;
    return RunProgram({KORVEX_CMAKE, "--build", build, "-j", "4"}, {}, BuildDeadline);
}
