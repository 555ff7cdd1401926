// The XML reader against the model of its rules (tests/support/XmlModel.h):
// any bytes, loaded as a document by both, must give the same result, the
// same declaration and the same tree, element by element. The reader reads
// most tags in a fast way and the rest in a general one; the model knows one
// plain way, so any difference between the two ways shows here.

#include "foundation/MemoryStream.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/XmlModel.h"
#include "xml/XML.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
bool SameElement(const XMLElement& ours, const XmlModelElement& model)
{
    if (ours.GetName() != model.name || ours.GetText() != model.text ||
        ours.IsCDATA() != model.cdata || ours.GetAttributes() != model.attributes ||
        ours.ChildCount() != model.children.size())
        return false;
    const XMLElement* child = ours.FirstChild();
    for (const auto& modelChild : model.children)
    {
        if (!SameElement(*child, *modelChild))
            return false;
        child = child->NextSibling();
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The model and the comparison recurse: small inputs keep them shallow.
    if (size > 4096)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string withoutZeros;
    for (char c : bytes)
        if (c != '\0')
            withoutZeros += c;
    // Included files merge once per process, which the model does not know.
    if (withoutZeros.find("xs:include") != std::string::npos)
        return 0;

    CMemoryStream stream(data, static_cast<unsigned>(size), OPEN_READ);
    XML xml;
    const bool loaded = xml.LoadFromStream(stream);
    const XmlModelResult model = ModelLoad(bytes);
    FUZZ_CHECK(loaded == model.loaded);
    FUZZ_CHECK(xml.GetDocumentNode().ChildCount() == (loaded ? 1u : 0u));
    if (loaded)
        FUZZ_CHECK(SameElement(*xml.GetDocumentNode().FirstChild(), *model.root));
    FUZZ_CHECK(SameElement(xml.GetDeclarationNode(), model.declaration));
    return 0;
}
