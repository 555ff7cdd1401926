#pragma once
/// \file
/// The image format registry: one handler object per file format, each a
/// static object that registers itself here under its display name at program
/// start. The renderer plug-in finds the handlers through this registry (the
/// "ImageLoader" service) and picks one for each file it loads.

#include "foundation/Service.h"

#include "platform/Export.h"

#include <map>
#include <string>

class ImageData;
class ImageList;

class CImageFormat
{
public:
    /// Whether the file looks like one of this format (may open and peek into it).
    virtual bool CanLoad(const char* fileName) = 0;
    virtual bool CanSaveList(const ImageList* list) = 0;
    /// Whether Save can write an image of this one's pixel format.
    virtual bool CanSave(const ImageData* image) = 0;
    virtual const char* GetName() = 0;
    virtual const char* GetFilePattern() = 0;
    /// The file's first image, owned by the caller; null when the file cannot be read.
    virtual ImageData* LoadImage(const char* fileName) = 0;
    /// Everything in the file, owned by the caller; null when the file cannot be read.
    virtual ImageList* Load(const char* fileName) = 0;
    /// SaveList and Save answer true only when the whole file was written and
    /// flushed; a file that a full disk cut short is removed.
    virtual bool SaveList(const char* fileName, const ImageList* list) = 0;
    /// The mask (8 bits per pixel, the image's size) may be null.
    virtual bool Save(const char* fileName, const ImageData* image, const ImageData* mask) = 0;
    virtual ~CImageFormat() = default;
};

/// LoadImage as every handler implements it: the first image of Load's list,
/// which is then deleted; null when Load fails or finds no frame.
KORVEX_API ImageData* LoadFirstImage(CImageFormat& format, const char* fileName);

/// A new list of one frame holding `image` without mask; null (and the image
/// deleted) when the list cannot be built, or when image is null.
KORVEX_API ImageList* MakeSingleImageList(ImageData* image);

/// Published as the "ImageLoader" service; it keeps IService's behaviour as it is.
class KORVEX_API CImageLoader : public IService
{
public:
    using FormatMap = std::map<std::string, CImageFormat*>;

    /// The one registry, created on first use and destroyed at process exit.
    static CImageLoader& Get();

    ~CImageLoader() override;
    CImageLoader(const CImageLoader&) = delete;
    CImageLoader& operator=(const CImageLoader&) = delete;

    /// Stores the handler (not owned) under the name; a second registration
    /// under the same name replaces the first.
    void RegisterFormat(const char* name, CImageFormat* format);
    /// The handler registered under the name, or null.
    CImageFormat* GetFormat(const char* name) const;
    /// Every handler by display name, in byte-wise name order.
    const FormatMap& GetFormats() const { return m_formats; }

private:
    CImageLoader() = default;

    FormatMap m_formats;
};
