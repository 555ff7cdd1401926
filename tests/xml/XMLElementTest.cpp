/*
 * Checks XMLElement first on elements built by hand, then on a small tree parsed afresh for each
 * test. The first group covers attribute order and lookup, the CDATA mark and entity decoding; the
 * second covers walking, searching, cloning and moving nodes. Most results are compared through
 * Dump, which writes an element as one line with its attributes, text and children, so a single
 * comparison covers structure and content.
 */
#include "tests/xml/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Setting b again changes its value to 3 but leaves it in front of a. B counts as a different name
// and is appended.
TEST(XMLElement, AttributesKeepFirstPositionAndLastValue)
{
    XMLElement e("e");
    e.SetAttribute("b", "1");
    e.SetAttribute("a", "2");
    e.SetAttribute("b", "3");
    e.SetAttribute("B", "4"); // names are case-sensitive
    EXPECT_EQ(Dump(e), "e(b=3,a=2,B=4)");
    EXPECT_EQ(e.GetAttribute("b"), "3");
    EXPECT_EQ(e.GetAttribute("missing"), "");
}

// A hundred attributes exercise lookup by name on a long list, and the copies must answer just as
// the original does.
TEST(XMLElement, ManyAttributesStayFindableAfterCloneAndCopy)
{
    XMLElement e("e");
    for (int i = 0; i < 100; ++i)
        e.SetAttribute("n" + std::to_string(i), std::to_string(i));
    e.SetAttribute("n50", "x");
    std::unique_ptr<XMLElement> clone(e.Clone(false));
    XMLElement copy;
    copy.CopyFrom(e);
    using Elements = std::initializer_list<const XMLElement*>;
    // n0 sits at index 0, so n50 sits at index 50. Its second SetAttribute must neither move it
    // nor add a 101st entry.
    for (const XMLElement* element : Elements{&e, clone.get(), &copy})
    {
        ASSERT_EQ(element->GetAttributes().size(), 100u);
        EXPECT_EQ(element->GetAttributes()[50].second, "x");
        EXPECT_EQ(element->GetAttribute("n50"), "x");
        EXPECT_EQ(element->GetAttribute("n99"), "99");
        EXPECT_EQ(element->GetAttribute("n100"), "");
    }
    // Changing the clone, both an existing name and a new one, must not show in the original.
    clone->SetAttribute("n0", "changed");
    clone->SetAttribute("new", "y");
    EXPECT_EQ(clone->GetAttribute("n0"), "changed");
    EXPECT_EQ(clone->GetAttribute("new"), "y");
    EXPECT_EQ(e.GetAttribute("n0"), "0");
    EXPECT_EQ(e.GetAttribute("new"), "");
}

TEST(XMLElement, TextAndCDATAMark)
{
    XMLElement e("e");
    e.SetCDATA("<raw> &amp;");
    EXPECT_TRUE(e.IsCDATA());
    EXPECT_EQ(e.GetText(), "<raw> &amp;");
    // With true the entities are decoded, with false the text is stored as given. Either way
    // SetText takes back the mark that SetCDATA set.
    e.SetText("a &lt; b", true);
    EXPECT_FALSE(e.IsCDATA());
    EXPECT_EQ(e.GetText(), "a < b");
    e.SetText("a &lt; b", false);
    EXPECT_EQ(e.GetText(), "a &lt; b");
}

