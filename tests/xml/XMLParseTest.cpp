/*
 * Runs the XML parser over complete documents, single tags, files and a stream, and pins down what
 * it accepts, what it rejects and what it logs. Two tables hold most of the cases: accepted input
 * with the Dump of the resulting root, and rejected input with the exact log lines. The remaining
 * tests cover the declaration node, searching, parsing tag by tag, UTF-16 files and what a failed
 * load leaves behind. Several expectations differ from standard XML, so they describe this parser
 * and not the specification.
 */
#include "tests/support/LogCapture.h"
#include "tests/xml/XmlTestSupport.h"

#include "foundation/MemoryStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One document the parser must accept without logging anything.
struct GoodCase
{
    const char* what;
    std::string input;
    // Written as name(attributes)'text'{children}, with '!' before the text when it came from
    // CDATA.
    std::string root; // Dump of the root element
};

// Trimming has a fixed order. In "  hi there \r\n" the spaces are trimmed while the line end still
// stands behind the last one, then the LF and the CR go, so "hi there " keeps its space. A text
// ending in plain spaces loses them. Text pieces around children are joined, so x and y become
// 'xy'.
const GoodCase goodCases[] = {
    {"self-closing root", "<root/>", "root"},
    {"self-closing root with a space", "<root />", "root"},
    {"tag with both marks is self-closing", "<a><b/></b/></a>", "a{b b}"},
    {"tag with both marks as the root", "</root x='1'/>", "root(x=1)"},
    {"several spaces between attributes", "<a  b='1'   c=\"2\"></a>", "a(b=1,c=2)"},
    {"entities in every attribute position", "<a x=\"&lt;\" y='&amp;' z=\"&QUOT;\"/>",
     "a(x=<,y=&,z=\")"},
    {"entity in the last attribute before />", "<a b='1' x=\"&gt;\"/>", "a(b=1,x=>)"},
    {"bare ampersand in an attribute stays", "<a n='x & y'/>", "a(n=x & y)"},
    {"spaces inside quotes belong to the value", "<a t='x  y' u=\"it's\"/>", "a(t=x  y,u=it's)"},
    {"unquoted value", "<a x=1/>", "a(x=1)"},
    {"repeated attribute keeps position, takes last value", "<a x='1' y='2' x='3'/>", "a(x=3,y=2)"},
    {"tabs do not separate parts", "<a\tb='1'/>", "a\tb='1'"},
    {"entity in text", "<a>Tom &amp; Jerry</a>", "a'Tom & Jerry'"},
    {"unterminated entity drops the rest", "<a>x & y</a>", "a'x '"},
    {"unknown entities stay, decoded once", "<a>&copy; &amp;lt;</a>", "a'&copy; &lt;'"},
    {"text around a self-closing child", "<a>x<b/>y</a>", "a'xy'{b}"},
    {"text around a child element", "<a>x<b>z</b>y</a>", "a'xy'{b'z'}"},
    {"children in order", "<a><b/><c></c><d/></a>", "a{b c d}"},
    {"spaces, then LFs, then CRs are trimmed", "<a>  hi there \r\n</a>", "a'hi there '"},
    {"trailing spaces go before the line end", "<a>\r\n hi  </a>", "a'\r\n hi'"},
    {"tabs are not trimmed", "<a>\thi\t</a>", "a'\thi\t'"},
    {"only spaces give no text", "<a>   </a>", "a"},
    {"CDATA keeps markup and sets the mark", "<a><![CDATA[<x> & y]]></a>", "a!'<x> & y'"},
    {"CDATA ending in a bracket", "<a><![CDATA[x]]]></a>", "a!'x]'"},
    {"CDATA replaces earlier text", "<a>x<![CDATA[y]]></a>", "a!'y'"},
    {"text after CDATA is dropped", "<a><![CDATA[x]]>y</a>", "a!'x'"},
    {"comment inside text is skipped", "<a>x<!-- c -->y</a>", "a'xy'"},
    {"DOCTYPE with internal subset", "<!DOCTYPE x [ <!ELEMENT y ANY> ]><r/>", "r"},
    {"comment before the root", "<!-- hello --><r/>", "r"},
    {"one trailing CR LF", "<r></r>\r\n", "r"},
    {"trailing LFs", "<r></r>\n\n", "r"},
    {"text before the root is dropped", "junk<r/>", "r"},
    {"a later top-level element replaces the root", "<a></a><b></b>", "b"},
    {"'>' outside a tag is text", "<a>1 > 0</a>", "a'1 > 0'"},
    {"control characters are text", std::string("<a>\x01\x02</a>"), "a'\x01\x02'"},
    {"latin-1 bytes pass through", "<a n='\xE9'>\xFC</a>", "a(n=\xE9)'\xFC'"},
};

