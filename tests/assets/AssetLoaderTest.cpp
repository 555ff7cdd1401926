/*
 * Checks the life of assets described in XML project files. LoadProject records a definition for
 * each named element by type and name; BuildRuntimeAssets then turns animation and spline
 * definitions into assets and appends the animations' frames to a table, while other types wait
 * for a plug-in to put its asset into the entry. DestroyRuntimeAssets removes what the loader
 * built, and ReleaseAll drops the entries and logs those that still hold an asset. The fixture
 * writes the project text to a temporary folder and plays the plug-in's part.
 */
#include "assets/AssetLoader.h"
#include "assets/Spline.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "xml/XML.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Assets made by a test are kept in m_pluginAssets as well as in their entries, because the loader
// never deletes them and ReleaseAll forgets the entries that pointed to them.
class AssetLoaderTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // Built assets belong to their builders; drop ours quietly.
        m_loader.DestroyRuntimeAssets();
        // The loader's own assets are gone by now, so this list holds exactly what is left to
        // delete.
        for (CAsset* asset : m_pluginAssets)
            delete asset;
        // The entries of plug-in assets still point at deleted objects. Clearing them keeps
        // ReleaseAll from reporting these as still allocated.
        for (auto& byType : m_loader.Assets())
            for (auto& named : byType.second)
                named.second.asset = nullptr;
        m_loader.ReleaseAll();
    }

    std::string Write(const std::string& name, const std::string& text)
    {
        return m_folder.Write(name, text);
    }

    // Loading adds to what the loader already holds; nothing is reset in between. A second project
    // in the same test passes another name so that the first file stays as it was.
    bool Load(const std::string& text, const std::string& name = "test.assetproject")
    {
        return m_loader.LoadProject(Write(name, text).c_str());
    }

    // The names recorded for a type, in the loader's order.
    std::vector<std::string> Names(AssetType type)
    {
        std::vector<std::string> names;
        for (const auto& named : m_loader.Assets()[type])
            names.push_back(named.first);
        return names;
    }

    // Plays a renderer plug-in: builds the asset for an existing definition.
    void BuildAsPlugin(AssetType type, const std::string& name, CAsset* asset)
    {
        AssetEntry* entry = m_loader.FindEntry(type, name);
        ASSERT_NE(entry, nullptr);
        entry->asset = asset;
        m_pluginAssets.push_back(asset);
    }

    const AnimationFrames& FramesOf(const std::string& name)
    {
        static const AnimationFrames none;
        auto* animation = dynamic_cast<CAnimationAsset*>(m_loader.GetAsset(ASSET_ANIMATION, name));
        return animation ? animation->m_frames : none;
    }

    TempFolder m_folder;
    CAssetLoader m_loader;
    AnimationTable m_table;
    std::vector<CAsset*> m_pluginAssets;
};

// The shared project mixes good entries with ones to be passed over: a group of unknown type, one
// without a type, and an element that is no AssetGroup. Sections are spread over two groups,
// B.Walk stands before A.Run, one Frame has no Length, and Note, Other and Path elements sit where
// a Frame, Point or Spline is expected.
const char* const Project = R"(<?xml version="1.0"?>
<AssetProject>
  <AssetGroup Type="Image">
    <Image Name="Sheet" File="images/sheet.tga"/>
  </AssetGroup>
  <AssetGroup Type="ImageSection">
    <Section Name="Player.Walk.L.1" Image="Sheet" X="0" Y="0" Width="16" Height="32"/>
    <Section Name="Player.Walk.L.2" Image="Sheet" X="16" Y="0" Width="16" Height="32"/>
  </AssetGroup>
  <AssetGroup Type="ImageSection">
    <Section Name="Heart.Red.Top" Image="Sheet" X="32" Y="0" Width="8" Height="8"/>
  </AssetGroup>
  <AssetGroup Type="Images">
    <Image Name="Misspelt"/>
  </AssetGroup>
  <AssetGroup>
    <Image Name="Untyped"/>
  </AssetGroup>
  <Other Type="Image">
    <Image Name="NotAGroup"/>
  </Other>
  <AssetGroup Type="Font">
    <Font Name="GUI.Default" Size="12"/>
  </AssetGroup>
  <AssetGroup Type="Animation">
    <Animation Name="B.Walk">
      <Frame Section="Player.Walk.L.1" Length="100"/>
      <Note Section="Ignored" Length="5"/>
      <Frame Section="Player.Walk.L.2" Length="50.5"/>
      <Frame Section="Heart.Red.Top"/>
    </Animation>
    <Animation Name="A.Run"/>
  </AssetGroup>
  <AssetGroup Type="Spline">
    <Spline Name="Belt">
      <Point X="10" Y="10" ControlX1="0" ControlY1="10" ControlX2="3" ControlY2="-40"/>
      <Point X="5" Y="-12"/>
      <Other X="99" Y="99"/>
    </Spline>
    <Path Name="Detour">
      <Point X="1" Y="1"/>
    </Path>
  </AssetGroup>
