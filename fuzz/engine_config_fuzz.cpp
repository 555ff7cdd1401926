// Reads arbitrary bytes as korvex.cfg, through the same file read the program
// does, and holds the result to what the rest of the start-up relies on: a
// plug-in name is empty or a ".dll" file name inside the program folder (an
// empty element names ".dll", which no library is called).

#include "framework/EngineConfig.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
void CheckPluginName(const std::string& name)
{
    if (name.empty())
        return;
    FUZZ_CHECK(IsProgramFolderName(name));
    FUZZ_CHECK(name.size() >= 4 && name.compare(name.size() - 4, 4, ".dll") == 0);
    FUZZ_CHECK(name.find('\0') == std::string::npos);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 16))
        return 0;
    const std::string path = WriteScratchFile("korvex.cfg", data, size);
    EngineConfig config = ReadEngineConfig(path.c_str());
    CheckPluginName(config.soundLibrary);
    CheckPluginName(config.musicLibrary);
    return 0;
}
