#pragma once
// IGF, the engine's own raw image file: a 14-byte header, the pixel rows as an
// ImageData holds them, and for palette images a colour table. Saving a list
// of several frames writes an animation file instead. Registered as "IGF Image".

#include "imaging/ImageLoader.h"

#include "platform/Export.h"

class CStream;

class KORVEX_API CFormatIGF : public CImageFormat
{
public:
    // Registers this handler with the image format registry.
    CFormatIGF();

    bool CanLoad(const char* fileName) override;
    bool CanSaveList(const ImageList* list) override;
    bool CanSave(const ImageData* image) override;
    const char* GetName() override;
    const char* GetFilePattern() override;
    ImageData* LoadImage(const char* fileName) override;
    // Only names ending in "IGF" (any case) are read.
    ImageList* Load(const char* fileName) override;
    // One frame: an IGF file; any other count: an animation file.
    bool SaveList(const char* fileName, const ImageList* list) override;
    // The mask is ignored.
    bool Save(const char* fileName, const ImageData* image, const ImageData* mask) override;

    // The reader behind Load, on a stream positioned at the file's first byte.
    // A file stream's colour table is read through its file handle.
    static ImageList* LoadFrom(CStream& stream);
};