</AssetProject>
)";

TEST_F(AssetLoaderTest, RecordsDefinitionsByTypeAndName)
{
    ASSERT_TRUE(Load(Project));
    EXPECT_EQ(Names(ASSET_IMAGE), (std::vector<std::string>{"Sheet"}));
    // Both ImageSection groups end up in one set sorted by name, so the section from the second
    // group comes first.
    EXPECT_EQ(Names(ASSET_IMAGESECTION),
              (std::vector<std::string>{"Heart.Red.Top", "Player.Walk.L.1", "Player.Walk.L.2"}));
    EXPECT_EQ(Names(ASSET_ANIMATION), (std::vector<std::string>{"A.Run", "B.Walk"}));
    EXPECT_EQ(Names(ASSET_SPLINE), (std::vector<std::string>{"Belt", "Detour"}));
    EXPECT_EQ(Names(ASSET_SOUND), std::vector<std::string>{});

    // The definition is a deep copy that outlives the document.
    AssetEntry* entry = m_loader.FindEntry(ASSET_IMAGESECTION, "Player.Walk.L.2");
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->definition, nullptr);
    EXPECT_EQ(entry->definition->GetName(), "Section");
    EXPECT_EQ(entry->definition->GetAttribute("X"), "16");
    // No parent means the copy is cut loose from the document's tree, which may be freed after
    // loading.
    EXPECT_EQ(entry->definition->GetParent(), nullptr);
    entry = m_loader.FindEntry(ASSET_ANIMATION, "B.Walk");
    ASSERT_NE(entry, nullptr);
    // The definition keeps all four children, the Note included; elements that are no Frame are
    // passed over only at the build.
    EXPECT_EQ(entry->definition->ChildCount(), 4u);

    // Nothing is built yet, even where a definition exists.
    EXPECT_EQ(m_loader.GetAsset(ASSET_FONT, "GUI.Default"), nullptr);
    // An unknown name, and a known name under the wrong type, give null just like a definition
    // that is not built yet.
    EXPECT_EQ(m_loader.GetAsset(ASSET_FONT, "Unknown"), nullptr);
    EXPECT_EQ(m_loader.GetAsset(ASSET_MESH, "GUI.Default"), nullptr);
}

TEST_F(AssetLoaderTest, SkipsUnknownGroupsSilently)
{
    // The capture has to start before the load, or lines logged while loading would be missed.
    LogCapture log;
    ASSERT_TRUE(Load(Project));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{});
    for (const char* name : {"Misspelt", "Untyped", "NotAGroup"})
    {
        for (const auto& byType : m_loader.Assets())
            EXPECT_EQ(byType.second.count(name), 0u) << name;
    }
}

TEST_F(AssetLoaderTest, BuildsAnimationsInNameOrder)
{
    ASSERT_TRUE(Load(Project));
    m_table.AppendFrames({{"Earlier", 1.0f}}); // the table may hold lists already
    EXPECT_TRUE(m_loader.BuildRuntimeAssets(m_table));

    auto* run = dynamic_cast<CAnimationAsset*>(m_loader.GetAsset(ASSET_ANIMATION, "A.Run"));
    auto* walk = dynamic_cast<CAnimationAsset*>(m_loader.GetAsset(ASSET_ANIMATION, "B.Walk"));
    ASSERT_NE(run, nullptr);
    ASSERT_NE(walk, nullptr);
    // Index 0 went to the list appended above. The rest follow name order and not file order, so
    // A.Run gets 1 although B.Walk stands first in the file. Having no frames does not cost A.Run
    // its index.
    EXPECT_EQ(run->m_index, 1);
    EXPECT_EQ(walk->m_index, 2);
    EXPECT_FALSE(walk->PluginQuery());
    EXPECT_TRUE(walk->m_text.empty());

    EXPECT_TRUE(run->m_frames.empty());
    const AnimationFrames& frames = walk->m_frames;
    // Three of the four children: the Note is left out although it has a Section and a Length.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].section, "Player.Walk.L.1");
    EXPECT_EQ(frames[0].length, 100.0f);
    EXPECT_EQ(frames[1].length, 50.5f);
    EXPECT_EQ(frames[2].section, "Heart.Red.Top");
    EXPECT_EQ(frames[2].length, 0.0f); // no Length

    ASSERT_EQ(m_table.Count(), 3u);
    ASSERT_EQ(m_table.Frames(2)->size(), 3u);
    EXPECT_EQ((*m_table.Frames(2))[1].section, "Player.Walk.L.2");
    // The index stored in the asset is what ties it to the table. Of the 120 ms, 100 use up the
    // first frame and 20 fall into the second, which lasts 50.5.
    AnimationPosition position{walk->m_index, 0, 0.0f};
    EXPECT_EQ(m_table.Advance(position, 120.0f), "Player.Walk.L.2");

    // A second build leaves what is built alone and appends nothing.
    EXPECT_TRUE(m_loader.BuildRuntimeAssets(m_table));
    EXPECT_EQ(m_loader.GetAsset(ASSET_ANIMATION, "B.Walk"), walk);
    EXPECT_EQ(m_table.Count(), 3u);
}

