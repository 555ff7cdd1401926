#pragma once
// Truevision TGA files: reads 8-, 15/16-, 24- and 32-bit images, uncompressed
// and run-length encoded; writes uncompressed ones, a 24-bit image optionally
// with an 8-bit mask as a 32-bit image with alpha. Registered as "TGA Image".

#include "imaging/ImageLoader.h"

#include "platform/Export.h"

class CStream;

class KORVEX_API CFormatTGA : public CImageFormat
{
public:
    // Registers this handler with the image format registry.
    CFormatTGA();

    bool CanLoad(const char* fileName) override;
    bool CanSaveList(const ImageList* list) override;
    bool CanSave(const ImageData* image) override;
    const char* GetName() override;
    const char* GetFilePattern() override;
    ImageData* LoadImage(const char* fileName) override;
    ImageList* Load(const char* fileName) override;
    bool SaveList(const char* fileName, const ImageList* list) override;
    // A mask (one byte per pixel, at least the image's size) turns a 24-bit
    // image into a 32-bit file with the mask as alpha.
    bool Save(const char* fileName, const ImageData* image, const ImageData* mask) override;

    // The reader behind Load, on a stream positioned at the file's first byte.
    static ImageList* LoadFrom(CStream& stream);
};
