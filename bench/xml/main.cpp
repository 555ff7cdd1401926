// Parses asset-project-shaped documents of about 10 KB and 1 MB with our XML
// reader and with pugixml, and reports bytes per second (median of the
// repetitions). Run a Release build:
//   build/bench/bench_xml

#include "xml/XML.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// Groups of images, sections, fonts, sounds and animations, as an asset
// project declares them, repeated until the document reaches the size asked.
std::string MakeAssetProject(std::size_t targetSize)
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
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<!-- generated -->\r\n"
           "<AssetProject>\r\n" +
           images + close + sections + close + fonts + close + sounds + close + animations + close +
           "</AssetProject>\r\n";
}

const std::string& Document(std::size_t size)
{
    static const std::string small = MakeAssetProject(10 * 1024);
    static const std::string large = MakeAssetProject(1024 * 1024);
    return size < 100 * 1024 ? small : large;
}

void Korvex(benchmark::State& state)
{
    const std::string& text = Document(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
    {
        XML xml;
        if (!xml.Parse(reinterpret_cast<const unsigned char*>(text.data()),
                       static_cast<unsigned>(text.size())))
        {
            state.SkipWithError("parse failed");
            break;
        }
        benchmark::DoNotOptimize(xml.GetDocumentNode().FirstChild());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["doc_bytes"] = static_cast<double>(text.size());
}

void Pugixml(benchmark::State& state)
{
    const std::string& text = Document(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
    {
        pugi::xml_document document;
        if (!document.load_buffer(text.data(), text.size()))
        {
            state.SkipWithError("parse failed");
            break;
        }
        benchmark::DoNotOptimize(document.first_child());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["doc_bytes"] = static_cast<double>(text.size());
}

void Sizes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(10 * 1024)->Arg(1024 * 1024)->Repetitions(9)->ReportAggregatesOnly(true);
}

BENCHMARK(Korvex)->Apply(Sizes);
BENCHMARK(Pugixml)->Apply(Sizes);
} // namespace

BENCHMARK_MAIN();