TEST_F(AssetLoaderTest, BuildsSplinesFromPointsOfSplineElementsOnly)
{
    ASSERT_TRUE(Load(Project));
    m_loader.BuildRuntimeAssets(m_table);

    auto* belt = dynamic_cast<CSplineAsset*>(m_loader.GetAsset(ASSET_SPLINE, "Belt"));
    ASSERT_NE(belt, nullptr);
    // The Other element among the points is not counted.
    ASSERT_EQ(belt->m_points.size(), 2u);
    const SplinePoint& first = belt->m_points[0];
    // Control 2 is control 1 reflected through the point, twice the position minus control 1: x is
    // 2 * 10 - 0 = 20 and y is 2 * 10 - 10 = 10. The file's own 3 and -40 have no effect.
    EXPECT_FLOAT_EQ(first.control2.x, 20.0f); // mirrored, whatever ControlX2 said
    EXPECT_FLOAT_EQ(first.control2.y, 10.0f);
    EXPECT_TRUE(first.align);
    EXPECT_TRUE(first.equalLength);
    // Only X and Y: control 1 at the origin, control 2 mirrors it.
    const SplinePoint& second = belt->m_points[1];
    EXPECT_FLOAT_EQ(second.control1.x, 0.0f);
    EXPECT_FLOAT_EQ(second.control1.y, 0.0f);
    // The same rule with control 1 at zero simply doubles the position (5, -12).
    EXPECT_FLOAT_EQ(second.control2.x, 10.0f);
    EXPECT_FLOAT_EQ(second.control2.y, -24.0f);
    for (const SplinePoint& point : belt->m_points)
        EXPECT_EQ(point.position.z + point.control1.z + point.control2.z, 0.0f);

    auto* detour = dynamic_cast<CSplineAsset*>(m_loader.GetAsset(ASSET_SPLINE, "Detour"));
    ASSERT_NE(detour, nullptr);
    // A Path in a Spline group is recorded and built like the rest, but its points are not read,
    // so the asset exists and is empty.
    EXPECT_TRUE(detour->m_points.empty());
}

TEST_F(AssetLoaderTest, DestroyRuntimeAssetsClearsOnlyTheLoadersOwn)
{
    ASSERT_TRUE(Load(Project));
    m_loader.BuildRuntimeAssets(m_table);
    auto* font = new CFontAsset();
    font->m_font = 7;
    BuildAsPlugin(ASSET_FONT, "GUI.Default", font);

    m_loader.DestroyRuntimeAssets();
    EXPECT_EQ(m_loader.GetAsset(ASSET_ANIMATION, "B.Walk"), nullptr);
    EXPECT_EQ(m_loader.GetAsset(ASSET_SPLINE, "Belt"), nullptr);
    EXPECT_EQ(m_loader.GetAsset(ASSET_FONT, "GUI.Default"), font);
    // Only A.Run and B.Walk were appended here. Their lists stay, so indexes handed out earlier
    // still lead to the same frames.
    EXPECT_EQ(m_table.Count(), 2u); // the table keeps its lists
    EXPECT_NE(m_loader.FindEntry(ASSET_ANIMATION, "B.Walk"), nullptr);
}

