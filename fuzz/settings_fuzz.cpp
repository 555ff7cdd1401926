// Reads arbitrary bytes as "settings.dat" the way the game does at start-up
// (LoadSettings on a memory stream over the whole file), then holds the record
// to what the game relies on and checks that writing it back and reading that
// again gives the same settings.

#include "foundation/ByteBuffer.h"
#include "foundation/MemoryStream.h"
#include "fuzz/FuzzSupport.h"
#include "game/AppSettings.h"

#include <cstddef>
#include <cstdint>

namespace
{
void CheckWithinRange(const CAppSettings& settings)
{
    FUZZ_CHECK(settings.GetMusicVolume() >= 0 && settings.GetMusicVolume() <= 100);
    FUZZ_CHECK(settings.GetSoundVolume() >= 0 && settings.GetSoundVolume() <= 100);
    for (const auto& [index, code] : settings.Bindings())
    {
        FUZZ_CHECK(index >= 0 && index < BindActionCount);
        FUZZ_CHECK(code != 0);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CAppSettings settings;
    CMemoryStream file(data, static_cast<unsigned>(size), OPEN_READ);
    settings.LoadSettings(file);
    CheckWithinRange(settings);

    ByteBuffer written;
    {
        CMemoryStream out(written, OPEN_WRITE);
        FUZZ_CHECK(settings.SaveSettings(out));
    }
    FUZZ_CHECK(written.GetSize() == 6 + 4 + 8 * settings.Bindings().size() + 8);

    CAppSettings again;
    CMemoryStream in(written, OPEN_READ);
    FUZZ_CHECK(again.LoadSettings(in));
    FUZZ_CHECK(again.Bindings() == settings.Bindings());
    FUZZ_CHECK(again.GetMusicVolume() == settings.GetMusicVolume());
    FUZZ_CHECK(again.GetSoundVolume() == settings.GetSoundVolume());
    return 0;
}