TEST(XMLParse, BuildsTheExpectedTree)
{
    for (const GoodCase& c : goodCases)
    {
        // Names the case in each failure message, since all cases share the same lines of code.
        SCOPED_TRACE(c.what);
        // A new capture and a new document per case keep one case from affecting the next.
        LogCapture log;
        XML xml;
        ASSERT_TRUE(ParseText(xml, c.input));
        // The root is read through FirstChild below, so the test stops here unless there is
        // exactly one top-level element.
        ASSERT_EQ(xml.GetDocumentNode().ChildCount(), 1u);
        const XMLElement* root = xml.GetDocumentNode().FirstChild();
        EXPECT_EQ(Dump(*root), c.root);
        EXPECT_EQ(root->GetParent(), nullptr);
        EXPECT_TRUE(log.Lines().empty());
    }
}

// One document the parser must reject.
struct BadCase
{
    const char* what;
    std::string input;
    // The complete log output in order. An empty list means that the parse fails without a word.
    std::vector<std::string> lines;
};

// A tag ends at the first '>', even inside quotes: "<a t='1>2'/>" is cut to "a t='1", whose quote
// never closes. Faults within a tag are logged with the tag's text, while an element still open at
// the end, or stray text after the root, fails silently. "</a/>" counts as a self-closing child,
// so the outer a stays open.
const BadCase badCases[] = {
    {"mismatching closing tag",
     "<a></b>",
     {"mismatching closed tag! (a != b)", "Error parsing tag (/b)"}},
    {"closing the outer element first",
     "<a><b></a></b>",
     {"mismatching closed tag! (b != a)", "Error parsing tag (/a)"}},
    {"closing tag with nothing open",
     "</a>",
     {"mismatching closed tag! ( != a)", "Error parsing tag (/a)"}},
    {"'>' inside a quoted value",
     "<a t='1>2'/>",
     {"Parse error - no closing '\"'", "Error parsing tag (a t='1)"}},
    {"'<' inside a tag", "<a b='1' <c/>", {"Parse Error: Tag not closed a b='1' "}},
    {"empty tag", "<></>", {"XML::ParseTag empty tag", "Error parsing tag ()"}},
    {"declaration without xml",
     "<?foo?><a/>",
     {"XML::ParseTag no xml signature", "Error parsing tag (?foo?)"}},
    {"lone question mark", "<?><a/>", {"XML::ParseTag no xml signature", "Error parsing tag (?)"}},
    {"CDATA outside any element",
     "<![CDATA[x]]><a/>",
     {"XML::ParseTag CDATA without enclosing element", "Error parsing tag (![CDATA[x]])"}},
    {"CDATA not ending in ]]",
     "<a><![CDATA[x]]y></a>",
     {"XML::ParseTag CDATA not closed correctly", "Error parsing tag (![CDATA[x]]y)"}},
    {"attribute without '='", "<a b></a>", {"no param set (kein '=') ", "Error parsing tag (a b)"}},
    {"'=' only in a later part",
     "<a b c=1></a>",
     {"no param set ('=' zuweit weg)", "Error parsing tag (a b c=1)"}},
    {"spaces around '='",
     "<a b = '1'/>",
     {"no param set ('=' zuweit weg)", "Error parsing tag (a b = '1'/)"}},
    {"quote never closed",
     "<a b=\"1></a>",
     {"Parse error - no closing '\"'", "Error parsing tag (a b=\"1)"}},
    {"cut off inside a tag after the root", "<a></a><b", {"Parse Error: Tag not closed b"}},
    {"cut off inside CDATA", "<a><![CDATA[x", {"Parse Error: Tag not closed ![CDATA[x"}},
    {"element left open", "<a><b></b>", {}},
    {"tag with both marks closes nothing", "<a></a/>", {}},
    {"trailing space", "<a></a> ", {}},
    {"two trailing CR LF", "<a></a>\r\n\r\n", {}},
    {"LF before CR", "<a></a>\n\r", {}},
    {"text after the root", "<a></a>x", {}},
    {"empty document", "", {}},
    {"only a declaration", "<?xml version=\"1.0\"?>", {}},
    {"only a comment", "<!-- nothing -->", {}},
};

