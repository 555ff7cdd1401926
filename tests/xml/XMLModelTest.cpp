// The reader against the model of its rules (tests/support/XmlModel.h): the
// same result, tree, declaration and log lines, on documents that are mostly
// well formed and then damaged at random, and on every seed and past finding
// of the XML fuzz targets.

#include "tests/support/XmlModel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/xml/XmlTestSupport.h"

#include "foundation/MemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Asset-project-like documents built from pieces that reach every rule:
// quotes of both kinds, entities known and unknown, spaces that do and tabs
// and line breaks that do not separate, CDATA, comments, declarations, then
// a few bytes inserted, dropped or changed.
class DocumentMaker
{
public:
    explicit DocumentMaker(unsigned seed) : m_random(seed) {}

    std::string Next()
    {
        std::string text;
        if (Chance(50))
            text += Pick({"<?xml version=\"1.0\"?>", "<?xml version='1.0' encoding=\"UTF-8\"?>",
                          "<?xml?>", "<?xmlx a='1'?>", "<?xml a='1' a='2'/?>"});
        text += Pick({"", "\r\n", "\n", " "});
        if (Chance(20))
            text += Pick({"<!-- generated -->", "<!DOCTYPE d [ <!ELEMENT e ANY> ]>", "junk"});
        text += Element(0);
        if (Chance(90))
            text += Pick({"", "\r\n", "\n", "\n\n"});
        else
            text += Pick({" ", "\r\n\r\n", "\n\r", "x"});
        const int damages = Chance(40) ? 1 + static_cast<int>(m_random() % 3) : 0;
        for (int i = 0; i < damages; ++i)
            Damage(text);
        return text;
    }

private:
    bool Chance(unsigned percent) { return m_random() % 100 < percent; }

    std::string Pick(const std::vector<std::string>& choices)
    {
        return choices[m_random() % choices.size()];
    }

    std::string Name() { return Pick({"a", "b", "ab", "Frame", "Section", "x:y", "a\tb", "n"}); }

    std::string Attribute()
    {
        const std::string name = Pick({"x", "y", "Name", "File", "x", "'q'", "\"d\""});
        const std::string value =
            Pick({"1", "", "x y", "&amp;", "&lt;b&gt;", "a & b", "&QUOT;", "it's", "=", "a=b", "a/",
                  "\xE9", "images/sheet12.tga", "Player.Walk12.L.0", "!--", "1>2", "a<b",
                  "&amp;&lt;", "x!y"});
        switch (m_random() % 32)
        {
        case 0:
        case 1:
            return name + "=" + value; // unquoted
        case 2:
        case 3:
        case 4:
        case 5:
            return name + "='" + value + "'";
        case 6:
            return name + " = \"" + value + "\""; // '=' beyond the part
        case 7:
            return name; // no '=' at all
        default:
            return name + "=\"" + value + "\"";
        }
    }

    std::string Text()
    {
        return Pick({"x", "Tom &amp; Jerry", "a & b", " y ", "\r\n", "\r\n    ", "&copy;", ";", ">",
                     "\x01", "  ", "\t", "&lt;&gt;", "1 > 0", "a &amp b;"});
    }

    std::string Element(int depth)
    {
        const std::string name = Name();
        std::string tag = "<" + name;
        for (int count = static_cast<int>(m_random() % 4); count > 0; --count)
            tag += (Chance(97) ? Pick({" ", " ", "  "}) : Pick({"", "\t"})) + Attribute();
        if (depth > 4 || Chance(30))
            return tag + Pick({"/>", " />", "/ >"});
        std::string content;
        for (int count = static_cast<int>(m_random() % 5); count > 0; --count)
        {
            switch (m_random() % 6)
            {
            case 0:
            case 1:
                content += Text();
                break;
            case 2:
            case 3:
                content += Element(depth + 1);
                break;
            case 4:
                content += "<![CDATA[" + Pick({"x", "<y> & z", "]", "a]b", ""}) + "]]>";
                break;
            default:
                content +=
                    Pick({"<!-- c -->", "<!-- <a> -->", "<!DOCTYPE q>", "<b !-- c>", "<!-- ] -->"});
                break;
            }
        }
        std::string close = Chance(98) ? name : Name();
        if (Chance(3))
            close += " " + Attribute();
        return tag + Pick({">", " >"}) + content + "</" + close + (Chance(95) ? ">" : "/>");
    }

