#pragma once
// Pieces the image file readers share: size checks before anything is
// allocated, pulling the pixel data out of a stream in one read, and placing
// stored rows into an image in either row order.

#include "imaging/ImageData.h"

#include "platform/Export.h"

#include <cstdint>
#include <vector>

class CStream;
class ImageList;

// Opens the file for reading and runs the reader on it; null when the file
// cannot be opened or the reader refuses it.
KORVEX_API ImageList* LoadFromFile(const char* fileName, ImageList* (*reader)(CStream&));

// False, with "<reader> image size <w>x<h> refused." logged, when a picture of
// this size cannot be held (negative, wider or higher than
// ImageData::MaxDimension, or more than ImageData::MaxBytes of pixels).
KORVEX_API bool CheckImageSize(const char* reader, long long width, long long height,
                               ImageFormat format);

// The stream's remaining bytes, at most `limit` of them; fewer when it ends early.
KORVEX_API std::vector<std::uint8_t> ReadRemaining(CStream& stream, std::uint64_t limit);

// Reads stored rows from the stream into the image: the first stored row into
// image row `firstRow`, each further one `step` (+1 or -1) rows on; `copyBytes`
// of each `storedRowBytes`. Rows the stream does not reach stay as they are
// (zero in a fresh image), a partial row keeps its missing tail.
KORVEX_API void ReadStoredRows(CStream& stream, ImageData& image, std::size_t storedRowBytes,
                               std::size_t copyBytes, int firstRow, int step);

// Moves the stream to `offset` bytes from its start, or to its end where the
// offset lies past it: a field that claims more than the file holds leaves
// what follows it missing, as a short file does, and a file stream (which
// could seek past its end) reads the same as a memory stream (which cannot).
// False, with "<reader> cannot move to byte <offset> of the file." logged,
// when the stream does not move at all; the reader then gives up.
KORVEX_API bool SeekWithin(CStream& stream, std::uint64_t offset, const char* reader);

// Steps `count` bytes on, as SeekWithin does.
KORVEX_API bool SkipWithin(CStream& stream, std::uint64_t count, const char* reader);

// Whether the name ends in the three-letter extension, without regard to case.
KORVEX_API bool HasExtension(const char* fileName, const char* extension);
