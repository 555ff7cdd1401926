#include "xml/XML.h"

#include "foundation/FileStream.h"
#include "foundation/Log.h"
#include "foundation/TextHelpers.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace
{
constexpr char CDataOpen[] = "![CDATA[";
constexpr std::size_t CDataOpenLength = sizeof CDataOpen - 1;

// Every file merged through "xs:include" in this process, and those being
// merged right now, so that a file including itself ends instead of recursing.
std::set<std::string>& IncludedPaths()
{
    static std::set<std::string> paths;
    return paths;
}

// Drops one pair of enclosing quotes, double quotes checked first.
std::string Unquote(const std::string& text, std::size_t start, std::size_t end)
{
    if (end - start >= 2)
    {
        for (char quote : {'"', '\''})
        {
            if (text[start] == quote && text[end - 1] == quote)
                return text.substr(start + 1, end - start - 2);
        }
    }
    return text.substr(start, end - start);
}

// Position of ch in [from, last) of text, or npos.
std::size_t FindBefore(const std::string& text, char ch, std::size_t from, std::size_t last)
{
    std::size_t found = text.find(ch, from);
    return found < last ? found : std::string::npos;
}

void TrimTrailing(std::string& text, char ch)
{
    std::size_t keep = text.find_last_not_of(ch);
    text.erase(keep == std::string::npos ? 0 : keep + 1);
}

const unsigned char* FindByte(const unsigned char* from, const unsigned char* end,
                              unsigned char byte)
{
    auto* found = static_cast<const unsigned char*>(std::memchr(from, byte, end - from));
    return found != nullptr ? found : end;
}
} // namespace

XML::XML()
{
    m_document.m_isDocument = true;
}

XML::~XML()
{
    Clear();
}

void XML::Clear()
{
    while (XMLElement* top = m_document.FirstChild())
        delete top;
    m_declaration.CopyFrom(XMLElement());
    DiscardParse();
}

void XML::DiscardParse()
{
    delete m_root;
    m_root = nullptr;
    m_current = nullptr;
    m_pending.clear();
    m_keepPending = false;
}

XMLElement* XML::FindElement(const std::string& name)
{
    return const_cast<XMLElement*>(static_cast<const XML*>(this)->FindElement(name));
}

const XMLElement* XML::FindElement(const std::string& name) const
{
    for (const XMLElement* top = m_document.FirstChild(); top != nullptr; top = top->m_next)
    {
        if (const XMLElement* found = top->Find(name))
            return found;
    }
    return nullptr;
}

std::vector<XMLElement*> XML::GetTopLevelElements() const
{
    std::vector<XMLElement*> elements;
    for (XMLElement* top = m_document.m_firstChild; top != nullptr; top = top->m_next)
        elements.push_back(top);
    return elements;
}

bool XML::LoadFile(const char* path)
{
    if (path == nullptr)
    {
        Clear();
        return false;
    }
    CFileStream stream(path, OPEN_READ);
    return LoadFromStream(stream);
}

bool XML::LoadFromStream(CStream& stream)
{
    Clear();
    if (!stream.IsOpen())
        return false;
    std::uint64_t size = stream.GetSize();
    if (size > std::numeric_limits<unsigned>::max())
        size = std::numeric_limits<unsigned>::max();
    std::vector<unsigned char> buffer(static_cast<std::size_t>(size));
    unsigned count =
        buffer.empty() ? 0 : stream.ReadBlock(buffer.data(), static_cast<unsigned>(size));
    stream.Close();

    if (count >= 2 && buffer[0] == 0xFF && buffer[1] == 0xFE)
    {
        // UTF-16LE: keep the low byte of every unit, which is exact for Latin-1.
        unsigned units = (count - 2) / 2;
        for (unsigned i = 0; i < units; ++i)
            buffer[i] = buffer[2 + 2 * i];
        count = units;
    }
    return Parse(buffer.data(), count);
}