    void Damage(std::string& text)
    {
        const std::size_t at = m_random() % (text.size() + 1);
        switch (m_random() % 3)
        {
        case 0:
            text.insert(at, Pick({"<",    ">",     "/",         "?",
                                  "!",    "!--",   "-->",       "[",
                                  "]",    "]]",    "<![CDATA[", "'",
                                  "\"",   "=",     " ",         "&",
                                  ";",    "&amp;", "\r\n",      std::string(1, '\0'),
                                  "\xFF", "<a>",   "</a>",      "<?xml v='1'?>"}));
            break;
        case 1:
            text.erase(at, m_random() % 8);
            break;
        default:
            if (at < text.size())
                text[at] = static_cast<char>(m_random());
            break;
        }
    }

    std::mt19937 m_random;
};

// Whether the reader, given the bytes as a file (asFile) or to Parse, ends
// exactly as the model does; on a difference the failure shows the bytes.
void ExpectSameAsModel(const std::string& bytes, bool asFile)
{
    LogCapture log;
    XML xml;
    bool loaded;
    if (asFile)
    {
        CMemoryStream stream(bytes.data(), static_cast<unsigned>(bytes.size()), OPEN_READ);
        loaded = xml.LoadFromStream(stream);
    }
    else
    {
        loaded = ParseText(xml, bytes);
    }
    const XmlModelResult model = asFile ? ModelLoad(bytes) : ModelParse(bytes);

    SCOPED_TRACE(testing::PrintToString(bytes));
    ASSERT_EQ(loaded, model.loaded);
    if (loaded)
    {
        ASSERT_EQ(xml.GetDocumentNode().ChildCount(), 1u);
        EXPECT_EQ(Dump(*xml.GetDocumentNode().FirstChild()), ModelDump(*model.root));
    }
    else
    {
        EXPECT_EQ(xml.GetDocumentNode().ChildCount(), 0u);
    }
    EXPECT_EQ(Dump(xml.GetDeclarationNode()), ModelDump(model.declaration));
    EXPECT_EQ(log.Lines(), model.lines);
}

TEST(XMLModel, DamagedAssetProjectsEndAsTheModelSays)
{
    DocumentMaker maker(23);
    int loaded = 0;
    constexpr int Rounds = 10000;
    for (int round = 0; round < Rounds && !HasFailure(); ++round)
    {
        const std::string text = maker.Next();
        ExpectSameAsModel(text, false);
        loaded += ModelParse(text).loaded ? 1 : 0;
    }
    // Both outcomes must be well represented for the comparison to mean much
    // (about a third of the documents load).
    if (!HasFailure())
    {
        EXPECT_GT(loaded, Rounds / 5);
        EXPECT_LT(loaded, Rounds * 4 / 5);
    }
}

const fs::path fuzzFolder = fs::path(KORVEX_TEST_DATA_DIR) / ".." / ".." / "fuzz";

// Every seed and past finding of a fuzz target, in a fixed order.
std::vector<fs::path> InputsOf(const std::string& target)
{
    std::vector<fs::path> files;
    for (const char* kind : {"corpus", "regressions"})
    {
        const fs::path folder = fuzzFolder / kind / target;
        if (!fs::is_directory(folder))
            continue;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(XMLModel, FuzzSeedsAndFindingsEndAsTheModelSays)
{
    struct Target
    {
        const char* name;
        const char* prefix; // what the target puts before the input
    };
    std::size_t compared = 0;
    for (const Target& target : {Target{"xml", ""}, Target{"xml_utf16", "\xFF\xFE"}})
    {
        for (const fs::path& file : InputsOf(target.name))
        {
            SCOPED_TRACE(file.string());
            const std::string bytes = target.prefix + ReadFileText(file.string());
            // Includes merge once per process, which the model does not know.
            std::string narrow;
            for (std::size_t i = 0; i < bytes.size(); ++i)
                if (bytes[i] != '\0')
                    narrow += bytes[i];
            if (narrow.find("xs:include") != std::string::npos)
                continue;
            ExpectSameAsModel(bytes, true);
            ++compared;
            if (HasFailure())
                return;
        }
    }
    EXPECT_GT(compared, 100u);
}
} // namespace
