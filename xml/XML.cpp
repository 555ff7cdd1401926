#include "xml/XML.h"

#include "foundation/FileStream.h"
#include "foundation/Log.h"
#include "foundation/TextHelpers.h"
#include "xml/ByteScan.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

// One attribute of the tag being read, as views into its text, without the
// enclosing quotes; a value holding '&' goes through DecodeEntities.
struct XMLTagAttribute
{
    XMLTagAttribute(std::string_view attributeName, std::string_view attributeValue, bool entity)
        : name(attributeName), value(attributeValue), hasEntity(entity)
    {
    }

    std::string_view name;
    std::string_view value;
    bool hasEntity;
};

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
std::string_view Unquote(std::string_view text)
{
    if (text.size() >= 2)
    {
        for (char quote : {'"', '\''})
        {
            if (text.front() == quote && text.back() == quote)
                return text.substr(1, text.size() - 2);
        }
    }
    return text;
}

// Whether "!--" occurs anywhere in the text.
bool HasCommentMark(std::string_view text)
{
    const char* const end = text.data() + text.size();
    for (const char* p = ByteScan::Find(text.data(), end, '!'); p != end;
         p = ByteScan::Find(p + 1, end, '!'))
    {
        if (end - p >= 3 && p[1] == '-' && p[2] == '-')
            return true;
    }
    return false;
}

void TrimTrailing(std::string_view& text, char ch)
{
    while (!text.empty() && text.back() == ch)
        text.remove_suffix(1);
}

const char* SkipSpaces(const char* p, const char* end)
{
    while (p < end && *p == ' ')
        ++p;
    return p;
}