TEST_F(AssetLoaderTest, ReleaseAllReportsAssetsStillBuilt)
{
    ASSERT_TRUE(Load(Project));
    auto* section = new CImageSectionAsset();
    BuildAsPlugin(ASSET_IMAGESECTION, "Heart.Red.Top", section);
    // The image is built after the section, yet it is reported first: the report follows the
    // loader's order and not the order of building.
    BuildAsPlugin(ASSET_IMAGE, "Sheet", new CAsset());
    // Building and destroying the loader's own assets first shows that they leave nothing behind
    // for the report.
    m_loader.BuildRuntimeAssets(m_table);
    m_loader.DestroyRuntimeAssets();

    LogCapture log;
    m_loader.ReleaseAll();
    // In type order, then name order; the assets themselves stay alive.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"[Error]Asset Sheet is still allocated!",
                                                     "[Error]Asset Heart.Red.Top is still "
                                                     "allocated!"}));
    EXPECT_TRUE(m_loader.Assets().empty());
    EXPECT_EQ(m_loader.FindEntry(ASSET_IMAGESECTION, "Heart.Red.Top"), nullptr);
    // This write would touch freed memory if ReleaseAll had deleted the asset.
    section->m_section.width = 1; // still ours to touch and delete
}

TEST_F(AssetLoaderTest, DestructorReleasesAndReports)
{
    auto* loader = new CAssetLoader();
    ASSERT_TRUE(loader->LoadProject(Write("p.assetproject", Project).c_str()));
    // An asset on the stack proves that the loader does not delete what it reports, as deleting it
    // would be an error. A sound in a font's entry will do, since the report only needs the entry
    // to be filled.
    CSoundAsset sound;
    loader->FindEntry(ASSET_FONT, "GUI.Default")->asset = &sound;

    LogCapture log;
    delete loader;
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{"[Error]Asset GUI.Default is still allocated!"});
}

TEST_F(AssetLoaderTest, LaterProjectsAddAndReplace)
{
    ASSERT_TRUE(Load(Project));
    m_loader.BuildRuntimeAssets(m_table);
    CAsset* belt = m_loader.GetAsset(ASSET_SPLINE, "Belt");

    LogCapture log;
    // This project replaces one section and the spline, adds a name twice, and has a section
    // without a name, which is recorded under the empty name.
    ASSERT_TRUE(Load(R"(<AssetProject>
  <AssetGroup Type="ImageSection">
    <Section Name="Heart.Red.Top" X="40"/>
    <Section Name="Heart.Blue.Top" X="48"/>
    <Section Name="Heart.Blue.Top" X="56"/>
    <Section X="1"/>
  </AssetGroup>
  <AssetGroup Type="Spline">
    <Spline Name="Belt"/>
  </AssetGroup>
</AssetProject>
)",
                     "second.assetproject"));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{}); // duplicates replace silently
    EXPECT_EQ(Names(ASSET_IMAGESECTION),
              (std::vector<std::string>{"", "Heart.Blue.Top", "Heart.Red.Top", "Player.Walk.L.1",
                                        "Player.Walk.L.2"}));
    EXPECT_EQ(
        m_loader.FindEntry(ASSET_IMAGESECTION, "Heart.Red.Top")->definition->GetAttribute("X"),
        "40");
    // Within one file the later of two equal names wins, so 56 replaces 48.
    EXPECT_EQ(
        m_loader.FindEntry(ASSET_IMAGESECTION, "Heart.Blue.Top")->definition->GetAttribute("X"),
        "56");
    EXPECT_EQ(m_loader.FindEntry(ASSET_IMAGESECTION, "")->definition->GetAttribute("X"), "1");
    // Types that the second project does not mention keep their definitions.
    EXPECT_EQ(Names(ASSET_ANIMATION), (std::vector<std::string>{"A.Run", "B.Walk"}));

    // A replaced definition keeps its built asset, so that its builder still
    // finds it to destroy it.
    EXPECT_EQ(m_loader.GetAsset(ASSET_SPLINE, "Belt"), belt);
    EXPECT_EQ(m_loader.FindEntry(ASSET_SPLINE, "Belt")->definition->ChildCount(), 0u);
}