bool XML::Parse(const unsigned char* bytes, unsigned count)
{
    DiscardParse();
    if (bytes == nullptr)
        count = 0;
    const unsigned char* const end = bytes + count;
    const unsigned char* p = bytes;
    const unsigned char* tagStart = nullptr;
    bool inTag = false;
    bool inCData = false;
    std::string tag; // one buffer for every tag of the document

    auto fail = [this]
    {
        DiscardParse();
        return false;
    };

    while (p < end)
    {
        if (!inTag)
        {
            if (*p == '<')
            {
                inTag = true;
                tagStart = ++p;
                continue;
            }
            // Text runs up to the next tag in one piece.
            const unsigned char* next = FindByte(p, end, '<');
            m_pending.append(reinterpret_cast<const char*>(p), next - p);
            p = next;
            continue;
        }
        if (inCData)
        {
            p = FindByte(p, end, ']');
            if (p + 1 < end && p[1] == ']')
                inCData = false;
            if (p < end)
                ++p;
            continue;
        }
        if (*p == '!' && p == tagStart)
        {
            if (end - p >= 8 && std::memcmp(p + 1, CDataOpen + 1, CDataOpenLength - 1) == 0)
            {
                inCData = true;
                p += CDataOpenLength;
                continue;
            }
            // <!DOCTYPE ...>, <!-- ... --> and the like: skipped, brackets nest.
            long depth = 0;
            for (++p; p < end; ++p)
            {
                if (*p == '[')
                    ++depth;
                else if (*p == ']')
                    --depth;
                else if (*p == '>' && depth == 0)
                    break;
            }
            inTag = false;
            if (p < end)
                ++p;
            continue;
        }
        if (*p == '<')
        {
            LogMessage("Parse Error: Tag not closed %s",
                       std::string(reinterpret_cast<const char*>(tagStart), p - tagStart).c_str());
            return fail();
        }
        if (*p == '>')
        {
            tag.assign(reinterpret_cast<const char*>(tagStart), p - tagStart);
            inTag = false;
            ++p;
            if (!ParseTag(tag))
            {
                LogMessage("Error parsing tag (%s)", tag.c_str());
                return fail();
            }
            if (!m_keepPending)
                m_pending.clear();
            continue;
        }
        // Tag text runs up to the next bracket; a '<' only counts before the '>'.
        const unsigned char* close = FindByte(p, end, '>');
        p = FindByte(p, close, '<');
    }

    // A document cut off inside a tag is damaged, not complete.
    if (inTag)
    {
        LogMessage("Parse Error: Tag not closed %s",
                   std::string(reinterpret_cast<const char*>(tagStart), end - tagStart).c_str());
        return fail();
    }
    TrimTrailing(m_pending, '\n');
    TrimTrailing(m_pending, '\r');
    if (m_current != nullptr || !m_pending.empty() || m_root == nullptr)
        return fail();
    m_document.AddChild(m_root);
    m_root = nullptr;
    m_current = nullptr;
    return true;
}

void XML::TidyPending()
{
    std::size_t lead = m_pending.find_first_not_of(' ');
    if (lead == std::string::npos)
    {
        m_pending.clear();
        return;
    }
    if (lead > 0)
        m_pending.erase(0, lead);
    TrimTrailing(m_pending, ' ');
    TrimTrailing(m_pending, '\n');
    TrimTrailing(m_pending, '\r');
}

