#pragma once
// A ByteBuffer's bytes as a vector, so tests can compare them whole.

#include "foundation/ByteBuffer.h"

#include <vector>

inline std::vector<unsigned char> Bytes(const ByteBuffer& buffer)
{
    return std::vector<unsigned char>(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}
