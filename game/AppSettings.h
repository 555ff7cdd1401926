#pragma once
// The player's settings: a key binding for each of the four actions and the
// two volumes. They live in memory for the whole run and are stored in
// "settings.dat" as one tagged data chunk:
//
//   tag 0xF100 (2 bytes), payload length (4), then the payload:
//   N (4), N pairs of action index (4) and binding code (4) in ascending
//   index order, sound volume (4), music volume (4); little-endian.
//
// With the four bindings that is 50 bytes. The file is the player's own and
// may be damaged: reading takes only values that are there whole, checks
// every count against the bytes that are really there, and keeps the
// defaults for everything else.

#include <cstdint>
#include <map>

class CStream;
class IInputDevice;

enum BindAction
{
    BIND_LEFT = 0,
    BIND_RIGHT = 1,
    BIND_JUMP = 2,
    BIND_ACTION = 3,
};

constexpr int BindActionCount = 4;

class CAppSettings
{
public:
    static constexpr std::uint16_t ChunkTag = 0xF100;
    static constexpr int DefaultMusicVolume = 80;
    static constexpr int DefaultSoundVolume = 100;

    // The binding code of the action, 0 when it has none.
    int GetBinding(int index) const;
    // Inserts or replaces.
    void SetBinding(int index, int code);
    // The player's choice: like SetBinding, but an action that has the code
    // already takes this action's old binding in exchange, so no key ever
    // does two things (Left and Right on one key would leave the player
    // unable to walk). Returns that action, or -1 when no action had it.
    int AssignBinding(int index, int code);
    const std::map<int, int>& Bindings() const { return m_bindings; }

    // Volumes in percent, kept within 0..100.
    int GetMusicVolume() const { return m_musicVolume; }
    void SetMusicVolume(int volume);
    int GetSoundVolume() const { return m_soundVolume; }
    void SetSoundVolume(int volume);

    // No bindings, the default volumes.
    void Reset();
    // Gives every action without a binding the device's binding of its
    // default key: cursor left, cursor right, cursor up, left Ctrl.
    void FillDefaultBindings(IInputDevice& input);

    // Writes the chunk; false when the stream took less than all of it.
    bool SaveSettings(CStream& stream) const;
    // Starts from Reset, then takes every value the stream holds whole.
    // True only when the chunk was there whole with everything in it; a
    // damaged chunk leaves the values that could be read and logs a warning.
    bool LoadSettings(CStream& stream);

private:
    bool ReadPayload(CStream& payload, unsigned payloadSize);

    std::map<int, int> m_bindings;
    int m_musicVolume = DefaultMusicVolume;
    int m_soundVolume = DefaultSoundVolume;
};
