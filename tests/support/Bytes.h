#pragma once
// Bytes as the tests compare them whole.

#include <cstddef>
#include <cstdint>
#include <vector>

class ByteBuffer;

using Bytes = std::vector<std::uint8_t>;

// A ByteBuffer's bytes.
Bytes BytesOf(const ByteBuffer& buffer);

// 0, 1, 2, ... 255, 0, 1, ...: every offset's byte is known.
Bytes Counting(std::size_t count);
