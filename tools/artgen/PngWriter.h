#pragma once
// A small PNG writer of our own: 8-bit RGBA, filter 0, the image data kept
// in stored (uncompressed) deflate blocks. Larger than a compressed file, but
// valid for every reader and with no library to depend on.

#include "tools/artgen/ArtBook.h"

#include <vector>

// `pixels` holds width * height colours, row by row.
std::vector<unsigned char> EncodePng(int width, int height, const std::vector<Rgba>& pixels);
