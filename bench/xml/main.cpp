// The XML reader against pugixml and tinyxml2 (Debian's libpugixml-dev and
// libtinyxml2-dev, linked into this benchmark only) on asset-project-shaped
// documents of about 10 KB and 1 MB generated in memory: parsing alone, and
// parsing followed by a walk that reads every element's name, attributes and
// text, as the asset loader does. Each run builds and destroys a whole
// document.
//
// Usage: bench_xml [rounds]

#include "bench/harness/Harness.h"
#include "xml/XML.h"

#include <pugixml.hpp>
#include <tinyxml2.h>

#include <cstring>
#include <string>

namespace
{
// Groups of images, sections, fonts, sounds and animations, as an asset
// project declares them, repeated until the document reaches the size asked.
// The game's files declare ISO-8859-1, which pugixml converts to UTF-8 as it
// parses; with "UTF-8" it reads the bytes as they are.
std::string MakeAssetProject(std::size_t targetSize, const std::string& encoding)
{
    std::string images = "  <AssetGroup Type=\"Image\">\r\n";
    std::string sections = "  <AssetGroup Type=\"ImageSection\">\r\n";
    std::string fonts = "  <AssetGroup Type=\"Font\">\r\n";
    std::string sounds = "  <AssetGroup Type=\"Sound\">\r\n";
    std::string animations = "  <AssetGroup Type=\"Animation\">\r\n";
    std::size_t size = 0;
    for (int i = 0; size < targetSize; ++i)
    {
        const std::string n = std::to_string(i);
        std::string image = "    <Image Name=\"Sheet" + n + "\" File=\"images/sheet" + n +
                            ".tga\" ColorKey=\"0xff00ff\"/>\r\n";
        std::string section;
        for (const char* side : {"L", "R"})
        {
            for (int frame = 0; frame < 4; ++frame)
            {
                section += "    <Section Name=\"Player.Walk" + n + "." + side + "." +
                           std::to_string(frame) + "\" Image=\"Sheet" + n + "\" X=\"" +
                           std::to_string(frame * 32) + "\" Y=\"" + (side[0] == 'L' ? "0" : "48") +
                           "\" W=\"32\" H=\"48\"/>\r\n";
            }
        }
        std::string font =
            "    <Font Name=\"GUI.Font" + n + "\" File=\"fonts/spleen-8x16.pcf\" Size=\"16\"/>\r\n";
        std::string sound =
            "    <Sound Name=\"Machine.Break" + n + "\" File=\"sounds/break" + n + ".wav\"/>\r\n";
        std::string animation;
        for (const char* side : {"L", "R"})
        {
            animation += "    <Animation Name=\"Player.Walk" + n + "." + side + "\">\r\n";
            for (int frame = 0; frame < 4; ++frame)
                animation += "      <Frame Section=\"Player.Walk" + n + "." + side + "." +
                             std::to_string(frame) + "\" Length=\"100\"/>\r\n";
            animation += "    </Animation>\r\n";
        }
        size += image.size() + section.size() + font.size() + sound.size() + animation.size();
        images += image;
        sections += section;
        fonts += font;
        sounds += sound;
        animations += animation;
    }
    const std::string close = "  </AssetGroup>\r\n";
    return "<?xml version=\"1.0\" encoding=\"" + encoding +
           "\"?>\r\n<!-- generated -->\r\n<AssetProject>\r\n" + images + close + sections + close +
           fonts + close + sounds + close + animations + close + "</AssetProject>\r\n";
}

// What a walk reads adds up here, so that no contender can skip it.
std::size_t g_seen = 0;

const unsigned char* Bytes(const std::string& text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

void OursParse(const std::string& text, bool walk)
{
    XML xml;
    bench::Require(xml.Parse(Bytes(text), static_cast<unsigned>(text.size())), "XML::Parse");
    if (!walk)
        return;
    for (const XMLElement* e = xml.GetDocumentNode().FirstChild(); e; e = e->NextInDocument())
    {
        g_seen += e->GetName().size() + e->GetText().size();
        for (const XMLElement::Attribute& a : e->GetAttributes())
            g_seen += a.first.size() + a.second.size();
    }
}

void PugiWalk(const pugi::xml_node& node)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
    {
        if (child.type() != pugi::node_element)
            continue;
        g_seen += std::strlen(child.name()) + std::strlen(child.child_value());
        for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute())
            g_seen += std::strlen(a.name()) + std::strlen(a.value());
        PugiWalk(child);
    }
}