TEST_F(AssetLoaderTest, FramesWithOddLengthsLoadAndNeverHang)
{
    ASSERT_TRUE(Load(R"(<AssetProject>
  <AssetGroup Type="Animation">
    <Animation Name="Odd">
      <Frame Section="Words" Length="abc"/>
      <Frame Section="Later" Length="10"/>
    </Animation>
    <Animation Name="Negative">
      <Frame Section="N1" Length="-20"/>
      <Frame Section="N2" Length="-1"/>
    </Animation>
    <Animation Name="Huge">
      <Frame Section="H1" Length="999999999999999999999999999999999999999999999"/>
      <Frame Section="H2" Length="1"/>
    </Animation>
    <Animation Name="Tiny">
      <Frame Section="T1" Length="0.000001"/>
      <Frame Section="T2" Length="0.000002"/>
      <Frame Section="T3" Length="7"/>
    </Animation>
  </AssetGroup>
</AssetProject>
)"));
    ASSERT_TRUE(m_loader.BuildRuntimeAssets(m_table));
    struct Case
    {
        const char* animation;
        const char* section; // where a long step leaves it; null: anywhere
    };
    // In the first two animations the opening frame has no positive length, so no step leaves it.
    // H1 outlasts the step of 1e30. In Tiny one pass takes about 7 ms, and where so large a step
    // lands depends on rounding, so any section will do as long as there is one.
    const Case cases[] = {
        {"Odd", "Words"}, // not a number reads as 0: the animation rests
        {"Negative", "N1"},
        {"Huge", "H1"}, // longer than any float: one very long frame
        {"Tiny", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.animation);
        auto* animation =
            dynamic_cast<CAnimationAsset*>(m_loader.GetAsset(ASSET_ANIMATION, c.animation));
        ASSERT_NE(animation, nullptr);
        AnimationPosition position{animation->m_index, 0, 0.0f};
        const std::string section = m_table.Advance(position, 1e30f);
        EXPECT_FALSE(section.empty());
        if (c.section != nullptr)
        {
            EXPECT_EQ(section, c.section);
        }
        // A second step close to the largest float starts from wherever the first one ended.
        EXPECT_FALSE(m_table.Advance(position, 3.4e38f).empty());
    }
}

TEST_F(AssetLoaderTest, BadFilesRecordNothing)
{
    ASSERT_TRUE(Load(Project));
    // Lists each entry as type and name together, so an entry that appears, vanishes or moves to
    // another type shows up in the comparison.
    auto recorded = [&]
    {
        std::vector<std::string> all;
        for (const auto& byType : m_loader.Assets())
            for (const auto& named : byType.second)
                all.push_back(std::to_string(byType.first) + ":" + named.first);
        return all;
    };
    const std::vector<std::string> before = recorded();

    struct Case
    {
        const char* name;
        std::string text;
    };
    // The first two texts are not well-formed XML: one lacks the closing root tag, the other a
    // closing quote. The third is well-formed but has the wrong root element.
    const Case cases[] = {
        {"not closed", "<AssetProject><AssetGroup Type=\"Font\"><Font Name=\"X\"/></AssetGroup>"},
        {"broken tag",
         "<AssetProject><AssetGroup Type=\"Font\"><Font Name=\"X/></AssetGroup></AssetProject>"},
        {"no project",
         "<Assets><AssetGroup Type=\"Font\"><Font Name=\"X\"/></AssetGroup></Assets>\n"},
        {"empty", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const std::string path = Write("bad.assetproject", c.text);
        EXPECT_FALSE(m_loader.LoadProject(path.c_str()));
        ASSERT_FALSE(log.Lines().empty());
        const std::string& last = log.Lines().back();
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix. Only the last line is looked at; others may come before it.
        EXPECT_EQ(last.rfind("[Warning]CAssetLoader::LoadProject ", 0), 0u) << last;
        EXPECT_NE(last.find(path), std::string::npos) << last;
        // In the unclosed text the font stands complete before the fault, so recording entries
        // while still reading would leave it behind.
        EXPECT_EQ(m_loader.FindEntry(ASSET_FONT, "X"), nullptr);
    }

    LogCapture log;
    const std::string missing = m_folder.File("missing.assetproject");
    EXPECT_FALSE(m_loader.LoadProject(missing.c_str()));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{
                               "[Warning]CAssetLoader::LoadProject could not load " + missing});
    // A null path is refused like a missing file. The log was compared before this call, so what
    // it logs is left open.
    EXPECT_FALSE(m_loader.LoadProject(nullptr));
    EXPECT_EQ(recorded(), before);
}

TEST(AssetLoaderService, OneLoaderForTheProcessThatAnswersNoTopic)
{
    CAssetLoader* loader = GetAssetLoader();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(GetAssetLoader(), loader);
    IService* service = loader;
    // Notify is called through the base class, as a caller that knows only services would do;
    // false is the answer even to a topic bearing the loader's name.
    EXPECT_FALSE(service->Notify("AssetLoader.AssetsLoaded", loader));
}
} // namespace
