// libFuzzer target for the XML reader: any bytes, loaded as a document (8-bit
// or UTF-16LE), then the tree is walked, searched and cloned. See README.md.

#include "foundation/MemoryStream.h"
#include "xml/XML.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Large inputs only slow the search down; size limits have tests of their own.
    if (size > (1u << 20))
        return 0;
    CMemoryStream stream(data, static_cast<unsigned>(size), OPEN_READ);
    XML xml;
    if (!xml.LoadFromStream(stream))
        return 0;

    for (XMLElement* top : xml.GetTopLevelElements())
    {
        for (const XMLElement* node = top; node != nullptr; node = node->NextInDocument())
        {
            (void)node->GetAttribute("Name");
            (void)node->GetText();
        }
        std::unique_ptr<XMLElement> copy(top->Clone(true));
        (void)copy->Find("Frame");
    }
    (void)xml.FindElement("AssetProject");
    (void)xml.GetDeclarationNode().GetAttribute("version");
    return 0;
}
