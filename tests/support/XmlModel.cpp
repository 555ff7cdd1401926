/*
 * Parses XML text into a tree of XmlModelElement and collects the lines logged on the way, keeping
 * to one parser's particular rules rather than to the XML standard. Scan splits the bytes into
 * tags and the text between them, which gathers in m_pending; ParseTag then hands that text to the
 * open element and moves m_current down or up the tree. The first failure logs its reason and ends
 * the parse, and the root is handed over only when every element is closed. ModelDump writes a
 * tree as one line for comparing.
 */
#include "tests/support/XmlModel.h"

#include "foundation/TextHelpers.h"

#include <cstddef>

namespace
{
// The logger's buffer: longer lines are cut there.
constexpr std::size_t LogLineLimit = 4999;

// What printf's %s makes of a string: it ends at the first NUL.
std::string AsPrinted(const std::string& text)
{
    return text.substr(0, text.find('\0'));
}

// Takes off one pair of equal quotes; a lone quote or an unequal pair stays.
std::string Unquote(const std::string& text)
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

std::string DecodeText(const std::string& text)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size())
    {
        if (text[i] != '&')
        {
            out += text[i++];
            continue;
        }
        const std::size_t semicolon = text.find(';', i);
        // An '&' with no ';' anywhere after it drops the rest of the text: "a & b" becomes "a ".
        if (semicolon == std::string::npos)
            break;
        out += DecodeEntities(text.substr(i, semicolon - i + 1));
        i = semicolon + 1;
    }
    return out;
}

// The order matters: trailing spaces go first, then line feeds, then carriage returns, each kind
// once. The indentation "\r\n  " vanishes whole, but "x \n" keeps its space and "\r\n\r\n" leaves
// "\r\n". Line breaks at the front are not touched.
void Tidy(std::string& text)
{
    while (!text.empty() && text.front() == ' ')
        text.erase(0, 1);
    for (char ch : {' ', '\n', '\r'})
    {
        while (!text.empty() && text.back() == ch)
            text.pop_back();
    }
}

// A repeated name keeps its first place and takes the last value.
void SetAttribute(XmlModelElement& element, const std::string& name, const std::string& value)
{
    for (auto& attribute : element.attributes)
    {
        if (attribute.first == name)
        {
            attribute.second = value;
            return;
        }
    }
    element.attributes.emplace_back(name, value);
}

// Serves one parse, since Run moves the result out. m_root owns the tree; m_current and the parent
// links are plain pointers into it, which stay valid because each element is held by its own
// unique_ptr.
class Model
{
public:
    XmlModelResult Run(const std::string& bytes)
    {
        if (!Scan(bytes))
            return std::move(m_result);
        std::string rest = m_pending;
        // Line feeds go first, then carriage returns, so one "\r\n" after the last tag is
        // accepted; a second one, or a space, keeps the document from loading.
        while (!rest.empty() && rest.back() == '\n')
            rest.pop_back();
        while (!rest.empty() && rest.back() == '\r')
            rest.pop_back();
        if (m_current == nullptr && rest.empty() && m_root != nullptr)
        {
            m_result.loaded = true;
            m_result.root = std::move(m_root);
        }
        return std::move(m_result);
    }

private:
    void Log(const std::string& line) { m_result.lines.push_back(line.substr(0, LogLineLimit)); }