TEST(XMLParse, RejectsBrokenDocumentsWithTheirLogLines)
{
    for (const BadCase& c : badCases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        XML xml;
        EXPECT_FALSE(ParseText(xml, c.input));
        // Nothing of the half-built tree may remain after a failure, not even elements that had
        // been closed properly.
        EXPECT_EQ(xml.GetDocumentNode().ChildCount(), 0u);
        EXPECT_EQ(log.Lines(), c.lines);
    }
}

TEST(XMLParse, DeclarationNodeHoldsTheLastDeclaration)
{
    XML xml;
    // The second declaration replaces the first one entirely: version is 1.1, not 1.0, and the
    // node does not become a child of the document.
    ASSERT_TRUE(ParseText(xml, "<?xml version=\"1.0\"?>\n<?xml version='1.1' encoding='x'?><r/>"));
    EXPECT_EQ(Dump(xml.GetDeclarationNode()), "xml(version=1.1,encoding=x)");
    EXPECT_EQ(xml.GetDocumentNode().ChildCount(), 1u);
    EXPECT_EQ(xml.GetDocumentNode().FirstChild()->GetName(), "r");

    xml.Clear();
    EXPECT_EQ(Dump(xml.GetDeclarationNode()), "");
    EXPECT_EQ(xml.GetDocumentNode().ChildCount(), 0u);
}

TEST(XMLParse, FindElementSearchesInDocumentOrder)
{
    XML xml;
    // The s with n=1 lies deeper than the one with n=2 but starts earlier in the text. Finding it
    // first shows that the search goes by document order and not by depth.
    ASSERT_TRUE(ParseText(xml, "<p><q><s n='1'/></q><s n='2'/></p>"));
    ASSERT_NE(xml.FindElement("s"), nullptr);
    EXPECT_EQ(xml.FindElement("s")->GetAttribute("n"), "1");
    EXPECT_EQ(xml.FindElement("p"), xml.GetDocumentNode().FirstChild());
    EXPECT_EQ(xml.FindElement("missing"), nullptr);
    EXPECT_EQ(xml.FindElement(""), nullptr);
}

// Tags are passed without their angle brackets, and the document remembers the open element
// between calls. The first "/a" closes a, so the second finds nothing open and logs an empty name
// before "!=".
TEST(XMLParse, ParseTagWorksOnItsOwn)
{
    LogCapture log;
    XML xml;
    EXPECT_TRUE(xml.ParseTag("a x='1'"));
    EXPECT_TRUE(xml.ParseTag("b/"));
    EXPECT_TRUE(xml.ParseTag("x!--y")); // comment-like tags are ignored
    EXPECT_TRUE(xml.ParseTag("/a"));
    EXPECT_FALSE(xml.ParseTag("/a"));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"mismatching closed tag! ( != a)"});
    // The half-built tree is owned by the document and goes with Clear.
    xml.Clear();
    EXPECT_EQ(xml.GetDocumentNode().ChildCount(), 0u);
}

