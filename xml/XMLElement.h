#pragma once
/// \file
/// One node of a parsed XML document: name, text, attributes in order of first
/// appearance, and owned children. Walking, searching, cloning and destroying
/// never recurse, so documents nested arbitrarily deep are safe.

#include "platform/Export.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class KORVEX_API XMLElement
{
public:
    using Attribute = std::pair<std::string, std::string>;

    XMLElement() = default;
    explicit XMLElement(const std::string& name) : m_name(name) {}
    /// Destroys every descendant; an element that still sits in a parent's
    /// list leaves that list first.
    virtual ~XMLElement();
    XMLElement(const XMLElement&) = delete;
    XMLElement& operator=(const XMLElement&) = delete;

    /// Elements come from a process-wide pool of blocks of their size (see
    /// XMLElement.cpp), so that a document of thousands costs no thousands of
    /// heap calls; they may still move between documents and outlive them.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size);

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

    /// Null for top-level elements of a document.
    XMLElement* GetParent();
    const XMLElement* GetParent() const;

    /// A missing attribute and an empty one both give an empty string.
    std::string GetAttribute(const std::string& name) const;
    /// Replaces the value of an attribute of that name, else appends the pair.
    void SetAttribute(std::string name, std::string value);
    const std::vector<Attribute>& GetAttributes() const { return m_attributes; }

    const std::string& GetText() const { return m_text; }
    /// Replaces the text and clears the CDATA mark; with decode, entities are
    /// resolved as in element text (see DecodeText).
    void SetText(const std::string& text, bool decode);
    /// Replaces the text and sets the CDATA mark.
    void SetCDATA(const std::string& text);
    bool IsCDATA() const { return m_cdata; }

    /// Takes ownership and appends; a child that sits under another element is
    /// moved from there. Null and the element itself are ignored.
    void AddChild(XMLElement* child);
    std::size_t ChildCount() const { return m_childCount; }

    XMLElement* FirstChild();
    const XMLElement* FirstChild() const;
    /// Null for the last child and for elements without a parent.
    XMLElement* NextSibling();
    const XMLElement* NextSibling() const;
    /// The pre-order successor: first child, else next sibling, else the next
    /// sibling of the nearest ancestor that has one.
    XMLElement* NextInDocument();
    const XMLElement* NextInDocument() const;

    /// This element or the first of its descendants in pre-order with exactly
    /// that name, or null.
    XMLElement* Find(const std::string& name);
    const XMLElement* Find(const std::string& name) const;

    /// A new parentless element with the same name, text, CDATA mark and
    /// attributes; with deep, copies of all descendants too. The caller owns it.
    XMLElement* Clone(bool deep) const;
    /// Takes over name, text, CDATA mark and attributes; children stay.
    void CopyFrom(const XMLElement& other);

    /// Element text decoding: "&...;" pieces go through DecodeEntities, so
    /// unknown entities stay as written; a '&' that never reaches a ';' drops
    /// the rest of the text.
    static std::string DecodeText(const std::string& text);

private:
    friend class XML;

    /// Attribute lists longer than this get a name index, so that tags with
    /// very many attributes stay linear to build.
    static constexpr std::size_t IndexThreshold = 8;

    /// The reader's elements: the name is built once, from the tag's text.
    struct ParsedName
    {
        std::string_view text;
    };
    explicit XMLElement(ParsedName name) : m_name(name.text) {}

    std::size_t FindAttribute(const std::string& name) const;
    void Unlink();
    /// Decodes as DecodeText into the end of the text; clears the CDATA mark.
    void AppendDecodedText(std::string_view text);
    static void DecodeTextInto(std::string& out, std::string_view text);
    void CopyOwnData(const XMLElement& other);
    /// Name, text, CDATA mark and attributes emptied; the room is kept.
    void ClearOwnData();
    /// Pre-order successor that never leaves the subtree below top.
    const XMLElement* NextWithin(const XMLElement* top) const;

    std::string m_name;
    std::string m_text;
    bool m_cdata = false;
    /// The document node's children are the top-level elements; they report
    /// no parent.
    bool m_isDocument = false;

    XMLElement* m_owner = nullptr; // the element whose child list holds this one
    XMLElement* m_firstChild = nullptr;
    XMLElement* m_lastChild = nullptr;
    XMLElement* m_prev = nullptr;
    XMLElement* m_next = nullptr;
    std::size_t m_childCount = 0;

    std::vector<Attribute> m_attributes;
    std::unique_ptr<std::unordered_map<std::string, std::size_t>> m_attributeIndex;
};