    bool Scan(const std::string& bytes)
    {
        const std::size_t n = bytes.size();
        std::string tag;
        std::size_t tagStart = 0;
        bool inTag = false;
        bool inCData = false;
        std::size_t i = 0;
        while (i < n)
        {
            const char c = bytes[i];
            if (!inTag)
            {
                if (c == '<')
                {
                    inTag = true;
                    tagStart = i + 1;
                    tag.clear();
                }
                else
                {
                    m_pending += c;
                }
                ++i;
                continue;
            }
            if (inCData)
            {
                // Only the first bracket is taken here; the rest up to '>' is read as ordinary tag
                // text, so ParseTag sees whether "]]" really stood at the end.
                if (c == ']' && i + 1 < n && bytes[i + 1] == ']')
                    inCData = false;
                tag += c;
                ++i;
                continue;
            }
            if (c == '!' && i == tagStart)
            {
                if (n - i >= 8 && bytes.compare(i + 1, 7, "[CDATA[") == 0)
                {
                    inCData = true;
                    tag += "![CDATA[";
                    i += 8;
                    continue;
                }
                // Skips comments and DOCTYPE alike, without calling ParseTag, so the text before
                // them stays pending. A '>' counts only outside square brackets, which carries the
                // skip over the declarations inside a DOCTYPE. A comment ends at its first such
                // '>', and what follows it is text. Reaching the end of the input here is no
                // error.
                long depth = 0;
                for (++i; i < n; ++i)
                {
                    if (bytes[i] == '[')
                        ++depth;
                    else if (bytes[i] == ']')
                        --depth;
                    else if (bytes[i] == '>' && depth == 0)
                        break;
                }
                inTag = false;
                if (i < n)
                    ++i;
                continue;
            }
            if (c == '<')
            {
                Log("Parse Error: Tag not closed " + AsPrinted(tag));
                return false;
            }
            // Quotes are not looked at: in <a b="x>y"> the tag ends after x, and BuildElement then
            // reports the open quote.
            if (c == '>')
            {
                inTag = false;
                ++i;
                if (!ParseTag(tag))
                {
                    Log("Error parsing tag (" + AsPrinted(tag) + ")");
                    return false;
                }
                if (!m_keepPending)
                    m_pending.clear();
                continue;
            }
            tag += c;
            ++i;
        }
        if (inTag)
        {
            Log("Parse Error: Tag not closed " + AsPrinted(tag));
            return false;
        }
        return true;
    }

    bool ParseTag(const std::string& text)
    {
        m_keepPending = false;
        if (text.empty())
        {
            Log("XML::ParseTag empty tag");
            return false;
        }
        // Comments that begin with "<!--" were skipped by Scan; this catches "!--" further inside
        // a tag. It comes before the CDATA branch, so a CDATA section containing "!--" adds
        // nothing.
        if (text.size() > 2 && text.find("!--") != std::string::npos)
            return true;
        Tidy(m_pending);

        std::string t = text;
        const bool declaration = t[0] == '?';
        if (declaration)
        {
            // Drops the first and last characters without asking whether the last is '?'.
            t = t.size() > 2 ? t.substr(1, t.size() - 2) : std::string();
            if (t.compare(0, 3, "xml") != 0)
            {
                Log("XML::ParseTag no xml signature");
                return false;
            }
        }
        const bool closing = !t.empty() && t.front() == '/';
        if (closing)
            t.erase(0, 1);
        const bool selfClosing = !t.empty() && t.back() == '/';
        if (selfClosing)
            t.pop_back();

        if (t.compare(0, 8, "![CDATA[") == 0)
        {
            // Ten is the length of the opening "![CDATA[" and the closing "]]" with nothing
            // between.
            if (t.size() < 10 || t.compare(t.size() - 2, 2, "]]") != 0)
            {
                Log("XML::ParseTag CDATA not closed correctly");
                return false;
            }
            if (m_current == nullptr)
            {
                Log("XML::ParseTag CDATA without enclosing element");
                return false;
            }
            // Replaces the text gathered so far. While `cdata` is set, Close ignores the text that
            // follows; an opening child clears it, and text is appended again.
            m_current->text = t.substr(8, t.size() - 10);
            m_current->cdata = true;
            return true;
        }

        auto element = std::make_unique<XmlModelElement>();
        if (!BuildElement(t, *element))
            return false;
        if (declaration)
        {
            m_result.declaration.name = element->name;
            m_result.declaration.attributes = element->attributes;
            return true;
        }
        if (closing && !selfClosing)
            return Close(element->name);

        // Taken before the move, which leaves `element` null.
        XmlModelElement* added = element.get();
        if (m_current == nullptr)
        {
            // A further top-level element replaces the earlier root: <a></a><b></b> gives b.
            m_root = std::move(element);
            if (!selfClosing)
                m_current = added;
            return true;
        }
        if (!selfClosing)
        {
            m_current->text += DecodeText(m_pending);
            m_current->cdata = false;
            m_pending.clear();
        }
        added->parent = m_current;
        m_current->children.push_back(std::move(element));
        // Text before a self-closing child is kept and joined with what follows: in <p>a<b/>c</p>
        // the text of p becomes "ac".
        if (selfClosing)
            m_keepPending = true;
        else
            m_current = added;
        return true;
    }

