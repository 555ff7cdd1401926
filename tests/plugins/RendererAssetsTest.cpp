// What the renderers build from the asset project, what they skip, and how
// they hand everything back on Release: every renderer the system can test
// here (DrawingRenderers); the accelerated renderer's refusal where there is
// no GPU is in sdl/.

#include "tests/plugins/RendererFixture.h"

#include "tests/support/LogCapture.h"

#include <fstream>

namespace
{
// The plug-in named by the parameter is loaded afresh for each test. As a member of the derived
// class it is destroyed before the fixture's base, so the services and window outlive it.
class RendererAssetsTest : public RendererTest, public testing::WithParamInterface<const char*>
{
protected:
    LoadedPlugin<IRenderDevice> m_renderer{GetParam()};
};

TEST_P(RendererAssetsTest, MissingAndBrokenFilesAreLoggedAndSkippedTheRestIsBuilt)
{
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before anything reads the file. The same file serves as a broken image and as a broken font.
    std::ofstream(m_folder.File("broken.tga"), std::ios::binary) << "no image in here";
    const std::string broken = m_folder.File("broken.tga");
    // The extra groups are added to the usual scene, so good and bad entries are built in one go.
    // Orphan depends on an image that itself fails, Outside would reach to 10 + 8 = 18 in both
    // directions, and FarAnchor's 40000 is above 32767, the most a signed 16-bit half can hold.
    ASSERT_TRUE(m_services.LoadProject(SceneProject(
        "<AssetGroup Type=\"Image\">"
        "<Image Name=\"Missing\" File=\"images\\missing.tga\"/>"
        "<Image Name=\"Broken\" File=\"" +
        broken +
        "\"/>"
        "</AssetGroup>"
        "<AssetGroup Type=\"ImageSection\">"
        "<Section Name=\"Orphan\" Image=\"Missing\" X=\"0\" Y=\"0\" Width=\"1\" Height=\"1\"/>"
        "<Section Name=\"Outside\" Image=\"Sprites\" X=\"10\" Y=\"10\" Width=\"8\" Height=\"8\"/>"
        "<Section Name=\"Wordy\" Image=\"Sprites\" X=\"0\" Y=\"0\" Width=\"ten\" Height=\"8\"/>"
        "<Section Name=\"FarAnchor\" Image=\"Sprites\" X=\"0\" Y=\"0\" Width=\"1\" Height=\"1\" "
        "AnchorX=\"40000\"/>"
        "</AssetGroup>"
        "<AssetGroup Type=\"Font\">"
        "<Font Name=\"NoFile\" File=\"fonts\\missing.ttf\" Size=\"12\"/>"
        "<Font Name=\"NotAFont\" File=\"" +
        broken +
        "\" Size=\"12\"/>"
        "<Font Name=\"NoSize\" File=\"" +
        TestFontPath() +
        "\"/>"
        "<Font Name=\"Ringed\" File=\"" +
        TestFontPath() +
        "\" Size=\"12\" Outline=\"1\"/>"
        "<Font Name=\"WideRing\" File=\"" +
        TestFontPath() +
        "\" Size=\"12\" Outline=\"99\"/>"
        "<Font Name=\"WordyRing\" File=\"" +
        TestFontPath() +
        "\" Size=\"12\" Outline=\"one\"/>"
        "</AssetGroup>")));
    // Starts after the project is loaded, so the lines checked below come from creating the
    // device, which must succeed despite the bad entries.
    LogCapture log;
    ASSERT_TRUE(m_renderer->CreateDevice(640, 480, 16, m_window.Handle(), false, GetEnvironment()));

    // Being built and being logged are separate columns because an entry can be both: WideRing and
    // WordyRing lose their outline with a message but still yield a font.
    const struct
    {
        AssetType type;
        const char* name;
        bool built;
        const char* logged; // part of the line that names it, for the skipped ones
    } cases[] = {
        {ASSET_IMAGE, "Sprites", true, nullptr},
        {ASSET_IMAGE, "Checker", true, nullptr},
        {ASSET_IMAGE, "Glass", true, nullptr},
        {ASSET_IMAGESECTION, "Dot", true, nullptr},
        {ASSET_FONT, "Text", true, nullptr},
        {ASSET_IMAGE, "Missing", false, "Image Missing skipped: images\\missing.tga"},
        {ASSET_IMAGE, "Broken", false, "Image Broken skipped"},
        {ASSET_IMAGESECTION, "Orphan", false, "Section Orphan skipped: there is no image Missing"},
        {ASSET_IMAGESECTION, "Outside", false, "Section Outside skipped"},
        {ASSET_IMAGESECTION, "Wordy", false, "Section Wordy skipped"},
        {ASSET_IMAGESECTION, "FarAnchor", false, "Section FarAnchor skipped"},
        {ASSET_FONT, "NoFile", false, "Font NoFile skipped"},
        {ASSET_FONT, "NotAFont", false, "Font NotAFont skipped"},
        {ASSET_FONT, "NoSize", false, "Font NoSize skipped"},
        {ASSET_FONT, "Ringed", true, nullptr},
        // An outline that cannot be read costs the outline, not the font.
        {ASSET_FONT, "WideRing", true, "Font WideRing is drawn without an outline"},
        {ASSET_FONT, "WordyRing", true, "Font WordyRing is drawn without an outline"},
    };
    // EXPECT rather than ASSERT, so one wrong entry does not hide the results of those after it.
    for (const auto& c : cases)
    {
        EXPECT_EQ(m_services.Built(c.type, c.name) != nullptr, c.built) << c.name;
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(LoggedPart(log, c.logged)) << c.logged;
        }
    }
    // The anchor travels in the section's own field: low half X, high half Y.
    EXPECT_EQ(Section("Dot").extra, (2 << 16) | 2);
    EXPECT_FLOAT_EQ(Section("Dot").texRight, 0.5f);
    m_renderer->Release();
}