TEST(XMLElement, DecodeText)
{
    struct Case
    {
        std::string in, out;
    };
    // Decoding is a single pass: "&amp;lt;" becomes "&lt;" and not "<". Entity names ignore case,
    // unknown ones stay, and an '&' with no ';' after it drops the rest, so "x & y" leaves "x ".
    const Case cases[] = {
        {"plain", "plain"},
        {"a &lt; b &GT; c", "a < b > c"},
        {"&amp;lt;", "&lt;"},
        {"&copy;", "&copy;"},
        {"x & y", "x "},
        {"&a&amp;", "&a&"}, // a second '&' stays inside the first piece
        {"; alone;", "; alone;"},
        {"&lt;&gt;&apos;&quot;", "<>'\""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XMLElement::DecodeText(c.in), c.out) << c.in;
}

// Each name occurs once in the tree, so Named finds exactly one element. Tests may change the
// tree, as googletest builds a new fixture for each.
class XMLTreeTest : public testing::Test
{
protected:
    // r{a{b c} d{e}}
    void SetUp() override
    {
        ASSERT_TRUE(ParseText(m_xml, "<r><a><b/><c/></a><d><e/></d></r>"));
        m_root = m_xml.GetDocumentNode().FirstChild();
    }
    XMLElement* Named(const std::string& name) { return m_xml.FindElement(name); }

    // The document owns the elements; m_root merely points into it.
    XML m_xml;
    XMLElement* m_root = nullptr;
};

TEST_F(XMLTreeTest, NextInDocumentWalksInPreOrder)
{
    std::string order;
    for (const XMLElement* node = m_root; node != nullptr; node = node->NextInDocument())
        order += node->GetName();
    EXPECT_EQ(order, "rabcde");
    EXPECT_EQ(Named("c")->NextSibling(), nullptr);
    EXPECT_EQ(Named("a")->NextSibling(), Named("d"));
    EXPECT_EQ(Named("e")->GetParent(), Named("d"));
    EXPECT_EQ(m_root->NextSibling(), nullptr); // top-level elements have no parent
}

// The search begins with the element itself and ends with its last descendant. The e comes later
// in the document but lies outside a, so it is not found from there.
TEST_F(XMLTreeTest, FindStaysInsideTheSubtree)
{
    EXPECT_EQ(Named("a")->Find("a"), Named("a"));
    EXPECT_EQ(Named("a")->Find("c"), Named("c"));
    EXPECT_EQ(Named("a")->Find("e"), nullptr);
    EXPECT_EQ(Named("b")->Find("c"), nullptr);
    EXPECT_EQ(m_root->Find("e"), Named("e"));
}

TEST_F(XMLTreeTest, CloneCopiesDeepOrShallow)
{
    Named("b")->SetAttribute("k", "v");
    Named("c")->SetCDATA("cd");
    // A clone has no parent that would delete it, so the test owns it. The shallow one leaves out
    // the children.
    std::unique_ptr<XMLElement> deep(Named("a")->Clone(true));
    std::unique_ptr<XMLElement> shallow(Named("a")->Clone(false));
    EXPECT_EQ(Dump(*deep), "a{b(k=v) c!'cd'}");
    EXPECT_EQ(Dump(*shallow), "a");
    EXPECT_EQ(deep->GetParent(), nullptr);
    EXPECT_EQ(deep->FirstChild()->GetParent(), deep.get());
    // The copy is independent of the original.
    deep->FirstChild()->SetAttribute("k", "w");
    EXPECT_EQ(Named("b")->GetAttribute("k"), "v");
}

TEST_F(XMLTreeTest, AddChildMovesAndDeleteUnlinks)
{
    XMLElement* b = Named("b");
    // The element itself moves: b leaves a and is appended after e, and the pointer held here
    // stays valid.
    Named("d")->AddChild(b);
    EXPECT_EQ(Dump(*m_root), "r{a{c} d{e b}}");
    EXPECT_EQ(b->GetParent(), Named("d"));
    EXPECT_EQ(Named("a")->ChildCount(), 1u);

    // The destructor takes the element out of its parent's list, so the tree holds no dangling
    // child.
    delete Named("e");
    EXPECT_EQ(Dump(*m_root), "r{a{c} d{b}}");

    // Adding null, or an element to itself, changes nothing.
    Named("a")->AddChild(nullptr);
    Named("a")->AddChild(Named("a"));
    EXPECT_EQ(Dump(*m_root), "r{a{c} d{b}}");
}
} // namespace