void PugiParse(const std::string& text, bool walk)
{
    pugi::xml_document document;
    bench::Require(document.load_buffer(text.data(), text.size()), "pugixml load_buffer");
    if (walk)
        PugiWalk(document);
}

void TinyWalk(const tinyxml2::XMLElement* parent)
{
    for (const tinyxml2::XMLElement* e = parent->FirstChildElement(); e;
         e = e->NextSiblingElement())
    {
        const char* text = e->GetText();
        g_seen += std::strlen(e->Name()) + (text ? std::strlen(text) : 0);
        for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next())
            g_seen += std::strlen(a->Name()) + std::strlen(a->Value());
        TinyWalk(e);
    }
}

void TinyParse(const std::string& text, bool walk)
{
    tinyxml2::XMLDocument document;
    bench::Require(document.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS,
                   "tinyxml2 Parse");
    if (walk)
        for (const tinyxml2::XMLElement* e = document.FirstChildElement(); e;
             e = e->NextSiblingElement())
            TinyWalk(e);
}
} // namespace

int main(int argc, char** argv)
{
    bench::KeepFreedMemory();
    const int rounds = bench::RoundsFromArguments(argc, argv);
    // Where the time goes (callgrind, one parse of the 1 MB document and the
    // tree destroyed again, a parse in the steady state of the benchmark's
    // loop): ours 28.5 M instructions, pugixml 18.7 M (13.5 M with the UTF-8
    // declaration, which it reads without converting), tinyxml2 53.4 M. Of
    // ours, about a quarter is glibc handing out and taking back the element
    // model's heap blocks: an attribute list per element and a std::string
    // per name or value beyond 15 characters, which the interface (std::string
    // and std::vector in GetName, GetText and GetAttributes) requires.
    const std::string modelCause =
        "the element model keeps every name and value as a std::string of its own and every "
        "attribute list as a std::vector of its own, heap blocks built at parsing and freed "
        "again with the document (glibc's malloc and free are about a quarter of our "
        "instructions)";
    const bench::Goal halfOfPugi{
        0.5, modelCause + "; pugixml parses in place, its names and values point into the "
                          "input, and frees whole pages"};
    const bench::Goal twiceTiny{
        2.0, modelCause + "; tinyxml2 also parses in place and takes its nodes from pools"};
    // Parsing alone with a UTF-8 declaration has no goal: the goal with that
    // declaration is parsing and walking, the way the engine reads a document.
    const bench::Goal noGoal{};

    bench::PrintSection(
        "XML", "XML::Parse of generated asset-project documents against pugixml's load_buffer "
               "and tinyxml2's Parse; \"walk\" also reads every element's name, text and "
               "attributes. Times per document. The game's files declare ISO-8859-1, which "
               "pugixml converts as it parses; the UTF-8 rows declare UTF-8, which it reads as "
               "it is (tinyxml2 reads both alike). The reader has one build for every level "
               "(SSE2, the x86-64 baseline): its figures at each level differ by the machine's "
               "noise alone.");
    bench::PrintHeader();
    for (std::size_t size : {std::size_t(1024 * 1024), std::size_t(10 * 1024)})
    {
        const std::string label = size > 100 * 1024 ? "1 MB" : "10 KB";
        for (const char* encoding : {"ISO-8859-1", "UTF-8"})
        {
            const std::string text = MakeAssetProject(size, encoding);
            // tinyxml2 reads every encoding alike: it is compared once.
            const bool latin1 = std::strcmp(encoding, "UTF-8") != 0;
            for (bool walk : {false, true})
            {
                const std::string what =
                    label + (latin1 ? "" : " UTF-8") + (walk ? ", parse and walk" : ", parse");
                const bench::Work ours = [&] { OursParse(text, walk); };
                bench::PrintRow(what, "pugixml",
                                bench::Compare(
                                    ours, [&] { PugiParse(text, walk); }, rounds),
                                latin1 || walk ? halfOfPugi : noGoal, text.size());
                if (latin1)
                    bench::PrintRow(what, "tinyxml2",
                                    bench::Compare(
                                        ours, [&] { TinyParse(text, walk); }, rounds),
                                    twiceTiny, text.size());
            }
        }
    }
    return g_seen == 0;
}
