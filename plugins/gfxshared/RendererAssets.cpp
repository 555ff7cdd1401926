/*
 * Turns an asset project's definitions into drawable images, sections and fonts, and later takes
 * them all down again. Pixels go from a file through ReadImageFile and ConvertForDrawing to the
 * renderer's IImageMaker, and a font's glyph atlas goes to the same maker. Sections hold no
 * pixels, only a rectangle on an image found by name, so they depend on the images being built
 * first. Raw pointers to the finished images sit in assets and in m_owned, while m_images and the
 * fonts hold the images themselves, which fixes the order in which Destroy works.
 */
#include "plugins/gfxshared/RendererAssets.h"

#include "plugins/gfxshared/ImageFiles.h"
#include "plugins/gfxshared/SectionAnchor.h"

#include "assets/AssetLoader.h"
#include "foundation/DataChunk.h"
#include "foundation/Log.h"
#include "imaging/ImageData.h"
#include "imaging/ImageLoader.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace
{
// What an Image entry holds: the renderer's image, owned by CRendererAssets.
class CImageAsset : public CAsset
{
public:
    // The pointer is borrowed from m_images, so this asset must be gone before that list is
    // cleared.
    explicit CImageAsset(const CFrameImage* image) : m_image(image) {}
    const CFrameImage* m_image;
};

// A whole decimal integer (optional '-'), nothing else.
bool ParseInt(const std::string& text, long minimum, long maximum, int& value)
{
    if (text.empty())
        return false;
    // strtol sets errno on overflow but does not clear it on success, so an error left by an
    // earlier call would make a good number fail.
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // "12px" fails because end stops at the 'p', and "px" because end never moves. The range is
    // checked while the number is still a long, so the cast below cannot change it. On any failure
    // value keeps what the caller put there.
    if (errno != 0 || end == text.c_str() || *end != '\0' || parsed < minimum || parsed > maximum)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

} // namespace

CRendererAssets::CRendererAssets(std::string owner) : m_owner(std::move(owner)) {}

CRendererAssets::~CRendererAssets() = default;

void CRendererAssets::Build(CAssetLoader& loader, const CImageLoader* formats, IImageMaker& maker)
{
    // Sections look their image up among those already built, so swapping the first two calls
    // would skip each section whose image is new in this build.
    BuildImages(loader, formats, maker);
    BuildSections(loader);
    BuildFonts(loader, maker);
}

void CRendererAssets::BuildImages(CAssetLoader& loader, const CImageLoader* formats,
                                  IImageMaker& maker)
{
    // Each step that fails logs its own reason and returns before Keep, so a skipped image leaves
    // nothing in m_owned, m_images or m_imageNames.
    CBuiltAssets::ForEachUnbuilt(
        loader, ASSET_IMAGE,
        [&](const std::string& name, const XMLElement& definition, CAsset*& slot)
        {
            const std::string file = definition.GetAttribute("File");
            const char* owner = m_owner.c_str();
            if (file.empty())
            {
                LogWarning("%s: Image %s skipped: it names no File", owner, name.c_str());
                return;
            }
            // Tested for each image rather than once up front, so the log names every image that
            // is lost.
            if (formats == nullptr)
            {
                LogWarning("%s: Image %s skipped: there is no ImageLoader to read %s", owner,
                           name.c_str(), file.c_str());
                return;
            }
            std::string reader;
            std::unique_ptr<ImageData> pixels =
                ReadImageFile(*formats, ResolveAssetPath(file), reader);
            if (pixels == nullptr)
            {
                // The reader's name tells the two failures apart: empty means no handler accepted
                // the file, otherwise the named handler accepted it and then failed.
                LogWarning("%s: Image %s skipped: %s %s", owner, name.c_str(), file.c_str(),
                           reader.empty() ? "is missing or of no known image format"
                                          : ("could not be read as a " + reader).c_str());
                return;
            }
            if (!ConvertForDrawing(*pixels))
            {
                LogWarning("%s: Image %s skipped: the pixels of %s cannot be converted", owner,
                           name.c_str(), file.c_str());
                return;
            }
            std::unique_ptr<CFrameImage> image = maker.MakeImage(std::move(pixels));
            if (image == nullptr)
            {
                LogWarning("%s: Image %s skipped: %s could not be made into an image", owner,
                           name.c_str(), file.c_str());
                return;
            }
            // The asset and m_owned take the raw address first, because the move into m_images
            // empties the pointer. The image and its name are then appended together, since
            // FindImage relies on equal indexes in both lists.
            m_built.Keep(ASSET_IMAGE, name, std::make_unique<CImageAsset>(image.get()), slot);
            m_owned.insert(image.get());
            m_images.push_back(std::move(image));
            m_imageNames.push_back(name);
        });
}

const CFrameImage* CRendererAssets::FindImage(const std::string& name) const
{
    // A linear search in which the first image of that name wins. The result stays valid while
    // m_images grows, because the vector moves only the owning pointers, not the images.
    for (std::size_t i = 0; i < m_imageNames.size(); ++i)
        if (m_imageNames[i] == name)
            return m_images[i].get();
    return nullptr;
}

void CRendererAssets::BuildSections(CAssetLoader& loader)
{
    CBuiltAssets::ForEachUnbuilt(
        loader, ASSET_IMAGESECTION,
        [&](const std::string& name, const XMLElement& definition, CAsset*& slot)
        {
            const char* owner = m_owner.c_str();
            const std::string imageName = definition.GetAttribute("Image");
            const CFrameImage* image = FindImage(imageName);
            if (image == nullptr)
            {
                LogWarning("%s: Section %s skipped: there is no image %s", owner, name.c_str(),
                           imageName.c_str());
                return;
            }
            int x = 0, y = 0, width = 0, height = 0, anchorX = 0, anchorY = 0;
            const std::string anchorXText = definition.GetAttribute("AnchorX");
            const std::string anchorYText = definition.GetAttribute("AnchorY");
            // The four rectangle values are required, while an empty anchor is accepted and stays
            // 0. Anchors are held to the 16-bit range because PackAnchor keeps just 16 bits of
            // each.
            if (!ParseInt(definition.GetAttribute("X"), 0, INT_MAX, x) ||
                !ParseInt(definition.GetAttribute("Y"), 0, INT_MAX, y) ||
                !ParseInt(definition.GetAttribute("Width"), 1, INT_MAX, width) ||
                !ParseInt(definition.GetAttribute("Height"), 1, INT_MAX, height) ||
                (!anchorXText.empty() && !ParseInt(anchorXText, SHRT_MIN, SHRT_MAX, anchorX)) ||
                (!anchorYText.empty() && !ParseInt(anchorYText, SHRT_MIN, SHRT_MAX, anchorY)))
            {
                LogWarning(
                    "%s: Section %s skipped: X, Y, Width and Height must be whole numbers "
                    "(Width and Height above 0), AnchorX and AnchorY whole numbers from %d to %d",
                    owner, name.c_str(), SHRT_MIN, SHRT_MAX);
                return;
            }
            // Subtracting avoids the overflow that x + width could cause near INT_MAX. With an
            // image 256 wide and a section 64 wide, x may be at most 192. A section wider than the
            // image gives a negative limit, which no x passes.
            if (x > image->GetWidth() - width || y > image->GetHeight() - height)
            {
                LogWarning("%s: Section %s skipped: %d,%d %dx%d reaches outside image %s (%dx%d)",
                           owner, name.c_str(), x, y, width, height, imageName.c_str(),
                           image->GetWidth(), image->GetHeight());
                return;
            }
            auto asset = std::make_unique<CImageSectionAsset>();
            SectionInfo& section = asset->m_section;
            // The section points at the image through IRenderImage; the draw
            // calls turn it back into the renderer's own image.
            section.image = const_cast<CFrameImage*>(image);
            section.x = x;
            section.y = y;
            section.width = width;
            section.height = height;
            // An anchor of (16, 32) packs to 32 * 65536 + 16 = 2097168, and (-1, 0) to 65535,
            // which AnchorX reads back as -1.
            section.extra = PackAnchor(anchorX, anchorY);
            section.UpdateTexCoords();
            m_built.Keep(ASSET_IMAGESECTION, name, std::move(asset), slot);
        });
}

// Nothing is recorded here: the caller owns the font and must pass it to AddFont to get a handle
// and have its image accepted by Owns.
std::unique_ptr<CGlyphFont> CRendererAssets::LoadFont(const std::string& name,
                                                      const std::string& path, int pixelSize,
                                                      int outline, IImageMaker& maker) const
{
    const ByteBuffer file = ReadFileToBuffer(ResolveAssetPath(path).c_str());
    if (file.IsEmpty())
    {
        LogWarning("%s: Font %s skipped: %s is missing or empty", m_owner.c_str(), name.c_str(),
                   path.c_str());
        return nullptr;
    }
    std::string error;
    std::unique_ptr<CGlyphFont> font = CGlyphFont::Load(file, pixelSize, outline, error);
    std::unique_ptr<CFrameImage> atlas;
    if (font != nullptr)
        atlas = maker.MakeImage(font->TakeAtlas());
    // The atlas is null both when the font failed to load and when the maker refused its glyphs,
    // so one test covers both and the font pointer picks the message.
    if (atlas == nullptr)
    {
        LogWarning("%s: Font %s skipped: %s: %s", m_owner.c_str(), name.c_str(), path.c_str(),
                   font == nullptr ? error.c_str() : "its glyphs could not be made into an image");
        return nullptr;
    }
    // This has to happen before AddFont, which records the address of the font's image.
    font->SetImage(std::move(atlas));
    return font;
}

void CRendererAssets::BuildFonts(CAssetLoader& loader, IImageMaker& maker)
{
    CBuiltAssets::ForEachUnbuilt(
        loader, ASSET_FONT,
        [&](const std::string& name, const XMLElement& definition, CAsset*& slot)
        {
            const std::string file = definition.GetAttribute("File");
            int size = 0;
            if (file.empty() ||
                !ParseInt(definition.GetAttribute("Size"), 1, CGlyphFont::MaxPixelSize, size))
            {
                LogWarning("%s: Font %s skipped: it needs a File and a Size from 1 to %d",
                           m_owner.c_str(), name.c_str(), CGlyphFont::MaxPixelSize);
                return;
            }
            std::unique_ptr<CGlyphFont> font =
                LoadFont(name, file, size, OutlineOf(name, definition), maker);
            // LoadFont has already logged the reason.
            if (font == nullptr)
                return;
            auto asset = std::make_unique<CFontAsset>();
            asset->m_font = AddFont(std::move(font));
            m_built.Keep(ASSET_FONT, name, std::move(asset), slot);
        });
}

// A font whose outline cannot be read is still worth having: it is built
// without one.
int CRendererAssets::OutlineOf(const std::string& name, const XMLElement& definition) const
{
    const std::string text = definition.GetAttribute("Outline");
    int outline = 0;
    if (!text.empty() && !ParseInt(text, 0, CGlyphFont::MaxOutline, outline))
    {
        LogWarning("%s: Font %s is drawn without an outline: Outline must be a whole number "
                   "from 0 to %d, not %s",
                   m_owner.c_str(), name.c_str(), CGlyphFont::MaxOutline, text.c_str());
        return 0;
    }
    return outline;
}

void CRendererAssets::Destroy(CAssetLoader* loader)
{
    // The assets go first because image and section assets point into m_images. Clearing m_owned
    // makes Owns refuse the old addresses, and with m_fonts empty the handles start again at 1.
    m_built.Destroy(loader);
    m_fonts.clear();
    m_images.clear();
    m_imageNames.clear();
    m_owned.clear();
}

int CRendererAssets::AddFont(std::unique_ptr<CGlyphFont> font)
{
    // The image's address is read before the move empties font. The handle is the list's size
    // after the append, so the first font, at index 0, gets 1.
    m_owned.insert(font->GetImage());
    m_fonts.push_back(std::move(font));
    return static_cast<int>(m_fonts.size());
}

const CGlyphFont* CRendererAssets::GetFont(int handle) const
{
    // The test comes before the cast, as a negative handle would turn into a huge index. Handle 3
    // reads index 2. Fonts are not removed singly, so a handle holds until Destroy.
    if (handle < 1 || handle > static_cast<int>(m_fonts.size()))
        return nullptr;
    return m_fonts[static_cast<std::size_t>(handle) - 1].get();
}
