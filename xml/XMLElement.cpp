#include "xml/XMLElement.h"

#include "foundation/TextHelpers.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Blocks of one element each, carved from slabs that are never given back:
// a parse takes thousands and the document's end returns them all, so the
// next document finds them on the free list. The pool lives to the end of the
// process, as elements may (an element can outlive every document).
class ElementPool
{
public:
    void* Take()
    {
        Lock lock(m_busy);
        // Grow runs with the flag already held, so it must not construct a Lock itself: the flag
        // is not recursive and the thread would spin forever.
        if (m_free == nullptr)
            Grow();
        Block* block = m_free;
        m_free = block->next;
        return block;
    }

    // The element must already be destroyed, since the free-list link overwrites its first bytes.
    void Give(void* memory)
    {
        Lock lock(m_busy);
        auto* block = static_cast<Block*>(memory);
        block->next = m_free;
        m_free = block;
    }

private:
    // The pool is held for a few instructions at a time: a flag that is
    // spun on costs less than a mutex, and readers on other threads are rare.
    class Lock
    {
    public:
        explicit Lock(std::atomic_flag& busy) : m_flag(busy)
        {
            // Acquire here pairs with the release in the destructor, so a thread that gets the
            // flag sees the free list as the previous holder left it.
            while (m_flag.test_and_set(std::memory_order_acquire))
            {
            }
        }
        ~Lock() { m_flag.clear(std::memory_order_release); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        std::atomic_flag& m_flag;
    };

    // A free block holds the link in the same bytes that later hold the element, so the list needs
    // no memory of its own. The union also gives the block the size and alignment an XMLElement
    // requires.
    union Block
    {
        Block* next;
        alignas(XMLElement) unsigned char element[sizeof(XMLElement)];
    };
    static constexpr std::size_t BlocksPerSlab = 256;

    void Grow()
    {
        // Not cleared: every block is written before it is used.
        m_slabs.push_back(std::unique_ptr<Block[]>(new Block[BlocksPerSlab]));
        Block* slab = m_slabs.back().get();
        for (std::size_t i = 0; i < BlocksPerSlab; ++i)
        {
            slab[i].next = m_free;
            m_free = &slab[i];
        }
    }

    std::atomic_flag m_busy = ATOMIC_FLAG_INIT;
    Block* m_free = nullptr;
    std::vector<std::unique_ptr<Block[]>> m_slabs;
};

ElementPool& Pool()
{
    // Never destroyed: elements held by process-wide objects may go after it would.
    static ElementPool* pool = new ElementPool;
    return *pool;
}
} // namespace

void* XMLElement::operator new(std::size_t size)
{
    // A derived class that is larger would not fit a block, so it goes to the global heap. The
    // delete below makes the same size test, and the two must stay matched.
    return size == sizeof(XMLElement) ? Pool().Take() : ::operator new(size);
}

void XMLElement::operator delete(void* block, std::size_t size)
{
    if (size == sizeof(XMLElement))
        Pool().Give(block);
    else
        ::operator delete(block);
}

XMLElement::~XMLElement()
{
    // The owner's list must drop this node while its sibling links are still intact.
    Unlink();
    // Descendants are destroyed from a work list instead of by recursion: each
    // node's children join the list before the node goes, so every delete
    // below meets a childless element.
    XMLElement* work = m_firstChild;
    m_firstChild = m_lastChild = nullptr;
    m_childCount = 0;
    while (work != nullptr)
    {
        XMLElement* node = work;
        work = node->m_next;
        if (node->m_firstChild != nullptr)
        {
            // Puts the node's children in front of the remaining work by joining two lists. With
            // work a, d and a holding b, c, taking a links c to d, and the list becomes b, c, d.
            node->m_lastChild->m_next = work;
            work = node->m_firstChild;
            node->m_firstChild = node->m_lastChild = nullptr;
        }
        // With no owner, the nested destructor's Unlink returns at once instead of editing a list
        // that is being taken apart.
        node->m_owner = node->m_prev = node->m_next = nullptr;
        delete node;
    }
}

