/*
 * Keeps a heap table of three-byte colours that can be resized, copied, edited and filled from a
 * file. Resize is the one place that allocates, and it drops the old table first, so construction
 * and loading start from black entries. A null table means an empty palette, which SetColor and
 * the colour getters check before they touch memory.
 */
#include "imaging/Palette.h"

#include "foundation/Log.h"
#include "platform/Files.h"

#include <cstring>
#include <new>

namespace
{
constexpr unsigned DefaultEntries = 256;
constexpr unsigned BytesPerEntry = 3;
} // namespace

Palette::Palette()
{
    Resize(DefaultEntries);
}

Palette::Palette(const Palette& other)
{
    *this = other;
}

Palette& Palette::operator=(const Palette& other)
{
    // Resize would free the very table that is to be copied from.
    if (this == &other)
        return *this;
    // An empty source is copied as no table at all; Resize(0) would leave a non-null one.
    if (other.m_entries == nullptr)
    {
        Clear();
        return *this;
    }
    if (Resize(other.m_count) != 0)
        std::memcpy(m_entries, other.m_entries, std::size_t(m_count) * BytesPerEntry);
    return *this;
}

Palette::~Palette()
{
    Clear();
}

int Palette::Resize(unsigned n)
{
    // Cleared before the limit check, so a refused size also loses the old table.
    Clear();
    if (n > MaxEntries)
    {
        LogMessage("Palette::Resize refused %u entries (at most %u)", n, MaxEntries);
        return 0;
    }
    // The trailing parentheses zero the bytes, which makes the entries black.
    m_entries = new (std::nothrow) std::uint8_t[std::size_t(n) * BytesPerEntry]();
    if (m_entries == nullptr)
        return 0;
    m_count = n;
    return 1;
}

void Palette::Clear()
{
    delete[] m_entries;
    m_entries = nullptr;
    m_count = 0;
}

bool Palette::SetColor(unsigned index, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    if (m_entries == nullptr)
    {
        LogMessage("Fehler: Palette.SetColor Keine Palette da.");
        return false;
    }
    if (index >= m_count)
    {
        LogMessage("Palette::SetColor Index out of bounds (%d>%d)\n", int(index), int(m_count));
        return false;
    }
    // Entry 5, for example, occupies bytes 15 to 17.
    std::uint8_t* entry = m_entries + std::size_t(index) * BytesPerEntry;
    entry[0] = red;
    entry[1] = green;
    entry[2] = blue;
    return true;
}

std::uint8_t Palette::GetRed(unsigned index) const
{
    if (m_entries == nullptr)
    {
        LogMessage("Fehler: Palette.GetRed Keine Palette da.");
        return 0;
    }
    return m_entries[std::size_t(index) * BytesPerEntry];
}

std::uint8_t Palette::GetGreen(unsigned index) const
{
    if (m_entries == nullptr)
    {
        LogMessage("Fehler: Palette.GetGreen Keine Palette da.");
        return 0;
    }
    return m_entries[std::size_t(index) * BytesPerEntry + 1];
}

std::uint8_t Palette::GetBlue(unsigned index) const
{
    if (m_entries == nullptr)
    {
        LogMessage("Fehler: Palette.GetBlue Keine Palette da.");
        return 0;
    }
    return m_entries[std::size_t(index) * BytesPerEntry + 2];
}

bool Palette::LoadAt(HANDLE file)
{
    if (file == INVALID_HANDLE_VALUE)
    {
        LogMessage("Fehler: Palette.LoadAt Could'nt load Palette.");
        return false;
    }
    // Only now is the old table given up; an invalid handle leaves it in place.
    if (Resize(DefaultEntries) == 0)
        return false;
    // A short read is not an error: the entries it did not reach stay black.
    DWORD read = 0;
    ReadFile(file, m_entries, DefaultEntries * BytesPerEntry, &read, nullptr);
    return true;
}
