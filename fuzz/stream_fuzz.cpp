// Runs a sequence of line, string and value reads, chosen by the input, over
// the rest of the input twice: through a memory stream and through a file
// stream with its read-ahead. Both must deliver the same values, end flags and
// positions; a line never holds its line end; a read into a caller's buffer
// stays inside the size it was given (the buffers are exactly that large, so
// AddressSanitizer sees one byte too many).
//
// Input: byte 0 = number of operations n (at most 63), bytes 1..n the
// operations (low 4 bits: which read, high 4 bits: its size parameter),
// everything after them the stream's bytes.

#include "foundation/FileStream.h"
#include "foundation/MemoryStream.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Block sizes around the 256-byte read-ahead.
constexpr unsigned BlockSizes[16] = {0,   1,   2,   3,   7,   100,  255,  256,
                                     257, 300, 511, 512, 513, 1000, 4096, 70000};

// What one read gave, in a form the two streams can be compared by.
struct Outcome
{
    std::uint64_t value = 0;
    std::string bytes;
    bool eof = false;
    std::uint64_t position = 0;

    bool operator==(const Outcome& other) const
    {
        return value == other.value && bytes == other.bytes && eof == other.eof &&
               position == other.position;
    }
};

std::string BytesOf(const WideString& text)
{
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(WCHAR));
}

void CheckNoLineEnd(const std::string& line)
{
    FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
}

void CheckNoLineEnd(const WideString& line)
{
    for (WCHAR unit : line)
        FUZZ_CHECK(unit != 10 && unit != 13);
}

// A buffer of exactly `size` bytes (one byte when size is 0, never handed out
// as room), so any write past `size` is a heap overflow.
std::unique_ptr<char[]> ExactBuffer(unsigned size)
{
    return std::unique_ptr<char[]>(new char[size == 0 ? 1 : size]);
}

Outcome Apply(CStream& stream, std::uint8_t operation, std::uint64_t streamSize)
{
    Outcome out;
    const unsigned parameter = operation >> 4;
    switch (operation & 15)
    {
    case 0:
    {
        std::string line;
        out.value = stream.ReadLine(line);
        CheckNoLineEnd(line);
        out.bytes = line;
        break;
    }
    case 1:
    {
        WideString line;
        out.value = stream.ReadLine(line);
        CheckNoLineEnd(line);
        out.bytes = BytesOf(line);
        break;
    }
    case 2:
    {
        auto buffer = ExactBuffer(parameter);
        out.value = stream.ReadLine(buffer.get(), parameter);
        if (parameter > 0)
        {
            const std::size_t length = strnlen(buffer.get(), parameter);
            FUZZ_CHECK(length < parameter);
            out.bytes.assign(buffer.get(), length);
            CheckNoLineEnd(out.bytes);
        }
        break;
    }
    case 3:
        out.value = stream.ReadString(out.bytes);
        FUZZ_CHECK(out.value == out.bytes.size());
        break;
    case 4:
    {
        WideString text;
        out.value = stream.ReadString(text);
        FUZZ_CHECK(out.value == text.size());
        out.bytes = BytesOf(text);
        break;
    }
    case 5:
    {
        auto buffer = ExactBuffer(parameter);
        out.value = stream.ReadCString(buffer.get(), parameter);
        FUZZ_CHECK(out.value <= parameter);
        if (parameter > 0)
        {
            FUZZ_CHECK(out.value >= 1 && buffer[out.value - 1] == '\0');
            out.bytes.assign(buffer.get(), out.value - 1);
        }
        break;
    }
    case 6:
        out.bytes = stream.ReadText();
        break;
    case 7:
        out.bytes = BytesOf(stream.ReadWString());
        break;
    case 8:
    {
        const unsigned length = BlockSizes[parameter];
        std::vector<char> block(length);
        out.value = stream.ReadBlock(block.data(), length);
        FUZZ_CHECK(out.value <= length);
        out.bytes.assign(block.data(), out.value);
        break;
    }
    case 9:
        out.value = stream.ReadU8();
        break;
    case 10:
        out.value = stream.ReadU16();
        break;
    case 11:
        out.value = stream.ReadU32();
        break;
    case 12:
        out.value = stream.ReadU64();
        break;
    case 13:
    {
        const float value = stream.ReadFloat();
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        out.value = bits;
        break;
    }
    case 14:
    {
        // Seeks that both streams define alike: to a place inside the data.
        const std::uint64_t target = parameter * streamSize / 15;
        out.value = stream.Seek(static_cast<std::int64_t>(target), SEEK_FROM_START);
        FUZZ_CHECK(out.value == target);
        break;
    }
    default:
        out.value = stream.Seek(0, SEEK_FROM_CURRENT);
        break;
    }
    out.eof = stream.IsEOF();
    out.position = stream.Tell();
    FUZZ_CHECK(out.position <= streamSize);
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > (1u << 16))
        return 0;
    const std::size_t operations = data[0] & 63;
    if (size < 1 + operations)
        return 0;
    const std::uint8_t* content = data + 1 + operations;
    const unsigned contentSize = static_cast<unsigned>(size - 1 - operations);

    CMemoryStream memory(content, contentSize, OPEN_READ);
    const std::string path = WriteScratchFile("stream.bin", content, contentSize);
    CFileStream file(path.c_str(), OPEN_READ);
    FUZZ_CHECK(file.IsOpen());
    FUZZ_CHECK(file.GetSize() == contentSize);

    for (std::size_t i = 0; i < operations; ++i)
    {
        const Outcome fromMemory = Apply(memory, data[1 + i], contentSize);
        const Outcome fromFile = Apply(file, data[1 + i], contentSize);
        FUZZ_CHECK(fromMemory == fromFile);
    }
    return 0;
}