XMLElement* XMLElement::GetParent()
{
    return const_cast<XMLElement*>(static_cast<const XMLElement*>(this)->GetParent());
}

const XMLElement* XMLElement::GetParent() const
{
    return (m_owner != nullptr && !m_owner->m_isDocument) ? m_owner : nullptr;
}

std::size_t XMLElement::FindAttribute(const std::string& name) const
{
    // Both branches report a missing name as the list's size, which callers test with i < size.
    if (m_attributeIndex)
    {
        auto found = m_attributeIndex->find(name);
        return found == m_attributeIndex->end() ? m_attributes.size() : found->second;
    }
    std::size_t i = 0;
    while (i < m_attributes.size() && m_attributes[i].first != name)
        ++i;
    return i;
}

std::string XMLElement::GetAttribute(const std::string& name) const
{
    std::size_t i = FindAttribute(name);
    return i < m_attributes.size() ? m_attributes[i].second : std::string();
}

void XMLElement::SetAttribute(std::string name, std::string value)
{
    std::size_t i = FindAttribute(name);
    if (i < m_attributes.size())
    {
        m_attributes[i].second = std::move(value);
        return;
    }
    m_attributes.emplace_back(std::move(name), std::move(value));
    if (m_attributeIndex)
    {
        // The name was moved into the vector, so the key is read back from there; i is the old
        // size and thus the new pair's position.
        m_attributeIndex->emplace(m_attributes.back().first, i);
    }
    else if (m_attributes.size() > IndexThreshold)
    {
        // Reached when the ninth attribute arrives: all nine are indexed here, and later ones are
        // added singly above.
        m_attributeIndex = std::make_unique<std::unordered_map<std::string, std::size_t>>();
        for (std::size_t k = 0; k < m_attributes.size(); ++k)
            m_attributeIndex->emplace(m_attributes[k].first, k);
    }
}

void XMLElement::SetText(const std::string& text, bool decode)
{
    m_text = decode ? DecodeText(text) : text;
    m_cdata = false;
}

void XMLElement::SetCDATA(const std::string& text)
{
    m_text = text;
    m_cdata = true;
}

void XMLElement::AppendDecodedText(std::string_view text)
{
    // The view must not point into m_text, which may reallocate while it grows.
    DecodeTextInto(m_text, text);
    m_cdata = false;
}

void XMLElement::Unlink()
{
    if (m_owner == nullptr)
        return;
    (m_prev != nullptr ? m_prev->m_next : m_owner->m_firstChild) = m_next;
    (m_next != nullptr ? m_next->m_prev : m_owner->m_lastChild) = m_prev;
    --m_owner->m_childCount;
    m_owner = m_prev = m_next = nullptr;
}

void XMLElement::AddChild(XMLElement* child)
{
    if (child == nullptr || child == this)
        return;
    // Must come before m_lastChild is read: if the child is already last here, it would otherwise
    // become its own predecessor. Adding a present child again moves it to the end and leaves the
    // count unchanged.
    child->Unlink();
    child->m_owner = this;
    child->m_prev = m_lastChild;
    (m_lastChild != nullptr ? m_lastChild->m_next : m_firstChild) = child;
    m_lastChild = child;
    ++m_childCount;
}

XMLElement* XMLElement::FirstChild()
{
    return m_firstChild;
}

const XMLElement* XMLElement::FirstChild() const
{
    return m_firstChild;
}

XMLElement* XMLElement::NextSibling()
{
    return const_cast<XMLElement*>(static_cast<const XMLElement*>(this)->NextSibling());
}

const XMLElement* XMLElement::NextSibling() const
{
    // Top-level elements do have m_next set, but GetParent hides the document node, so a walk by
    // NextInDocument ends with the top-level element it started in.
    return GetParent() != nullptr ? m_next : nullptr;
}

XMLElement* XMLElement::NextInDocument()
{
    return const_cast<XMLElement*>(static_cast<const XMLElement*>(this)->NextInDocument());
}

const XMLElement* XMLElement::NextInDocument() const
{
    if (m_firstChild != nullptr)
        return m_firstChild;
    for (const XMLElement* node = this; node != nullptr; node = node->GetParent())
    {
        if (const XMLElement* next = node->NextSibling())
            return next;
    }
    return nullptr;
}

