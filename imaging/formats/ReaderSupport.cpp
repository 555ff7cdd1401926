#include "imaging/formats/ReaderSupport.h"

#include "foundation/FileStream.h"
#include "foundation/Log.h"
#include "foundation/MemoryStream.h"

#include <algorithm>
#include <cctype>
#include <cstring>

ImageList* LoadFromFile(const char* fileName, ImageList* (*reader)(CStream&))
{
    CFileStream stream(fileName, OPEN_READ);
    return stream.IsOpen() ? reader(stream) : nullptr;
}

bool CheckImageSize(const char* reader, long long width, long long height, ImageFormat format)
{
    const long long lineSize = (width * BitsPerPixelOf(format) + 7) / 8;
    const bool fits = width >= 0 && height >= 0 && width <= ImageData::MaxDimension &&
                      height <= ImageData::MaxDimension && lineSize * height <= ImageData::MaxBytes;
    if (!fits)
    {
        LogMessage("%s image size %lldx%lld refused.", reader, width, height);
    }
    return fits;
}

namespace
{
// Reads up to `size` bytes, in pieces the stream interface can take; returns the count.
std::size_t ReadAvailable(CStream& stream, std::uint8_t* dst, std::size_t size)
{
    std::size_t done = 0;
    while (done < size)
    {
        const std::size_t piece = std::min<std::size_t>(size - done, 1u << 30);
        const unsigned got = stream.ReadBlock(dst + done, static_cast<unsigned>(piece));
        done += got;
        if (got < piece)
        {
            break;
        }
    }
    return done;
}

// ReadStoredRows for a stream whose reads are copies from memory: each row is
// read into its place, the padding behind it into a few bytes of scratch.
void ReadRowsInPlace(CStream& stream, ImageData& image, std::size_t storedRowBytes,
                     std::size_t copyBytes, int firstRow, int step)
{
    const std::size_t rowBytes = std::min(copyBytes, storedRowBytes);
    std::uint8_t padding[16];
    int row = firstRow;
    for (int done = 0; done < image.GetHeight(); ++done, row += step)
    {
        if (ReadAvailable(stream, image.GetRow(row), rowBytes) < rowBytes)
        {
            return;
        }
        for (std::size_t left = storedRowBytes - rowBytes; left > 0;)
        {
            const std::size_t piece = std::min(left, sizeof padding);
            if (ReadAvailable(stream, padding, piece) < piece)
            {
                return;
            }
            left -= piece;
        }
    }
}
} // namespace

std::vector<std::uint8_t> ReadRemaining(CStream& stream, std::uint64_t limit)
{
    const std::uint64_t size = stream.GetSize();
    const std::uint64_t position = stream.Tell();
    std::uint64_t count = position < size ? size - position : 0;
    if (count > limit)
    {
        count = limit;
    }
    std::vector<std::uint8_t> data(static_cast<std::size_t>(count));
    data.resize(ReadAvailable(stream, data.data(), data.size()));
    return data;
}

void ReadStoredRows(CStream& stream, ImageData& image, std::size_t storedRowBytes,
                    std::size_t copyBytes, int firstRow, int step)
{
    const int height = image.GetHeight();
    if (height <= 0 || storedRowBytes == 0)
    {
        return;
    }
    // Bytes in memory go straight into their rows, one copy each.
    if (dynamic_cast<CMemoryStream*>(&stream) != nullptr)
    {
        ReadRowsInPlace(stream, image, storedRowBytes, copyBytes, firstRow, step);
        return;
    }
    // Any other stream a few rows at a time through a small buffer: one read
    // call per chunk (a file's row by row would be a system call each), and
    // no second picture-sized block.
    constexpr std::size_t ChunkBytes = 64 * 1024;
    const std::size_t rowsPerChunk = std::max<std::size_t>(1, ChunkBytes / storedRowBytes);
    std::vector<std::uint8_t> chunk;
    int row = firstRow;
    for (int done = 0; done < height;)
    {
        const std::size_t rows = std::min<std::size_t>(rowsPerChunk, height - done);
        chunk.resize(rows * storedRowBytes);
        const std::size_t got = ReadAvailable(stream, chunk.data(), chunk.size());
        for (std::size_t r = 0; r < rows; ++r, ++done, row += step)
        {
            const std::size_t offset = r * storedRowBytes;
            if (offset >= got)
            {
                return;
            }
            std::memcpy(image.GetRow(row), chunk.data() + offset,
                        std::min(copyBytes, got - offset));
        }
        if (got < chunk.size())
        {
            return;
        }
    }
}

bool SeekWithin(CStream& stream, std::uint64_t offset, const char* reader)
{
    const std::uint64_t target = std::min(offset, stream.GetSize());
    // The answer is only the low 32 bits of the position; Tell has all of it.
    stream.Seek(static_cast<std::int64_t>(target), SEEK_FROM_START);
    if (stream.Tell() == target)
    {
        return true;
    }
    LogMessage("%s cannot move to byte %llu of the file.", reader,
               static_cast<unsigned long long>(target));
    return false;
}

bool SkipWithin(CStream& stream, std::uint64_t count, const char* reader)
{
    const std::uint64_t position = stream.Tell();
    const std::uint64_t room = ~std::uint64_t{0} - position;
    return SeekWithin(stream, position + std::min(count, room), reader);
}

bool HasExtension(const char* fileName, const char* extension)
{
    const std::size_t length = fileName ? std::strlen(fileName) : 0;
    const std::size_t extLength = std::strlen(extension);
    if (length < extLength)
    {
        return false;
    }
    const char* tail = fileName + length - extLength;
    for (std::size_t i = 0; i < extLength; ++i)
    {
        if (std::toupper(static_cast<unsigned char>(tail[i])) !=
            std::toupper(static_cast<unsigned char>(extension[i])))
        {
            return false;
        }
    }
    return true;
}
