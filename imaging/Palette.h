#pragma once
/// \file
/// The colour table of the palette formats: `count` entries of red, green,
/// blue bytes (no alpha). A palette belongs to exactly one ImageData.

#include "platform/Export.h"
#include "platform/Win32Types.h"

#include <cstdint>

class KORVEX_API Palette
{
public:
    /// The largest table Resize accepts; anything bigger is refused with a log line.
    static constexpr unsigned MaxEntries = 65536;

    Palette(); // 256 black entries
    Palette(const Palette& other);
    Palette& operator=(const Palette& other);
    ~Palette();

    /// Replaces the table by n black entries. Returns 1; 0 (and a log line) when
    /// n exceeds MaxEntries or memory runs out, leaving the palette empty.
    int Resize(unsigned n);
    /// Frees the table; count becomes 0.
    void Clear();

    unsigned GetCount() const { return m_count; }
    std::uint8_t* GetEntries() { return m_entries; }
    const std::uint8_t* GetEntries() const { return m_entries; }

    /// False with a log line for an index not below the count or an empty palette.
    bool SetColor(unsigned index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    /// The index is not checked (stay below GetCount); an empty palette logs and gives 0.
    std::uint8_t GetRed(unsigned index) const;
    std::uint8_t GetGreen(unsigned index) const;
    std::uint8_t GetBlue(unsigned index) const;

    /// Reads 256 entries (768 bytes, red, green, blue each) from the file's
    /// current position; entries a short file leaves unread stay black.
    bool LoadAt(HANDLE file);

private:
    std::uint8_t* m_entries = nullptr;
    std::uint32_t m_count = 0;
};
