/*
 * Turns buffers into byte vectors and makes patterned test data; neither function keeps any state.
 */
#include "tests/support/Bytes.h"

#include "foundation/ByteBuffer.h"

Bytes BytesOf(const ByteBuffer& buffer)
{
    return Bytes(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

Bytes Counting(std::size_t count)
{
    // The cast to a byte wraps at 256, so bytes[255] is 255 and bytes[256] is 0 again.
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    return bytes;
}
