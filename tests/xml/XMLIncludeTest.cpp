// The set of included files lives for the whole process, so every test
// writes files of its own in a fresh folder.

#include "tests/support/LogCapture.h"
#include "tests/xml/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The path goes in as it is, so it must hold no double quote and no '>', which would end the value
// or the tag early.
std::string IncludeTag(const std::string& path)
{
    return "<xs:include schemaLocation=\"" + path + "\"/>";
}

// A space follows each name, the last one too, hence expected strings such as "s1 r ".
std::string TopLevelNames(const XML& xml)
{
    std::string names;
    for (const XMLElement* top : xml.GetTopLevelElements())
        names += top->GetName() + " ";
    return names;
}

TEST(XMLInclude, MergesTopLevelElementsBeforeTheRootOncePerProcess)
{
    TempFolder folder;
    std::string schema = folder.Write("schema.xsd", "<s1/>");
    std::string text = "<r>" + IncludeTag(schema) + "</r>";

    XML first;
    ASSERT_TRUE(ParseText(first, text));
    EXPECT_EQ(TopLevelNames(first), "s1 r ");
    EXPECT_EQ(first.GetDocumentNode().FirstChild()->GetParent(), nullptr);
    // The include element stays where it stood.
    EXPECT_EQ(Dump(*first.FindElement("r")), "r{xs:include(schemaLocation=" + schema + ")}");

    // A new document with the same text gets no s1: the file was marked as included by the first
    // parse, and the mark does not belong to a document.
    XML second;
    ASSERT_TRUE(ParseText(second, text));
    EXPECT_EQ(TopLevelNames(second), "r ");
}

TEST(XMLInclude, FileIncludingItselfEnds)
{
    TempFolder folder;
    std::string self = folder.File("self.xml");
    folder.Write("self.xml", "<me>" + IncludeTag(self) + "</me>");

    LogCapture log;
    XML xml;
    // LoadFile does not mark the file it opens. The include therefore loads self.xml once more,
    // and only the include inside that second load is skipped, which gives two me elements.
    ASSERT_TRUE(xml.LoadFile(self.c_str()));
    // The inner load met the mark of the outer include and stopped there.
    EXPECT_EQ(TopLevelNames(xml), "me me ");
    EXPECT_TRUE(log.Lines().empty());
}

TEST(XMLInclude, CycleOfFilesEnds)
{
    TempFolder folder;
    std::string a = folder.File("a.xml");
    std::string b = folder.File("b.xml");
    folder.Write("a.xml", "<A>" + IncludeTag(b) + "</A>");
    folder.Write("b.xml", "<B>" + IncludeTag(a) + "</B>");

    XML xml;
    // a.xml includes b.xml, which includes a.xml, whose own include of b.xml is then skipped.
    // Included elements go before the root: the innermost load gives A, b.xml makes it "A B", and
    // the outer a.xml makes it "A B A".
    ASSERT_TRUE(xml.LoadFile(a.c_str()));
    EXPECT_EQ(TopLevelNames(xml), "A B A ");
}

TEST(XMLInclude, FailureIsLoggedAndNotRemembered)
{
    TempFolder folder;
    std::string later = folder.File("later.xsd");
    std::string text = "<r>" + IncludeTag(later) + "</r>";
    {
        LogCapture log;
        XML xml;
        // The file does not exist yet. The failed include must fail the whole parse and leave no
        // mark, or the second half of the test would find s missing.
        EXPECT_FALSE(ParseText(xml, text));
        EXPECT_EQ(log.Lines(),
                  (std::vector<std::string>{"xs::include (" + later + ") failed",
                                            "Error parsing tag (xs:include schemaLocation=\"" +
                                                later + "\"/)"}));
        EXPECT_EQ(xml.GetDocumentNode().ChildCount(), 0u);
    }
    // Once the file exists the same include works.
    folder.Write("later.xsd", "<s/>");
    XML xml;
    ASSERT_TRUE(ParseText(xml, text));
    EXPECT_EQ(TopLevelNames(xml), "s r ");
}

TEST(XMLInclude, BrokenIncludedFileReportsBothErrors)
{
    TempFolder folder;
    std::string broken = folder.Write("broken.xsd", "<s></t>");
    LogCapture log;
    XML xml;
    EXPECT_FALSE(ParseText(xml, "<r>" + IncludeTag(broken) + "</r>"));
    ASSERT_EQ(log.Lines().size(), 4u);
    EXPECT_EQ(log.Lines()[0], "mismatching closed tag! (s != t)");
    EXPECT_EQ(log.Lines()[2], "xs::include (" + broken + ") failed");
}

TEST(XMLInclude, EmptyLocationOrOtherNamesIncludeNothing)
{
    LogCapture log;
    XML xml;
    // The import names a file that does not exist, so an attempt to load it would show as a failed
    // parse or a log line.
    ASSERT_TRUE(ParseText(xml, "<r><xs:include schemaLocation=''/>"
                               "<xs:import schemaLocation='/no/such/file'/></r>"));
    EXPECT_EQ(TopLevelNames(xml), "r ");
    EXPECT_TRUE(log.Lines().empty());
}
} // namespace
