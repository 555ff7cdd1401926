#include "xml/XML.h"

#include "foundation/FileStream.h"
#include "foundation/Log.h"
#include "foundation/TextHelpers.h"
#include "xml/ByteScan.h"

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
        p = ByteScan::FindAnyOf(p, end, '<', '>', '!');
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
    std::string_view text = Pending();
    const std::size_t lead = std::min(text.find_first_not_of(' '), text.size());
    text.remove_prefix(lead);
    TrimTrailing(text, ' ');
    TrimTrailing(text, '\n');
    TrimTrailing(text, '\r');
    if (m_pendingInInput)
    {
        m_pendingRun = text;
        return;
    }
    m_pending.erase(lead + text.size());
    m_pending.erase(0, lead);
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
            std::string(text.substr(first + CDataOpenLength, last - first - CDataOpenLength - 2)));
        return true;
    }

    // Only an element that joins the tree needs a node of its own; a closing
    // tag or the declaration is read into one kept for that.
    std::unique_ptr<XMLElement> element;
    if (!declaration && !closes)
        element = std::make_unique<XMLElement>();
    else
        m_scratch.ClearOwnData();
    XMLElement& read = element ? *element : m_scratch;
    if (!BuildElement(text.substr(first, last - first), read))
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
        const std::string_view pending = Pending();
        if (!m_current->IsCDATA() && pending.find_first_not_of(' ') != std::string_view::npos)
            m_current->AppendDecodedText(pending);
        ClearPending();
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
        m_current->AppendDecodedText(Pending());
        ClearPending();
        m_current->AddChild(element.release());
        m_current = added;
    }

    if (!closing && std::string_view(added->GetName()) == "xs:include")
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

bool XML::BuildElement(std::string_view text, XMLElement& element)
{
    // Parts are separated by runs of spaces outside quotes; the first part is
    // the name, every later one an attribute. The parts are found first, so
    // that the attribute list is sized once; a quote left open fails only
    // after the parts before it, as reading them in turn would.
    m_parts.clear();
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;
    bool quoteOpen = false;
    while (!quoteOpen)
    {
        while (p < end && *p == ' ')
            ++p;
        if (p == end)
            break;
        TagPart part{static_cast<std::size_t>(p - begin), 0, std::string_view::npos};
        // The '=' is noted on the way while no quote came before it; else
        // AddAttribute looks for it.
        bool quoted = false;
        for (;;)
        {
            // A part runs up to a space between parts, a quote or an '='. Names
            // are short: a plain loop reads them faster than a block search.
            while (p < end && *p != ' ' && *p != '"' && *p != '\'' && *p != '=')
                ++p;
            if (p == end || *p == ' ')
                break;
            const char c = *p++;
            if (c == '=')
            {
                if (!quoted && part.equals == std::string_view::npos)
                    part.equals = p - 1 - begin;
                continue;
            }
            // Only the same quote character closes; spaces inside belong to the part.
            quoted = true;
            p = ByteScan::Find(p, end, c);
            if (p == end)
            {
                quoteOpen = true;
                break;
            }
            ++p;
        }
        part.end = p - begin;
        if (!quoteOpen)
            m_parts.push_back(part);
    }

    if (!m_parts.empty())
    {
        element.m_name.assign(begin + m_parts[0].start, m_parts[0].end - m_parts[0].start);
        element.m_attributes.reserve(m_parts.size() - 1);
    }
    for (std::size_t i = 1; i < m_parts.size(); ++i)
    {
        if (!AddAttribute(text, m_parts[i], element))
            return false;
    }
    if (quoteOpen)
    {
        LogMessage("Parse error - no closing '\"'");
        return false;
    }
    return true;
}

bool XML::AddAttribute(std::string_view text, const TagPart& part, XMLElement& element)
{
    // The first '=' after the part's start, wherever it lies: one beyond the
    // part (in a later one) is an error of its own.
    std::size_t equals = part.equals;
    if (equals == std::string_view::npos)
    {
        const char* found =
            ByteScan::Find(text.data() + part.start, text.data() + text.size(), '=');
        if (found == text.data() + text.size())
        {
            LogMessage("no param set (kein '=') ");
            return false;
        }
        equals = found - text.data();
    }
    if (equals >= part.end)
    {
        LogMessage("no param set ('=' zuweit weg)");
        return false;
    }
    element.AddParsedAttribute(Unquote(text.substr(part.start, equals - part.start)),
                               Unquote(text.substr(equals + 1, part.end - equals - 1)));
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