    bool Close(const std::string& name)
    {
        const std::string open = m_current != nullptr ? m_current->name : std::string();
        if (m_current == nullptr || open != name)
        {
            Log("mismatching closed tag! (" + AsPrinted(open) + " != " + AsPrinted(name) + ")");
            return false;
        }
        if (!m_current->cdata && m_pending.find_first_not_of(' ') != std::string::npos)
            m_current->text += DecodeText(m_pending);
        m_pending.clear();
        m_current = m_current->parent;
        return true;
    }

    bool BuildElement(const std::string& text, XmlModelElement& element)
    {
        // Parts: runs of spaces outside quotes separate them.
        std::vector<std::pair<std::size_t, std::size_t>> parts;
        bool quoteOpen = false;
        std::size_t i = 0;
        for (;;)
        {
            while (i < text.size() && text[i] == ' ')
                ++i;
            if (i == text.size())
                break;
            // Only a space outside quotes ends a part: a b="x y" gives two parts, while a line
            // break or tab stays inside its part.
            const std::size_t start = i;
            char quote = 0;
            for (; i < text.size(); ++i)
            {
                const char c = text[i];
                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == ' ')
                {
                    break;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
            }
            if (quote != 0)
            {
                // The unfinished part is left out, but the attributes before it are still checked,
                // so a fault in one of them is logged instead of the open quote.
                quoteOpen = true;
                break;
            }
            parts.emplace_back(start, i);
        }

        if (!parts.empty())
            element.name = text.substr(parts[0].first, parts[0].second - parts[0].first);
        for (std::size_t k = 1; k < parts.size(); ++k)
        {
            const auto [start, end] = parts[k];
            // Searches to the end of the tag, not of the part, which tells the two messages apart:
            // "a b" has no '=' at all, while in a b c="1" the one found for b lies beyond its
            // part.
            const std::size_t equals = text.find('=', start);
            if (equals == std::string::npos)
            {
                Log("no param set (kein '=') ");
                return false;
            }
            if (equals >= end)
            {
                Log("no param set ('=' zuweit weg)");
                return false;
            }
            // The value loses its quotes before decoding, so a quote that decoding yields stays
            // part of it.
            SetAttribute(element, Unquote(text.substr(start, equals - start)),
                         DecodeEntities(Unquote(text.substr(equals + 1, end - equals - 1))));
        }
        if (quoteOpen)
        {
            Log("Parse error - no closing '\"'");
            return false;
        }
        return true;
    }

    XmlModelResult m_result;
    std::unique_ptr<XmlModelElement> m_root;
    XmlModelElement* m_current = nullptr;
    std::string m_pending;
    bool m_keepPending = false;
};
} // namespace

XmlModelResult ModelParse(const std::string& bytes)
{
    return Model().Run(bytes);
}

XmlModelResult ModelLoad(const std::string& file)
{
    if (file.size() < 2 || file[0] != '\xFF' || file[1] != '\xFE')
        return ModelParse(file);
    std::string narrow;
    // Keeps the first byte of each pair and drops the second: FF FE 3C 00 61 00 becomes "<a". An
    // odd last byte is ignored.
    for (std::size_t i = 2; i + 1 < file.size(); i += 2)
        narrow += file[i];
    return ModelParse(narrow);
}

// An element a with attribute b of 1, text x and empty children c and d gives a(b=1)'x'{c d}. The
// last separator is overwritten by the closing bracket, and '!' marks CDATA even when its text is
// empty.
std::string ModelDump(const XmlModelElement& element)
{
    std::string out = element.name;
    if (!element.attributes.empty())
    {
        out += '(';
        for (const auto& [name, value] : element.attributes)
            out += name + "=" + value + ",";
        out.back() = ')';
    }
    if (element.cdata)
        out += '!';
    if (element.cdata || !element.text.empty())
        out += "'" + element.text + "'";
    if (!element.children.empty())
    {
        out += '{';
        for (const auto& child : element.children)
            out += ModelDump(*child) + " ";
        out.back() = '}';
    }
    return out;
}