TEST(XMLParse, FailedLoadLeavesIncludedElementsButNoRoot)
{
    TempFolder folder;
    std::string schema = folder.Write("kept.xsd", "<schema/>");
    LogCapture log;
    XML xml;
    // The include is carried out as soon as its tag is read, which puts schema into the document
    // before "</b>" fails the parse. Dropping the unfinished root does not undo that.
    EXPECT_FALSE(ParseText(xml, "<a><xs:include schemaLocation='" + schema + "'/></b>"));
    ASSERT_EQ(xml.GetDocumentNode().ChildCount(), 1u);
    EXPECT_EQ(xml.GetDocumentNode().FirstChild()->GetName(), "schema");
}

// Builds little-endian UTF-16: the mark FF FE, then each character as its low byte and a zero.
// This works because Latin-1 bytes equal their code points, so E9 becomes E9 00.
std::string ToUtf16(const std::string& latin1)
{
    std::string out = "\xFF\xFE";
    for (char c : latin1)
    {
        out += c;
        out += '\0';
    }
    return out;
}

TEST(XMLLoad, Utf16FileLoadsLikeItsEightBitTwin)
{
    const std::string text =
        "<?xml version=\"1.0\"?>\r\n<r a='\xE9t\xE9'>\r\n  <c>gr\xFC\xDF &amp; co</c>\r\n</r>\r\n";
    TempFolder folder;
    XML narrow;
    XML wide;
    // Both files hold the same text, so the two trees must match. The literal comparison further
    // down guards against both being wrong in the same way.
    ASSERT_TRUE(narrow.LoadFile(folder.Write("narrow.xml", text).c_str()));
    ASSERT_TRUE(wide.LoadFile(folder.Write("wide.xml", ToUtf16(text)).c_str()));
    EXPECT_EQ(Dump(*wide.GetDocumentNode().FirstChild()),
              Dump(*narrow.GetDocumentNode().FirstChild()));
    EXPECT_EQ(Dump(*wide.GetDocumentNode().FirstChild()), "r(a=\xE9t\xE9){c'gr\xFC\xDF & co'}");
    EXPECT_EQ(Dump(wide.GetDeclarationNode()), "xml(version=1.0)");

    // An odd trailing byte is half a unit and is ignored.
    XML odd;
    // The mark and four characters make 10 bytes; the extra "x" is the eleventh and has no second
    // half.
    EXPECT_TRUE(odd.LoadFile(folder.Write("odd.xml", ToUtf16("<r/>") + "x").c_str()));
}

TEST(XMLLoad, MissingFileFailsSilentlyAndEmptiesTheDocument)
{
    TempFolder folder;
    XML xml;
    // The document is filled first, so that the count of 0 at the end shows that a failed load
    // empties it.
    ASSERT_TRUE(xml.LoadFile(folder.Write("ok.xml", "<r/>").c_str()));
    // Capturing starts after the good load, so it covers the two failing ones: a file that is not
    // there and a null name.
    LogCapture log;
    EXPECT_FALSE(xml.LoadFile(folder.File("missing.xml").c_str()));
    EXPECT_FALSE(xml.LoadFile(nullptr));
    EXPECT_EQ(xml.GetDocumentNode().ChildCount(), 0u);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(XMLLoad, LoadFromStreamReadsAndClosesTheStream)
{
    const std::string text = "<r><c/></r>";
    CMemoryStream stream(text.data(), static_cast<unsigned>(text.size()), OPEN_READ);
    XML xml;
    ASSERT_TRUE(xml.LoadFromStream(stream));
    EXPECT_EQ(Dump(*xml.GetDocumentNode().FirstChild()), "r{c}");
    // LoadFromStream closes the stream it is given, so a caller cannot read on from it afterwards.
    EXPECT_FALSE(stream.IsOpen());

    // A stream that is not open gives false and an empty document.
    EXPECT_FALSE(xml.LoadFromStream(stream));
    EXPECT_EQ(xml.GetDocumentNode().ChildCount(), 0u);
}
} // namespace