std::string_view Between(const char* begin, const char* end)
{
    return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

// One part of a tag from its start: it runs up to a space outside quotes. Its
// first '=' is noted while no quote came before it (a later one may lie
// inside the quotes, where the first '=' after the start is looked for).
struct TagPart
{
    const char* end;
    const char* equals; // null: not seen
    bool quoteOpen;     // the text ends inside quotes
};

TagPart ReadPart(const char* p, const char* end)
{
    const char* equals = nullptr;
    bool quoted = false;
    for (;;)
    {
        p = ByteScan::FindAnyOf<' ', '"', '\'', '='>(p, end);
        if (p == end || *p == ' ')
            return {p, equals, false};
        const char c = *p++;
        if (c == '=')
        {
            if (!quoted && equals == nullptr)
                equals = p - 1;
            continue;
        }
        // Only the same quote character closes; spaces inside belong to the part.
        quoted = true;
        p = ByteScan::Find(p, end, c);
        if (p == end)
            return {p, equals, true};
        ++p;
    }
}

// The parts of a tag's text: the first is the name, every later one an
// attribute, name '=' value, each losing one pair of enclosing quotes.
// Parts are read in order, so the first that fails gives its log line.
bool ReadTag(std::string_view text, std::string_view& name,
             std::vector<XMLTagAttribute>& attributes)
{
    attributes.clear();
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = SkipSpaces(begin, end);
    name = std::string_view();
    if (p == end)
        return true;
    const TagPart first = ReadPart(p, end);
    if (first.quoteOpen)
    {
        LogMessage("Parse error - no closing '\"'");
        return false;
    }
    name = Between(p, first.end);
    for (p = SkipSpaces(first.end, end); p != end; p = SkipSpaces(p, end))
    {
        const TagPart part = ReadPart(p, end);
        if (part.quoteOpen)
        {
            LogMessage("Parse error - no closing '\"'");
            return false;
        }
        // The first '=' after the part's start, wherever it lies: one beyond
        // the part (in a later one) is an error of its own.
        const char* equals = part.equals != nullptr ? part.equals : ByteScan::Find(p, end, '=');
        if (equals == end)
        {
            LogMessage("no param set (kein '=') ");
            return false;
        }
        if (equals >= part.end)
        {
            LogMessage("no param set ('=' zuweit weg)");
            return false;
        }
        const std::string_view value = Unquote(Between(equals + 1, part.end));
        attributes.emplace_back(Unquote(Between(p, equals)), value,
                                ByteScan::Contains(value.data(), value.data() + value.size(), '&'));
        p = part.end;
    }
    return true;
}

// Where a quoted value of an ordinary tag (below) ends, or its first '&'
// (which decides whether it is decoded), or a character that makes the tag
// one for the general way.
[[gnu::always_inline]] inline const char* FindValueEnd(const char* p, const char* end, char quote)
{
    return quote == '"' ? ByteScan::FindAnyOf<'"', '&', '>', '<', '!'>(p, end)
                        : ByteScan::FindAnyOf<'\'', '&', '>', '<', '!'>(p, end);
}

struct OrdinaryTag
{
    std::string_view name;
    bool closing;
    bool selfClosing;
};

// An element tag of the everyday shapes, read straight from the input in one
// pass from just after its '<': <name>, </name>, <name/>, and attributes
// written name="value" or name='value' between single or several spaces.
// Gives the tag's '>'. Every other tag (a declaration, CDATA, an attribute of
// another shape, a '<' or '!' anywhere in it, the input ending in it) gives
// null and is read the general way, so that only the general way need know
// the odd rules.
const char* ReadOrdinaryTag(const char* p, const char* end, OrdinaryTag& tag,
                            std::vector<XMLTagAttribute>& attributes)
{
    attributes.clear();
    tag.closing = p < end && *p == '/';
    if (tag.closing)
        ++p;
    else if (p < end && *p == '?')
        return nullptr;
    const char* nameEnd = ByteScan::FindTagNameEnd(p, end);
    if (nameEnd == p)
        return nullptr;
    tag.name = Between(p, nameEnd);
    for (p = nameEnd;;)
    {
        // After the name and after each value: spaces, then the end or the
        // next attribute.
        if (p == end)
            return nullptr;
        if (*p == '>')
        {
            tag.selfClosing = false;
            return p;
        }
        if (*p == '/')
        {
            if (end - p < 2 || p[1] != '>')
                return nullptr;
            tag.selfClosing = true;
            return p + 1;
        }
        if (*p != ' ')
            return nullptr;
        p = SkipSpaces(p, end);
        if (p == end || *p == '>' || *p == '/')
            continue;
        const char* equals = ByteScan::FindTagNameEnd(p, end);
        if (end - equals < 2 || *equals != '=' || (equals[1] != '"' && equals[1] != '\''))
            return nullptr;
        const char quote = equals[1];
        const char* value = equals + 2;
        const char* close = FindValueEnd(value, end, quote);
        const bool hasEntity = close != end && *close == '&';
        if (hasEntity)
            close = FindValueEnd(close + 1, end, quote);
        if (close == end || *close != quote)
            return nullptr;
        attributes.emplace_back(Between(p, equals), Between(value, close), hasEntity);
        p = close + 1;
    }
}

bool SameName(const std::string& known, std::string_view name)
{
    return known.size() == name.size() &&
           (name.empty() ||
            (known[0] == name[0] && std::memcmp(known.data(), name.data(), name.size()) == 0));
}

std::string AttributeValue(const XMLTagAttribute& attribute)
{
    std::string value(attribute.value);
    return attribute.hasEntity ? DecodeEntities(value) : value;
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
    ClearPending();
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
    const char* const begin = reinterpret_cast<const char*>(bytes);
    const char* const end = begin + count;
    const char* p = begin;
    const char* tagStart = nullptr;
    bool inTag = false;
    bool inCData = false;
    // The tag scan notes a comment mark on its way; inside CDATA it does not
    // look, so the tag's text is searched for one when it ends.
    CommentMark mark = CommentMark::Absent;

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
                OrdinaryTag tag;
                if (const char* close = ReadOrdinaryTag(p + 1, end, tag, m_tagAttributes))
                {
                    m_keepPending = false;
                    TidyPending();
                    if (!AddElementTag(tag.name, tag.closing, tag.selfClosing))
                    {
                        LogMessage("Error parsing tag (%s)", std::string(p + 1, close).c_str());
                        return fail();
                    }
                    if (!m_keepPending)
                        ClearPending();
                    p = close + 1;
                    continue;
                }
                inTag = true;
                tagStart = ++p;
                mark = CommentMark::Absent;
                continue;
            }
            // Text runs up to the next tag in one piece.
            const char* next = ByteScan::Find(p, end, '<');
            AddPending(p, next - p);
            p = next;
            continue;
        }
        if (inCData)
        {
            p = ByteScan::Find(p, end, ']');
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
                mark = CommentMark::Unknown;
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
                       std::string(tagStart, p - tagStart).c_str());
            return fail();
        }
        if (*p == '>')
        {
            // The tag is read where it lies in the input, never copied.
            const std::string_view tag(tagStart, p - tagStart);
            inTag = false;
            ++p;
            if (!ParseTagText(tag, mark))
            {
                LogMessage("Error parsing tag (%s)", std::string(tag).c_str());
                return fail();
            }
            if (!m_keepPending)
                ClearPending();
            continue;
        }
        if (*p == '!')
        {
            if (end - p >= 3 && p[1] == '-' && p[2] == '-' && mark == CommentMark::Absent)
                mark = CommentMark::Present;
            ++p;
            continue;
        }
        // Tag text runs up to the next bracket; a '<' before the '>' is an error.
        p = ByteScan::FindAnyOf<'<', '>', '!'>(p, end);
    }

    // A document cut off inside a tag is damaged, not complete.
    if (inTag)
    {
        LogMessage("Parse Error: Tag not closed %s", std::string(tagStart, end - tagStart).c_str());
        return fail();
    }
    std::string_view rest = Pending();
    TrimTrailing(rest, '\n');
    TrimTrailing(rest, '\r');
    if (m_current != nullptr || !rest.empty() || m_root == nullptr)
        return fail();
    ClearPending();
    m_document.AddChild(m_root);
    m_root = nullptr;
    m_current = nullptr;
    return true;
}

