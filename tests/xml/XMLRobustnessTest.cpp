// Damaged, hostile and huge documents: no crash, no stack overflow, no
// quadratic work (a quadratic step would not finish on the 50 MB inputs), and
// the neutral result.

#include "tests/support/LogCapture.h"
#include "tests/xml/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

namespace
{
// Deep enough that recursion in destroy, Find, NextInDocument or Clone would
// run out of stack.
constexpr int Depth = 200000;

// Builds depth levels of n around one leaf. An open and a close tag take 7 bytes per level, so the
// 8 reserved per level cover the leaf too once depth is 7 or more, and the text grows without
// reallocation.
std::string Nested(int depth, bool closed)
{
    std::string text;
    text.reserve(depth * 8);
    for (int i = 0; i < depth; ++i)
        text += "<n>";
    text += "<leaf/>";
    if (closed)
    {
        for (int i = 0; i < depth; ++i)
            text += "</n>";
    }
    return text;
}

// Every tree operation here has to cross all 200000 levels, so one that used a stack frame per
// level would overflow.
TEST(XMLRobustness, DeepNestingWalksFindsClonesAndDestroys)
{
    auto xml = std::make_unique<XML>();
    ASSERT_TRUE(ParseText(*xml, Nested(Depth, true)));
    XMLElement* root = xml->GetDocumentNode().FirstChild();

    // A name that does not occur forces Find through the whole tree before it gives up.
    EXPECT_EQ(root->Find("missing"), nullptr);
    XMLElement* leaf = xml->FindElement("leaf");
    ASSERT_NE(leaf, nullptr);
    // The leaf is last in document order, so finding no successor means climbing past every
    // ancestor up to the root.
    EXPECT_EQ(leaf->NextInDocument(), nullptr);

    int count = 0;
    for (const XMLElement* node = root; node != nullptr; node = node->NextInDocument())
        ++count;
    // The walk starts at the root and meets 200000 n elements and the leaf, 200001 in all.
    EXPECT_EQ(count, Depth + 1);

    std::unique_ptr<XMLElement> clone(root->Clone(true));
    EXPECT_NE(clone->Find("leaf"), nullptr);
    // The copy and the original are destroyed one after the other, so that each teardown runs at
    // full depth. The raw pointers root and leaf dangle after the second reset.
    clone.reset();
    xml.reset();
}

// The text ends while all 200000 n elements are still open. The parse must report failure and
// leave nothing under the document node.
TEST(XMLRobustness, DeepUnclosedNestingFailsAndFreesTheTree)
{
    XML xml;
    EXPECT_FALSE(ParseText(xml, Nested(Depth, false)));
    EXPECT_EQ(xml.GetDocumentNode().ChildCount(), 0u);
}

constexpr std::size_t FiftyMegabytes = 50u << 20;

TEST(XMLRobustness, HugeTextNodeIsDecodedWhole)
{
    const std::string piece = "a &lt;b"; // decodes to "a <b"
    std::string block;
    for (int i = 0; i < 1000; ++i)
        block += piece;
    // A block is 1000 pieces of 7 bytes, 7000 bytes, so 7489 whole blocks fit into 52428800 bytes.
    // That gives 7489000 pieces, which decode to 4 bytes each, 29956000 in all.
    const std::size_t blocks = FiftyMegabytes / block.size();
    const std::size_t count = blocks * 1000;
    std::string text = "<r>";
    text.reserve(FiftyMegabytes + 16);
    for (std::size_t i = 0; i < blocks; ++i)
        text += block;
    text += "</r>";

    XML xml;
    ASSERT_TRUE(ParseText(xml, text));
    // The source text is emptied before the checks, so what they compare has to be the tree's own
    // copy.
    text.clear();
    text.shrink_to_fit();
    const std::string& decoded = xml.GetDocumentNode().FirstChild()->GetText();
    // This must be an ASSERT: the last comparison subtracts 4 from the size, which would wrap
    // around on an empty text.
    ASSERT_EQ(decoded.size(), count * 4);
    // Eight characters span two pieces, so the join between them is checked as well.
    EXPECT_EQ(decoded.compare(0, 8, "a <ba <b"), 0);
    EXPECT_EQ(decoded.compare(decoded.size() - 4, 4, "a <b"), 0);
}

TEST(XMLRobustness, HugeAttributeAndHugeUnclosedTag)
{
    std::string value(FiftyMegabytes, 'v');
    {
        // The inner scope frees the first tree, with its 50 MB value, before the second parse
        // begins.
        XML xml;
        ASSERT_TRUE(ParseText(xml, "<r v='" + value + "'/>"));
        EXPECT_EQ(xml.GetDocumentNode().FirstChild()->GetAttribute("v").size(), value.size());
    }
    LogCapture log;
    XML xml;
    EXPECT_FALSE(ParseText(xml, "<r v='" + value));
    // Exactly one message is expected for the unclosed tag. The ASSERT also guards the access to
    // the first line below.
    ASSERT_EQ(log.Lines().size(), 1u);
    // The logger cuts long lines; the start names the tag.
    EXPECT_EQ(log.Lines()[0].rfind("Parse Error: Tag not closed r v='vvv", 0), 0u);
}

// A small asset project, to be cut at every length.
const std::string sampleDocument =
    "<?xml version=\"1.0\"?>\r\n"
    "<!-- assets -->\r\n"
    "<AssetProject>\r\n"
    "  <AssetGroup Type=\"Image\"><Image Name=\"Hero\" File=\"images/hero.tga\"/></AssetGroup>\r\n"
    "  <AssetGroup Type=\"Animation\">\r\n"
    "    <Animation Name=\"Player.Walk.L\"><Frame Section=\"S1\" Length=\"100\"/></Animation>\r\n"
    "  </AssetGroup>\r\n"
    "  <Note><![CDATA[a <b> & c]]></Note>\r\n"
    "  <Text Name='t'>Tom &amp; Jerry</Text>\r\n"
    "</AssetProject>\r\n";

// Cuts the document after every byte, so the end of input falls inside the declaration, comment,
// tags, attribute values, CDATA and entity in turn. Length 0 covers empty input.
TEST(XMLRobustness, EveryTruncationFailsCleanly)
{
    {
        XML whole;
        ASSERT_TRUE(ParseText(whole, sampleDocument));
    }
    // The last two bytes are the optional line break after the root.
    const std::size_t mustFailBelow = sampleDocument.size() - 2;
    // The longest cut tried lacks just the final '>' of the root's closing tag, and even that must
    // fail.
    for (std::size_t length = 0; length < mustFailBelow; ++length)
    {
        LogCapture log;
        XML xml;
        EXPECT_FALSE(ParseText(xml, sampleDocument.substr(0, length))) << length;
        EXPECT_EQ(xml.GetDocumentNode().ChildCount(), 0u) << length;
        // A cut may cause a follow-up message, but not a flood of them.
        EXPECT_LE(log.Lines().size(), 2u);
    }
}

// Compares beginnings, because the rest of a message can quote the input. A new or reworded parser
// message must be added here, or the random test fails when it meets one.
bool IsKnownLine(const std::string& line)
{
    static const char* const starts[] = {
        "Parse Error: Tag not closed ",
        "Error parsing tag (",
        "XML::ParseTag empty tag",
        "XML::ParseTag no xml signature",
        "XML::ParseTag CDATA not closed correctly",
        "XML::ParseTag CDATA without enclosing element",
        "mismatching closed tag! (",
        "xs::include (",
        "no param set (kein '=') ",
        "no param set ('=' zuweit weg)",
        "Parse error - no closing '\"'",
    };
    for (const char* start : starts)
    {
        // Searching backwards from position 0 can match only at the start, so a long line is not
        // scanned.
        if (line.rfind(start, 0) == 0)
            return true;
    }
    return false;
}

TEST(XMLRobustness, RandomBytesNeverCrash)
{
    // Mostly the scanner's own characters, so that the bytes reach deep into
    // tag handling; a fixed seed keeps failures reproducible.
    const std::string alphabet = "<<>>//==''\"\"!![]-?&;  xs:CDATA\r\n\t\xFF\xFE";
    // The raw generator output is reduced with % because the standard fixes the sequence of
    // mt19937 but not the results of its distributions. The same texts therefore come up with
    // every standard library.
    std::mt19937 random(1234);
    for (int round = 0; round < 3000; ++round)
    {
        // Lengths run from 0 to 119, so empty input occurs too. About one byte in eight is then
        // drawn from all 256 values.
        std::string text(random() % 120, ' ');
        for (char& c : text)
            c = (random() % 8 == 0) ? static_cast<char>(random())
                                    : alphabet[random() % alphabet.size()];
        LogCapture log;
        XML xml;
        bool ok = ParseText(xml, text);
        // Success means exactly one root and failure means none; a half-built tree is wrong in
        // either case.
        EXPECT_EQ(xml.GetDocumentNode().ChildCount(), ok ? 1u : 0u) << text;
        for (const std::string& line : log.Lines())
            EXPECT_TRUE(IsKnownLine(line)) << line;
        if (ok)
        {
            // Whatever odd tree the parser accepted, a deep clone must have the same names,
            // attributes, texts and order.
            std::unique_ptr<XMLElement> copy(xml.GetDocumentNode().FirstChild()->Clone(true));
            EXPECT_EQ(Dump(*copy), Dump(*xml.GetDocumentNode().FirstChild()));
        }
    }
}
} // namespace
