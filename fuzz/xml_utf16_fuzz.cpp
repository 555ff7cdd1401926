// The XML reader on UTF-16LE files: the input is the text after the
// byte-order mark, which the target puts in front. Every document must load
// exactly as its 8-bit twin (the low byte of each unit) does: the same result
// and the same tree, element by element.

#include "foundation/MemoryStream.h"
#include "fuzz/FuzzSupport.h"
#include "xml/XML.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
bool SameElement(const XMLElement& a, const XMLElement& b)
{
    return a.GetName() == b.GetName() && a.GetText() == b.GetText() && a.IsCDATA() == b.IsCDATA() &&
           a.GetAttributes() == b.GetAttributes() && a.ChildCount() == b.ChildCount();
}

// Walks both documents in step; NextInDocument never recurses.
bool SameDocument(const XML& a, const XML& b)
{
    const std::vector<XMLElement*> topA = a.GetTopLevelElements();
    const std::vector<XMLElement*> topB = b.GetTopLevelElements();
    if (topA.size() != topB.size())
        return false;
    if (!SameElement(a.GetDeclarationNode(), b.GetDeclarationNode()))
        return false;
    for (std::size_t i = 0; i < topA.size(); ++i)
    {
        const XMLElement* x = topA[i];
        const XMLElement* y = topB[i];
        for (; x != nullptr && y != nullptr; x = x->NextInDocument(), y = y->NextInDocument())
        {
            if (!SameElement(*x, *y))
                return false;
        }
        if (x != y)
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    std::vector<std::uint8_t> file = {0xFF, 0xFE};
    file.insert(file.end(), data, data + size);
    std::string twin;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        twin += static_cast<char>(data[i]);
    // Included files are merged once per process, so a second load of the
    // same document differs by design.
    const bool includes = twin.find("xs:include") != std::string::npos;

    XML wide;
    CMemoryStream wideStream(file.data(), static_cast<unsigned>(file.size()), OPEN_READ);
    const bool wideLoaded = wide.LoadFromStream(wideStream);

    XML narrow;
    const bool narrowLoaded = narrow.Parse(reinterpret_cast<const unsigned char*>(twin.data()),
                                           static_cast<unsigned>(twin.size()));
    if (includes)
        return 0;
    FUZZ_CHECK(wideLoaded == narrowLoaded);
    FUZZ_CHECK(SameDocument(wide, narrow));
    return 0;
}
