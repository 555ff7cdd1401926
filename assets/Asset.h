#pragma once
/// \file
/// Built assets. CAsset is the base of every asset built from the asset
/// project, whether the loader built it (animations, splines) or a plug-in did
/// (images, sections, fonts, sounds); the payload records the framework reads
/// are declared here so that the plug-ins and the framework agree on them.

#include "assets/RenderImage.h"

#include "platform/Export.h"

#include <cstdint>
#include <string>

class CAsset
{
public:
    /// Its meaning belongs to the plug-in that built the asset; the loader's
    /// own assets answer false.
    virtual bool PluginQuery() { return false; }
    virtual ~CAsset() = default;

    std::string m_text; // free for the builder; the loader leaves it empty
};

/// Where an image section lies inside its image, copied around by value.
struct KORVEX_API SectionInfo
{
    IRenderImage* image = nullptr; // not owned; null when there is none
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t x = 0; // top-left corner inside the image
    std::int32_t y = 0;
    float texLeft = 0.0f;
    float texRight = 0.0f;
    float texTop = 0.0f;
    float texBottom = 0.0f;
    std::int32_t extra = 0; // the renderer's; the framework only ever sets 0

    /// Texture coordinates of the rectangle as fractions of the image's own
    /// size; all 0 without an image (or with an image of no size).
    void UpdateTexCoords();
};

class CImageSectionAsset : public CAsset
{
public:
    SectionInfo m_section;
};

class CFontAsset : public CAsset
{
public:
    std::int32_t m_font = 0; // as the renderer's text drawing takes it
};

class CSoundAsset : public CAsset
{
public:
    std::int32_t m_soundId = 0; // as the sound device's play takes it
};