const XMLElement* XMLElement::NextWithin(const XMLElement* top) const
{
    if (m_firstChild != nullptr)
        return m_firstChild;
    // Uses the raw links, so it also crosses top-level elements when top is the document node.
    // This element must be top or lie below it, or the climb runs past the last owner. The stop at
    // top comes before its siblings are looked at.
    for (const XMLElement* node = this; node != top; node = node->m_owner)
    {
        if (node->m_next != nullptr)
            return node->m_next;
    }
    return nullptr;
}

XMLElement* XMLElement::Find(const std::string& name)
{
    return const_cast<XMLElement*>(static_cast<const XMLElement*>(this)->Find(name));
}

const XMLElement* XMLElement::Find(const std::string& name) const
{
    for (const XMLElement* node = this; node != nullptr; node = node->NextWithin(this))
    {
        if (node->m_name == name)
            return node;
    }
    return nullptr;
}

void XMLElement::CopyOwnData(const XMLElement& other)
{
    m_name = other.m_name;
    m_text = other.m_text;
    m_cdata = other.m_cdata;
    m_attributes = other.m_attributes;
    // Dropped first because the other element may have no index; a copied one stays valid, as
    // positions match in the copied list. m_isDocument is not copied, so a clone of a document
    // node is an ordinary element.
    m_attributeIndex.reset();
    if (other.m_attributeIndex)
        m_attributeIndex =
            std::make_unique<std::unordered_map<std::string, std::size_t>>(*other.m_attributeIndex);
}

void XMLElement::ClearOwnData()
{
    m_name.clear();
    m_text.clear();
    m_cdata = false;
    m_attributes.clear();
    m_attributeIndex.reset();
}

void XMLElement::CopyFrom(const XMLElement& other)
{
    // Copying from itself would reset the index before it could be copied.
    if (&other != this)
        CopyOwnData(other);
}

XMLElement* XMLElement::Clone(bool deep) const
{
    auto* copy = new XMLElement();
    copy->CopyOwnData(*this);
    if (!deep)
        return copy;
    // Walk the source in pre-order and keep the copy of the current source
    // node's owner at hand; climbing back up in the source climbs the copy too.
    XMLElement* target = copy;
    const XMLElement* node = m_firstChild;
    while (node != nullptr)
    {
        auto* child = new XMLElement();
        child->CopyOwnData(*node);
        target->AddChild(child);
        if (node->m_firstChild != nullptr)
        {
            target = child;
            node = node->m_firstChild;
            continue;
        }
        // Source and copy climb in step, so target stays the copy of node's owner. For a(b), c:
        // after b, node returns to a and target to the top copy, then c is added there. Reaching
        // this ends the walk, and target is not used again.
        while (node != this && node->m_next == nullptr)
        {
            node = node->m_owner;
            target = target->m_owner;
        }
        node = node == this ? nullptr : node->m_next;
    }
    return copy;
}

std::string XMLElement::DecodeText(const std::string& text)
{
    std::string out;
    DecodeTextInto(out, text);
    return out;
}

void XMLElement::DecodeTextInto(std::string& out, std::string_view text)
{
    if (text.empty())
        return;
    out.reserve(out.size() + text.size());
    std::string piece; // reused, so that entities cost no allocation
    std::size_t pos = 0;
    while (pos < text.size())
    {
        std::size_t amp = text.find('&', pos);
        if (amp == std::string_view::npos)
        {
            out.append(text.substr(pos));
            break;
        }
        out.append(text.substr(pos, amp - pos));
        // Later '&' before the ';' belong to the same piece.
        std::size_t semi = text.find(';', amp);
        if (semi == std::string_view::npos)
            break;
        // For "x &lt; y", amp is 2 and semi is 5, so the piece is the four characters "&lt;" and
        // scanning resumes at 6.
        piece.assign(text.substr(amp, semi - amp + 1));
        out += DecodeEntities(piece);
        pos = semi + 1;
    }
}
