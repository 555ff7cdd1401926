#pragma once
/// \file
/// The engine's XML reader: a small tag scanner that builds a tree of
/// XMLElement nodes from 8-bit text or UTF-16LE with a byte-order mark. It reads
/// elements, quoted attributes, text, CDATA, the <?xml?> declaration, and skips
/// comments and other <!...> declarations. An "xs:include" element merges the
/// top-level elements of another file, each file once per process.
/// Failures are logged and give false; the document is then left without root.

#include "xml/XMLElement.h"

#include "platform/Export.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CStream;
/// The reader's view of one attribute of a tag (XML.cpp).
struct XMLTagAttribute;

class KORVEX_API XML
{
public:
    XML();
    ~XML();
    XML(const XML&) = delete;
    XML& operator=(const XML&) = delete;

    /// A missing or unreadable file gives false without a log line.
    bool LoadFile(const char* path);
    /// Starts from an empty document, reads the whole stream and closes it.
    bool LoadFromStream(CStream& stream);
    /// Scans the bytes; on success the root element joins the document node.
    bool Parse(const unsigned char* bytes, unsigned count);
    /// One tag without its angle brackets, against the parse in progress.
    bool ParseTag(const std::string& tagText);

    /// Destroys all top-level elements and empties the declaration node.
    void Clear();

    /// First element of that exact name in document order, or null.
    XMLElement* FindElement(const std::string& name);
    const XMLElement* FindElement(const std::string& name) const;

    /// Its children are the top-level elements: those merged by includes,
    /// then the root.
    XMLElement& GetDocumentNode() { return m_document; }
    const XMLElement& GetDocumentNode() const { return m_document; }
    /// The document node's children in order. They report no parent, so
    /// NextSibling does not lead from one to the next.
    std::vector<XMLElement*> GetTopLevelElements() const;
    /// Name ("xml") and attributes of the last <?xml ...?> read.
    const XMLElement& GetDeclarationNode() const { return m_declaration; }

private:
    /// Whether a tag holds a comment mark ("!--"), which makes the reader skip it.
    enum class CommentMark
    {
        Absent,
        Present,
        Unknown // not looked for yet
    };
    bool ParseTagText(std::string_view text, CommentMark mark);
    /// The text read since the last tag: a run of the input while it is one
    /// piece, copied only when a second piece joins it.
    std::string_view Pending() const;
    void AddPending(const char* text, std::size_t size);
    void ClearPending();
    void TidyPending();
    /// An element tag whose attributes were just read: opens, closes or adds
    /// an element.
    bool AddElementTag(std::string_view name, bool closing, bool selfClosing);
    /// The element's attributes from those of the tag just read.
    void SetTagAttributes(XMLElement& element) const;
    bool Close(std::string_view name);
    bool Include(const std::string& path);
    void DiscardParse();

    XMLElement m_document;
    XMLElement m_declaration;
    /// Both null outside a parse; the root is owned here until the parse
    /// succeeds and hands it to the document node.
    XMLElement* m_current = nullptr;
    XMLElement* m_root = nullptr;
    std::string m_pending;
    std::string_view m_pendingRun;
    bool m_pendingInInput = false; // the pending text is m_pendingRun, not m_pending
    /// The attributes of the tag being read; kept for its room.
    std::vector<XMLTagAttribute> m_tagAttributes;
    /// Set by a self-closing child tag: the text around it belongs to the
    /// enclosing element, so the scanner must not drop it.
    bool m_keepPending = false;
};