bool XML::ParseTag(const std::string& tagText)
{
    m_keepPending = false;
    if (tagText.empty())
    {
        LogMessage("XML::ParseTag empty tag");
        return false;
    }
    if (tagText.size() > 2 && tagText.find("!--") != std::string::npos)
        return true;
    TidyPending();

    // The tag is worked on as the range [first, last) of tagText: huge tags
    // are not copied for trimming a bracket character.
    const std::string& text = tagText;
    std::size_t first = 0;
    std::size_t last = text.size();
    bool declaration = false;
    if (text[0] == '?')
    {
        first = 1;
        last = text.size() > 2 ? text.size() - 1 : first;
        if (last - first < 3 || text.compare(first, 3, "xml") != 0)
        {
            LogMessage("XML::ParseTag no xml signature");
            return false;
        }
        declaration = true;
    }
    bool closing = first < last && text[first] == '/';
    if (closing)
        ++first;
    bool selfClosing = first < last && text[last - 1] == '/';
    if (selfClosing)
        --last;
    // A tag may carry both marks ("</x/>"): it then joins the tree as a
    // self-closing one (the root, when nothing is open). Only a tag that is
    // just closing closes.
    bool closes = closing && !selfClosing;

    if (last - first >= CDataOpenLength && text.compare(first, CDataOpenLength, CDataOpen) == 0)
    {
        if (last - first < CDataOpenLength + 2 || text.compare(last - 2, 2, "]]") != 0)
        {
            LogMessage("XML::ParseTag CDATA not closed correctly");
            return false;
        }
        if (m_current == nullptr)
        {
            LogMessage("XML::ParseTag CDATA without enclosing element");
            return false;
        }
        m_current->SetCDATA(
            text.substr(first + CDataOpenLength, last - first - CDataOpenLength - 2));
        return true;
    }

    // Only an element that joins the tree needs a heap node; a closing tag or
    // the declaration is read into a local one.
    XMLElement local;
    std::unique_ptr<XMLElement> element;
    if (!declaration && !closes)
        element = std::make_unique<XMLElement>();
    XMLElement& read = element ? *element : local;
    if (!BuildElement(text, first, last, read))
        return false;

    if (declaration)
    {
        m_declaration.CopyFrom(read);
        return true;
    }
    if (closes)
    {
        // With nothing open a closing tag can match nothing.
        const std::string openName = m_current != nullptr ? m_current->GetName() : std::string();
        if (m_current == nullptr || openName != read.GetName())
        {
            LogMessage("mismatching closed tag! (%s != %s)", openName.c_str(),
                       read.GetName().c_str());
            return false;
        }
        if (!m_current->IsCDATA() && m_pending.find_first_not_of(' ') != std::string::npos)
            m_current->AppendText(XMLElement::DecodeText(m_pending));
        m_pending.clear();
        m_current = m_current->GetParent();
        return true;
    }

    XMLElement* added = element.get();
    if (m_current == nullptr)
    {
        // A later top-level element replaces an earlier root.
        delete m_root;
        m_root = element.release();
        if (!selfClosing)
            m_current = m_root;
    }
    else if (selfClosing)
    {
        m_current->AddChild(element.release());
        m_keepPending = true;
    }
    else
    {
        m_current->AppendText(XMLElement::DecodeText(m_pending));
        m_pending.clear();
        m_current->AddChild(element.release());
        m_current = added;
    }

    if (!closing && added->GetName() == "xs:include")
    {
        const std::string location = added->GetAttribute("schemaLocation");
        if (!location.empty() && !Include(location))
        {
            LogMessage("xs::include (%s) failed", location.c_str());
            return false;
        }
    }
    return true;
}

bool XML::BuildElement(const std::string& text, std::size_t first, std::size_t last,
                       XMLElement& element)
{
    // Parts are separated by runs of spaces outside quotes; the first part is
    // the name, every later one an attribute.
    // Room for the attributes up front ('=' inside values may overcount, hence the cap).
    auto from = text.begin() + static_cast<std::ptrdiff_t>(first);
    auto equalsSigns = std::count(from, from + static_cast<std::ptrdiff_t>(last - first), '=');
    element.m_attributes.reserve(
        static_cast<std::size_t>(std::min<std::ptrdiff_t>(equalsSigns, 16)));
    bool named = false;
    std::size_t partStart = std::string::npos;
    auto endPart = [&](std::size_t partEnd)
    {
        if (!named)
            element.m_name.assign(text, partStart, partEnd - partStart);
        else if (!AddAttribute(text, partStart, partEnd, last, element))
            return false;
        named = true;
        partStart = std::string::npos;
        return true;
    };
    for (std::size_t i = first; i < last; ++i)
    {
        char c = text[i];
        if (c == ' ')
        {
            if (partStart != std::string::npos && !endPart(i))
                return false;
            continue;
        }
        if (partStart == std::string::npos)
            partStart = i;
        if (c == '"' || c == '\'')
        {
            // Only the same quote character closes; spaces inside belong to the part.
            i = FindBefore(text, c, i + 1, last);
            if (i == std::string::npos)
            {
                LogMessage("Parse error - no closing '\"'");
                return false;
            }
        }
    }
    return partStart == std::string::npos || endPart(last);
}

bool XML::AddAttribute(const std::string& text, std::size_t start, std::size_t end,
                       std::size_t last, XMLElement& element)
{
    std::size_t equals = FindBefore(text, '=', start, last);
    if (equals == std::string::npos)
    {
        LogMessage("no param set (kein '=') ");
        return false;
    }
    if (equals >= end)
    {
        LogMessage("no param set ('=' zuweit weg)");
        return false;
    }
    std::string value = Unquote(text, equals + 1, end);
    if (value.find('&') != std::string::npos)
        value = DecodeEntities(value);
    element.SetAttribute(Unquote(text, start, equals), std::move(value));
    return true;
}

bool XML::Include(const std::string& path)
{
    // The path is marked before loading: a file that includes itself, or a
    // cycle of files, then meets its own mark instead of loading again.
    auto& included = IncludedPaths();
    if (!included.insert(path).second)
        return true;
    XML other;
    if (!other.LoadFile(path.c_str()))
    {
        included.erase(path);
        return false;
    }
    while (XMLElement* top = other.m_document.FirstChild())
        m_document.AddChild(top);
    return true;
}