std::string_view XML::Pending() const
{
    return m_pendingInInput ? m_pendingRun : std::string_view(m_pending);
}

void XML::AddPending(const char* text, std::size_t size)
{
    if (Pending().empty())
    {
        m_pending.clear();
        m_pendingRun = std::string_view(text, size);
        m_pendingInInput = true;
        return;
    }
    if (m_pendingInInput)
    {
        m_pending.assign(m_pendingRun);
        m_pendingInInput = false;
    }
    m_pending.append(text, size);
}

void XML::ClearPending()
{
    m_pending.clear();
    m_pendingInInput = false;
}

void XML::TidyPending()
{
    const std::string_view text = Pending();
    const char* first = text.data();
    const char* last = first + text.size();
    while (first < last && *first == ' ')
        ++first;
    // Indents are runs of spaces: four at a time, then one.
    while (last - first >= 4 && std::memcmp(last - 4, "    ", 4) == 0)
        last -= 4;
    while (last > first && last[-1] == ' ')
        --last;
    while (last > first && last[-1] == '\n')
        --last;
    while (last > first && last[-1] == '\r')
        --last;
    if (m_pendingInInput)
    {
        m_pendingRun = Between(first, last);
        return;
    }
    m_pending.erase(static_cast<std::size_t>(last - text.data()));
    m_pending.erase(0, static_cast<std::size_t>(first - text.data()));
}

bool XML::ParseTag(const std::string& tagText)
{
    return ParseTagText(tagText, CommentMark::Unknown);
}

bool XML::ParseTagText(std::string_view text, CommentMark mark)
{
    m_keepPending = false;
    if (text.empty())
    {
        LogMessage("XML::ParseTag empty tag");
        return false;
    }
    if (mark == CommentMark::Unknown)
        mark = HasCommentMark(text) ? CommentMark::Present : CommentMark::Absent;
    if (mark == CommentMark::Present)
        return true;
    TidyPending();

    // The tag is worked on as the range [first, last) of its text: huge tags
    // are not copied for trimming a bracket character.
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

    if (last - first >= CDataOpenLength && text[first] == '!' &&
        text.compare(first, CDataOpenLength, CDataOpen) == 0)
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
            std::string(text.substr(first + CDataOpenLength, last - first - CDataOpenLength - 2)));
        return true;
    }

    std::string_view name;
    if (!ReadTag(text.substr(first, last - first), name, m_tagAttributes))
        return false;
    if (declaration)
    {
        m_declaration.ClearOwnData();
        m_declaration.m_name.assign(name);
        SetTagAttributes(m_declaration);
        return true;
    }
    return AddElementTag(name, closing, selfClosing);
}

