// Reads arbitrary bytes as an asset project, builds what it declares and
// steps every animation, including by the odd times at the end of the input.

#include "assets/AssetLoader.h"
#include "foundation/MemoryStream.h"
#include "xml/XML.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;

    XML document;
    CMemoryStream stream(data, static_cast<unsigned>(size), OPEN_READ);
    document.LoadFromStream(stream);

    CAssetLoader loader;
    loader.LoadProject(document);
    AnimationTable table;
    loader.BuildRuntimeAssets(table);

    float fromInput = 0.0f;
    if (size >= sizeof fromInput)
        std::memcpy(&fromInput, data + size - sizeof fromInput, sizeof fromInput);
    const float steps[] = {16.6f, 0.0f, 1e30f, -5.0f, fromInput, 3.4e38f};
    for (std::size_t index = 0; index < table.Count(); ++index)
    {
        AnimationPosition position{static_cast<std::int32_t>(index), 0, 0.0f};
        for (float ms : steps)
        {
            table.Advance(position, ms);
            table.SectionNameAt(position);
        }
    }

    loader.DestroyRuntimeAssets();
    loader.ReleaseAll();
    return 0;
}
