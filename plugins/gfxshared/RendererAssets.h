#pragma once
// The assets a renderer builds from the asset project: images, image sections
// and fonts (their definitions' attributes are described in plugins/README.md).
// A definition that names a missing or broken file is logged and skipped; the
// rest are built. Everything built here is destroyed here again, and the
// loader's pointers to it cleared, before the loader releases its entries.
// Main thread only.

#include "plugins/common/BuiltAssets.h"
#include "plugins/gfxshared/FrameImage.h"
#include "plugins/gfxshared/GlyphFont.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class CImageLoader;
class ImageData;
class XMLElement;

// What the renderer makes of an A8R8G8B8 image: its own kind of image, or
// null (logged) when it cannot.
class IImageMaker
{
public:
    virtual ~IImageMaker() = default;
    virtual std::unique_ptr<CFrameImage> MakeImage(std::unique_ptr<ImageData> argb) = 0;
};

class CRendererAssets
{
public:
    // owner names the renderer in log lines.
    explicit CRendererAssets(std::string owner);
    ~CRendererAssets();
    CRendererAssets(const CRendererAssets&) = delete;
    CRendererAssets& operator=(const CRendererAssets&) = delete;

    // Builds every Image, then ImageSection, then Font definition that has no
    // asset yet. formats may be null (no image is read then).
    void Build(CAssetLoader& loader, const CImageLoader* formats, IImageMaker& maker);
    // Destroys everything built, clearing the pointers the loader still has
    // to it; loader may be null.
    void Destroy(CAssetLoader* loader);

    // Font handles start at 1; 0 is none.
    int AddFont(std::unique_ptr<CGlyphFont> font);
    const CGlyphFont* GetFont(int handle) const;
    // Whether the image is one of ours (a section's or a font's), by address
    // only: a section kept from an earlier renderer is refused, not read.
    bool Owns(const IRenderImage* image) const { return m_owned.count(image) != 0; }
    // Loads a font file (a File attribute, see ResolveAssetPath) at the
    // size, with an outline of that many pixels (0: none); null (logged)
    // when it cannot.
    std::unique_ptr<CGlyphFont> LoadFont(const std::string& name, const std::string& path,
                                         int pixelSize, int outline, IImageMaker& maker) const;

private:
    void BuildImages(CAssetLoader& loader, const CImageLoader* formats, IImageMaker& maker);
    void BuildSections(CAssetLoader& loader);
    void BuildFonts(CAssetLoader& loader, IImageMaker& maker);
    int OutlineOf(const std::string& name, const XMLElement& definition) const;
    const CFrameImage* FindImage(const std::string& name) const;

    std::string m_owner;
    CBuiltAssets m_built;
    std::vector<std::unique_ptr<CFrameImage>> m_images;
    std::vector<std::string> m_imageNames; // beside m_images
    std::vector<std::unique_ptr<CGlyphFont>> m_fonts;
    std::unordered_set<const IRenderImage*> m_owned;
};
