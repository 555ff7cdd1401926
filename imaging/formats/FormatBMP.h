#pragma once
// Windows bitmap files: reads 1-, 4-, 8-, 16-, 24- and 32-bit files, the 8- and
// 4-bit run-length encodings and 16-bit 5-6-5 bit fields; writes uncompressed
// files. Registered as "BMP Image".

#include "imaging/ImageLoader.h"

#include "platform/Export.h"

class CStream;

class KORVEX_API CFormatBMP : public CImageFormat
{
public:
    // Registers this handler with the image format registry.
    CFormatBMP();

    bool CanLoad(const char* fileName) override;
    bool CanSaveList(const ImageList* list) override;
    bool CanSave(const ImageData* image) override;
    const char* GetName() override;
    const char* GetFilePattern() override;
    ImageData* LoadImage(const char* fileName) override;
    ImageList* Load(const char* fileName) override;
    bool SaveList(const char* fileName, const ImageList* list) override;
    // Writes an uncompressed file; the mask is ignored.
    bool Save(const char* fileName, const ImageData* image, const ImageData* mask) override;

    // The reader behind Load, on a stream positioned at the file's first byte.
    static ImageList* LoadFrom(CStream& stream);
};