bool XML::AddElementTag(std::string_view name, bool closing, bool selfClosing)
{
    // A tag may carry both marks ("</x/>"): it then joins the tree as a
    // self-closing one (the root, when nothing is open). Only a tag that is
    // just closing closes.
    if (closing && !selfClosing)
        return Close(name);

    auto* element = new XMLElement(XMLElement::ParsedName{name});
    SetTagAttributes(*element);
    if (m_current == nullptr)
    {
        // A later top-level element replaces an earlier root.
        delete m_root;
        m_root = element;
        if (!selfClosing)
            m_current = m_root;
    }
    else if (selfClosing)
    {
        m_current->AddChild(element);
        m_keepPending = true;
    }
    else
    {
        m_current->AppendDecodedText(Pending());
        ClearPending();
        m_current->AddChild(element);
        m_current = element;
    }

    if (!closing && name == "xs:include")
    {
        const std::string location = element->GetAttribute("schemaLocation");
        if (!location.empty() && !Include(location))
        {
            LogMessage("xs::include (%s) failed", location.c_str());
            return false;
        }
    }
    return true;
}

bool XML::Close(std::string_view name)
{
    // With nothing open a closing tag can match nothing.
    if (m_current == nullptr || m_current->m_name != name)
    {
        const std::string openName = m_current != nullptr ? m_current->m_name : std::string();
        LogMessage("mismatching closed tag! (%s != %s)", openName.c_str(),
                   std::string(name).c_str());
        return false;
    }
    const std::string_view pending = Pending();
    if (!m_current->IsCDATA() && pending.find_first_not_of(' ') != std::string_view::npos)
        m_current->AppendDecodedText(pending);
    ClearPending();
    m_current = m_current->GetParent();
    return true;
}

void XML::SetTagAttributes(XMLElement& element) const
{
    // Lists longer than a few get a name index, which SetAttribute keeps.
    if (m_tagAttributes.size() > XMLElement::IndexThreshold)
    {
        element.m_attributes.reserve(m_tagAttributes.size());
        for (const XMLTagAttribute& attribute : m_tagAttributes)
            element.SetAttribute(std::string(attribute.name), AttributeValue(attribute));
        return;
    }
    std::vector<XMLElement::Attribute>& list = element.m_attributes;
    list.reserve(m_tagAttributes.size());
    // One bit per name seen, chosen by its length and its ends: a name whose
    // bit is still clear cannot be a repeat, so the list is searched rarely.
    std::uint64_t seen = 0;
    for (const XMLTagAttribute& attribute : m_tagAttributes)
    {
        const std::string_view name = attribute.name;
        const std::uint64_t bit =
            name.empty() ? 1
                         : std::uint64_t(1) << ((name.size() + name.front() + name.back()) & 63);
        XMLElement::Attribute* known = nullptr;
        if ((seen & bit) != 0)
        {
            // A repeated name keeps its first place and takes the last value.
            for (XMLElement::Attribute& have : list)
            {
                if (SameName(have.first, name))
                {
                    known = &have;
                    break;
                }
            }
        }
        seen |= bit;
        if (known != nullptr)
            known->second = AttributeValue(attribute);
        else if (attribute.hasEntity)
            list.emplace_back(std::string(attribute.name), AttributeValue(attribute));
        else
            list.emplace_back(
                std::piecewise_construct,
                std::forward_as_tuple(attribute.name.data(), attribute.name.size()),
                std::forward_as_tuple(attribute.value.data(), attribute.value.size()));
    }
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
