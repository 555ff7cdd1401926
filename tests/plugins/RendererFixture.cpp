/*
 * Builds the scene that renderer tests draw and reads the result back. SceneProject writes three
 * small images into the test's temporary folder and returns project XML that names them. Once
 * m_services has built those assets, Section and Font find them by name for drawing calls.
 * Screenshot ends the frame the test began and returns its pixels.
 */
#include "tests/plugins/RendererFixture.h"

namespace
{
constexpr std::uint32_t Magenta = 0xFFFF00FF;
constexpr std::uint32_t Red = 0xFFFF0000;
} // namespace

std::string RendererTestName(const char* fileName)
{
    const std::string name = fileName;
    // Cuts at the first dot; without one, find gives npos and the whole name is kept.
    return name.substr(0, name.find('.'));
}

void DrawMarkers(IRenderDevice& renderer)
{
    // A failed ASSERT returns from this function only, so the caller carries on.
    ASSERT_TRUE(renderer.BeginFrame());
    renderer.FillRect(0, 0, 640, 480, 0xFF0000FF);
    renderer.FillRect(0, 0, 1, 1, 0xFFFF0000);
    renderer.FillRect(639, 479, 1, 1, 0xFF00FF00);
    renderer.EndFrame();
    renderer.Present(nullptr, nullptr);
}

std::string RendererTest::SceneProject(const std::string& extraGroups)
{
    ImageData sprites =
        MakeImage(IF_R8G8B8, 16, 16,
                  [](int x, int y) { return x >= 2 && x < 6 && y >= 2 && y < 6 ? Red : Magenta; });
    EXPECT_TRUE(WriteImage(m_folder.File("sprites.tga"), "TGA Image", sprites));
    // The values are palette indices: (0, 0) and (1, 1) get 0, white, the other two 1, blue.
    ImageData checker = MakeImage(IF_P8, 2, 2, [](int x, int y) { return (x + y) % 2u; });
    checker.GetPalette()->SetColor(0, 255, 255, 255);
    checker.GetPalette()->SetColor(1, 0, 0, 255);
    EXPECT_TRUE(WriteImage(m_folder.File("checker.bmp"), "BMP Image", checker));
    // Alpha 0x80 is 128 of 255.
    ImageData glass = MakeImage(IF_A8R8G8B8, 1, 1, [](int, int) { return 0x8000FF00u; });
    EXPECT_TRUE(WriteImage(m_folder.File("glass.tga"), "TGA Image", glass));

    return "<AssetProject>"
           "<AssetGroup Type=\"Image\">"
           "<Image Name=\"Sprites\" File=\"" +
           m_folder.File("sprites.tga") +
           "\"/>"
           "<Image Name=\"Checker\" File=\"" +
           m_folder.File("checker.bmp") +
           "\"/>"
           "<Image Name=\"Glass\" File=\"" +
           m_folder.File("glass.tga") +
           "\"/>"
           "</AssetGroup>"
           "<AssetGroup Type=\"ImageSection\">"
           "<Section Name=\"Dot\" Image=\"Sprites\" X=\"0\" Y=\"0\" Width=\"8\" Height=\"8\" "
           "AnchorX=\"2\" AnchorY=\"2\"/>"
           "<Section Name=\"Checker\" Image=\"Checker\" X=\"0\" Y=\"0\" Width=\"2\" Height=\"2\"/>"
           "<Section Name=\"Glass\" Image=\"Glass\" X=\"0\" Y=\"0\" Width=\"1\" Height=\"1\"/>"
           "</AssetGroup>"
           "<AssetGroup Type=\"Font\">"
           "<Font Name=\"Text\" File=\"" +
           TestFontPath() +
           "\" Size=\"16\"/>"
           "</AssetGroup>" +
           extraGroups + "</AssetProject>";
}

const SectionInfo& RendererTest::Section(const char* name)
{
    // Static, because the failure path returns a reference that must outlive the call.
    static const SectionInfo none;
    auto* asset = dynamic_cast<CImageSectionAsset*>(m_services.Built(ASSET_IMAGESECTION, name));
    // EXPECT, since ASSERT's bare return does not compile in a function that returns a value. The
    // cast also gives null for an asset of another type.
    EXPECT_NE(asset, nullptr) << name;
    return asset != nullptr ? asset->m_section : none;
}

int RendererTest::Font(const char* name)
{
    auto* asset = dynamic_cast<CFontAsset*>(m_services.Built(ASSET_FONT, name));
    EXPECT_NE(asset, nullptr) << name;
    return asset != nullptr ? asset->m_font : 0;
}

std::unique_ptr<ImageData> RendererTest::Screenshot(IRenderDevice& renderer)
{
    // The frame must still be open here, so callers leave EndFrame to this method.
    renderer.EndFrame();
    renderer.Present(nullptr, nullptr);
    const std::string path = m_folder.File("shot.tga");
    EXPECT_TRUE(renderer.SaveScreenshot(path));
    std::unique_ptr<ImageData> shot = ReadTga(path);
    EXPECT_NE(shot, nullptr);
    // Guards the size checks, as a failed EXPECT does not stop the function; callers may receive
    // null.
    if (shot != nullptr)
    {
        EXPECT_EQ(shot->GetWidth(), 640);
        EXPECT_EQ(shot->GetHeight(), 480);
    }
    return shot;
}
