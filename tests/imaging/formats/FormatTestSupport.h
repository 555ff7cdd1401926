#pragma once
// Small helpers for the image format tests: byte builders for hand-made
// files, image construction, and reading a file from memory and from disk.

#include "foundation/FileStream.h"
#include "foundation/MemoryStream.h"
#include "imaging/ImageData.h"
#include "imaging/ImageList.h"
#include "imaging/ImageLoader.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// Appends little-endian values to a byte vector.
class ByteWriter
{
public:
    ByteWriter& U8(unsigned v)
    {
        m_bytes.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    ByteWriter& U16(unsigned v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
    ByteWriter& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    ByteWriter& Raw(std::initializer_list<unsigned> values)
    {
        for (unsigned v : values)
            U8(v);
        return *this;
    }
    ByteWriter& Raw(const Bytes& values)
    {
        m_bytes.insert(m_bytes.end(), values.begin(), values.end());
        return *this;
    }
    ByteWriter& Zeros(std::size_t n)
    {
        m_bytes.insert(m_bytes.end(), n, 0);
        return *this;
    }
    const Bytes& Get() const { return m_bytes; }
    std::size_t Size() const { return m_bytes.size(); }

private:
    Bytes m_bytes;
};

// The registered handler of that display name (the static one every program has).
inline CImageFormat& Handler(const char* name)
{
    CImageFormat* format = CImageLoader::Get().GetFormat(name);
    if (!format)
    {
        ADD_FAILURE() << "no handler " << name;
        static struct Missing : CImageFormat
        {
            bool CanLoad(const char*) override { return false; }
            bool CanSaveList(const ImageList*) override { return false; }
            bool CanSave(const ImageData*) override { return false; }
            const char* GetName() override { return ""; }
            const char* GetFilePattern() override { return ""; }
            ImageData* LoadImage(const char*) override { return nullptr; }
            ImageList* Load(const char*) override { return nullptr; }
            bool SaveList(const char*, const ImageList*) override { return false; }
            bool Save(const char*, const ImageData*, const ImageData*) override { return false; }
        } missing;
        return missing;
    }
    return *format;
}

// An image whose pixel bytes count up from `seed`, so that rows and pixels
// that land in the wrong place show.
inline std::unique_ptr<ImageData> PatternImage(int width, int height, ImageFormat format,
                                               unsigned seed = 1)
{
    auto image = std::make_unique<ImageData>();
    EXPECT_TRUE(image->CreateData(width, height, format, 0));
    unsigned v = seed;
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < image->GetLineSize(); ++i)
            image->GetRow(y)[i] = static_cast<std::uint8_t>(v++ * 7);
    if (Palette* palette = image->GetPalette())
        for (unsigned i = 0; i < palette->GetCount(); ++i)
            palette->SetColor(i, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                              static_cast<std::uint8_t>(i * 3));
    return image;
}

inline Bytes RowBytes(const ImageData& image, int y)
{
    const std::uint8_t* row = image.GetRow(y);
    return Bytes(row, row + image.GetLineSize());
}

inline Bytes AllRows(const ImageData& image)
{
    Bytes all;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        Bytes row = RowBytes(image, y);
        all.insert(all.end(), row.begin(), row.end());
    }
    return all;
}

// Loads through the handler and takes the first image (null when rejected).
inline std::unique_ptr<ImageData> LoadWith(const char* handler, const std::string& path)
{
    return std::unique_ptr<ImageData>(Handler(handler).LoadImage(path.c_str()));
}

// A test of one handler: writes hand-made file bytes into the test's own
// folder and loads them through the registered handler.
class FormatFileTest : public testing::Test
{
protected:
    FormatFileTest(const char* handler, const char* fileName)
        : m_handler(handler), m_fileName(fileName)
    {
    }

    std::unique_ptr<ImageData> Load(const Bytes& file, const char* name = nullptr)
    {
        const std::string path = m_folder.File(name ? name : m_fileName);
        WriteFileBytes(path, file);
        return LoadWith(m_handler, path);
    }

    const char* m_handler;
    const char* m_fileName;
    TempFolder m_folder;
};

// What a reader made of a file: whether it gave an image, and that image's
// format, size, rows and palette entries.
struct ReadResult
{
    bool loaded = false;
    ImageFormat format = IF_NONE;
    int width = 0;
    int height = 0;
    Bytes rows;
    Bytes palette;
};

inline ReadResult ReadThrough(ImageList* (*reader)(CStream&), CStream& stream)
{
    ReadResult result;
    std::unique_ptr<ImageList> list(reader(stream));
    const ImageData* image = list ? list->GetImage(0, 0) : nullptr;
    if (image == nullptr)
        return result;
    result.loaded = true;
    result.format = image->GetFormat();
    result.width = image->GetWidth();
    result.height = image->GetHeight();
    result.rows = AllRows(*image);
    if (const Palette* palette = image->GetPalette())
        result.palette.assign(palette->GetEntries(),
                              palette->GetEntries() + 3 * std::size_t{palette->GetCount()});
    return result;
}

// A hand-made file, and what a reader must make of it: the image's rows and
// the first bytes of its palette (nothing for an image without one).
struct BothStreamsCase
{
    const char* name;
    Bytes file;
    Bytes rows;
    Bytes firstColours;
};

// Reads each case's bytes with the reader from a memory stream and from a
// file in the folder: both must give the same image, and the one expected.
inline void ExpectSameFromMemoryAndFile(ImageList* (*reader)(CStream&),
                                        const std::vector<BothStreamsCase>& cases,
                                        const TempFolder& folder)
{
    for (const BothStreamsCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMemoryStream memory(c.file.data(), static_cast<unsigned>(c.file.size()), OPEN_READ);
        const ReadResult fromMemory = ReadThrough(reader, memory);
        CFileStream file(folder.Write("read-both-ways", c.file).c_str(), OPEN_READ);
        ASSERT_TRUE(file.IsOpen());
        const ReadResult fromFile = ReadThrough(reader, file);
        EXPECT_EQ(fromMemory.loaded, fromFile.loaded);
        EXPECT_EQ(fromMemory.format, fromFile.format);
        EXPECT_EQ(fromMemory.width, fromFile.width);
        EXPECT_EQ(fromMemory.height, fromFile.height);
        EXPECT_EQ(fromMemory.rows, fromFile.rows);
        EXPECT_EQ(fromMemory.palette, fromFile.palette);

        ASSERT_TRUE(fromMemory.loaded);
        EXPECT_EQ(fromMemory.rows, c.rows);
        const std::size_t colours = std::min(c.firstColours.size(), fromMemory.palette.size());
        EXPECT_EQ(Bytes(fromMemory.palette.begin(), fromMemory.palette.begin() + colours),
                  c.firstColours);
    }
}
