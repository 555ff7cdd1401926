/*
 * Holds the bindings and volumes in memory and turns them into one tagged chunk and back.
 * LoadSettings starts from the defaults, checks the chunk's header against the bytes in the stream
 * and hands the payload to ReadPayload, which stores values through the ordinary setters, so
 * loaded volumes are clamped like any others. FillDefaultBindings works on whatever is bound at
 * the time, so it has to run after a load: the load's Reset would clear its work.
 */
#include "game/AppSettings.h"

#include "foundation/DataChunk.h"
#include "foundation/Log.h"
#include "framework/devices/InputDevice.h"

#include "platform/KeyCodes.h"

#include <algorithm>

namespace
{
// The keys each action starts with.
constexpr int DefaultKeys[BindActionCount] = {DIK_LEFT, DIK_RIGHT, DIK_UP, DIK_LCONTROL};

constexpr unsigned ChunkHeaderSize = 6;
constexpr unsigned CountSize = 4;
constexpr unsigned PairSize = 8;
constexpr unsigned VolumeSize = 4;

int ClampVolume(std::int64_t volume)
{
    return static_cast<int>(std::clamp<std::int64_t>(volume, 0, 100));
}

// A position at or past the end gives 0; the plain unsigned subtraction would wrap to a huge
// count.
std::uint64_t BytesLeft(CStream& stream)
{
    std::uint64_t size = stream.GetSize();
    std::uint64_t position = stream.Tell();
    return position < size ? size - position : 0;
}
} // namespace

int CAppSettings::GetBinding(int index) const
{
    auto found = m_bindings.find(index);
    return found != m_bindings.end() ? found->second : 0;
}

void CAppSettings::SetBinding(int index, int code)
{
    m_bindings[index] = code;
}

int CAppSettings::AssignBinding(int index, int code)
{
    // Taken before the map changes, as it is what the other action receives. With action 0 on code
    // 30 and action 1 on 32, assigning 32 to action 0 leaves 32 and 30 and returns 1. If this
    // action had no binding, the other one ends up with 0, which counts as unbound.
    const int previous = GetBinding(index);
    int swapped = -1;
    for (auto& [action, binding] : m_bindings)
        if (action != index && binding == code)
        {
            binding = previous;
            swapped = action;
        }
    SetBinding(index, code);
    return swapped;
}

void CAppSettings::SetMusicVolume(int volume)
{
    m_musicVolume = ClampVolume(volume);
}

void CAppSettings::SetSoundVolume(int volume)
{
    m_soundVolume = ClampVolume(volume);
}

void CAppSettings::Reset()
{
    m_bindings.clear();
    m_musicVolume = DefaultMusicVolume;
    m_soundVolume = DefaultSoundVolume;
}

void CAppSettings::FillDefaultBindings(IInputDevice& input)
{
    for (int action = 0; action < BindActionCount; ++action)
        if (GetBinding(action) == 0)
            SetBinding(action, input.KeyToBinding(DefaultKeys[action]));
}

bool CAppSettings::SaveSettings(CStream& stream) const
{
    CDataChunk chunk(ChunkTag);
    chunk.payload.AppendU32(static_cast<std::uint32_t>(m_bindings.size()));
    for (const auto& [index, code] : m_bindings)
    {
        chunk.payload.AppendU32(static_cast<std::uint32_t>(index));
        chunk.payload.AppendU32(static_cast<std::uint32_t>(code));
    }
    chunk.payload.AppendU32(static_cast<std::uint32_t>(m_soundVolume));
    chunk.payload.AppendU32(static_cast<std::uint32_t>(m_musicVolume));
    return chunk.Write(stream);
}

bool CAppSettings::LoadSettings(CStream& stream)
{
    Reset();
    std::uint64_t available = BytesLeft(stream);
    // Also keeps the later subtraction of the header size from wrapping.
    if (available < ChunkHeaderSize)
    {
        LogWarning("settings.dat: the header is cut short; using the defaults");
        return false;
    }
    std::uint64_t start = stream.Tell();
    std::uint16_t tag = stream.ReadU16();
    std::uint32_t length = stream.ReadU32();
    if (tag != ChunkTag)
    {
        LogWarning("settings.dat: unknown tag 0x%04X; using the defaults", tag);
        return false;
    }
    // Refused before anything is allocated: the length is only a claim.
    if (length > available - ChunkHeaderSize)
    {
        LogWarning("settings.dat: the chunk claims %u bytes but only %u are there; using the "
                   "defaults",
                   length, static_cast<unsigned>(available - ChunkHeaderSize));
        return false;
    }
    // The tag and length were only peeked at; the chunk reads its own header, so it must start at
    // the tag again.
    stream.Seek(static_cast<std::int64_t>(start), SEEK_FROM_START);
    CDataChunk chunk;
    if (!chunk.Read(stream))
        return false;
    CMemoryStream payload = chunk.OpenReader();
    if (ReadPayload(payload, chunk.payload.GetSize()))
        return true;
    LogWarning("settings.dat: the settings are incomplete; the defaults fill the gaps");
    return false;
}

bool CAppSettings::ReadPayload(CStream& payload, unsigned payloadSize)
{
    if (payloadSize < CountSize)
        return false;
    std::uint32_t count = payload.ReadU32();
    // The count is only a claim too: no more pairs than the payload holds.
    std::uint32_t pairsThere = (payloadSize - CountSize) / PairSize;
    // A full 44-byte payload has room for (44 - 4) / 8 = 5 pairs, as the volumes' 8 bytes count
    // too; a count of 4 still reads 4.
    std::uint32_t pairs = std::min(count, pairsThere);
    for (std::uint32_t i = 0; i < pairs; ++i)
    {
        std::uint32_t index = payload.ReadU32();
        std::int32_t code = static_cast<std::int32_t>(payload.ReadU32());
        // The index is unsigned, so a stored -1 is huge and is dropped here. For a repeated index
        // the last nonzero code wins.
        if (index < BindActionCount && code != 0)
            SetBinding(static_cast<int>(index), code);
    }
    if (count > pairsThere)
        return false;
    // For 4 pairs this is 36: sound ends at 40, music at 44.
    std::uint64_t volumesAt = CountSize + std::uint64_t(PairSize) * count;
    if (volumesAt + VolumeSize > payloadSize)
        return false;
    SetSoundVolume(static_cast<std::int32_t>(payload.ReadU32()));
    if (volumesAt + 2 * VolumeSize > payloadSize)
        return false;
    SetMusicVolume(static_cast<std::int32_t>(payload.ReadU32()));
    return true;
}