// The project is loaded once and the device created four times, twice in each pass, so Release has
// to leave the loader's entries in place for the next build.
TEST_P(RendererAssetsTest, ReleaseHandsEverythingBackAndTheNextStartBuildsAndAnnouncesAgain)
{
    ASSERT_TRUE(m_services.LoadProject(SceneProject()));
    for (int start = 1; start <= 2; ++start)
    {
        ASSERT_TRUE(
            m_renderer->CreateDevice(640, 480, 16, m_window.Handle(), false, GetEnvironment()));
        EXPECT_EQ(m_services.BuiltCount(), 7) << "start " << start;
        // ASSERT, because back() on an empty list is undefined. The count matches the pass: the
        // first creates leave one notice, the second create makes two and the pop at the end
        // leaves one, so pass 2 finds two here.
        ASSERT_EQ(m_services.gui.notices.size(), static_cast<std::size_t>(start));
        EXPECT_EQ(m_services.gui.notices.back().first, NotifyTopic::AssetsLoaded);
        EXPECT_EQ(m_services.gui.notices.back().second, &m_services.Loader());

        // Copied by value while the assets still exist; after Release there is no built Dot to
        // take it from.
        const SectionInfo stale = Section("Dot");
        m_renderer->Release();
        // Zero means that no entry holds an asset any more, not that the entries are gone.
        EXPECT_EQ(m_services.BuiltCount(), 0) << "start " << start;

        // A section kept across the switch names an image that is gone: it
        // must be refused, never read.
        ASSERT_TRUE(
            m_renderer->CreateDevice(640, 480, 16, m_window.Handle(), false, GetEnvironment()));
        ASSERT_TRUE(m_renderer->BeginFrame());
        // No pixel is read back: the test passes this point if the draw and the rest of the frame
        // return normally.
        m_renderer->DrawSection(10, 10, stale, 0xFFFF00FF, 1);
        m_renderer->EndFrame();
        m_renderer->Present(nullptr, nullptr);
        m_renderer->Release();
        // Drops the notice of this pass's second create, so that the size check in the next pass
        // holds.
        m_services.gui.notices.pop_back();
    }
}

// GoogleTest needs unique test names of letters, digits and underscores, so the suffix comes from
// RendererTestName instead of the raw parameter.
INSTANTIATE_TEST_SUITE_P(Renderers, RendererAssetsTest, testing::ValuesIn(DrawingRenderers()),
                         [](const testing::TestParamInfo<const char*>& test)
                         { return RendererTestName(test.param); });
} // namespace
