#pragma once
// Devices that remember what the game asked of them: the renderer keeps the
// calls of the last frame with section names instead of sections, the sound
// device the sounds by name, the music device what it was told.

#include "framework/devices/MusicDevice.h"
#include "framework/devices/SoundDevice.h"
#include "tests/game/TestAssets.h"
#include "tests/support/NullRenderDevice.h"

#include <cstdint>
#include <string>
#include <vector>

struct DrawnText
{
    int font;
    int x;
    int y;
    std::string text;
    std::uint32_t colour;
    char align; // 'L', 'C' or 'R'
};

struct DrawnSection
{
    std::string name;
    int x;
    int y;
};

struct FilledRect
{
    int x;
    int y;
    int width;
    int height;
    std::uint32_t colour;
};

class RecordingRenderer : public NullRenderDevice
{
public:
    explicit RecordingRenderer(const TestAssets& assets) : m_assets(assets) {}

    // Starts a new frame's record.
    bool BeginFrame() override;
    // Flips the mode that IsFullscreen reports.
    bool ToggleFullscreen() override;
    bool IsFullscreen() override { return m_fullscreen; }
    void DrawTextLeft(int font, int x, int y, const std::string& text, std::uint32_t c) override;
    void DrawTextCentered(int font, int x, int y, const std::string& text,
                          std::uint32_t c) override;
    void DrawTextRight(int font, int x, int y, const std::string& text, std::uint32_t c) override;
    void FillRect(int x, int y, int width, int height, std::uint32_t colour) override;
    void DrawSection(int x, int y, const SectionInfo& section, std::uint32_t key,
                     int blend) override;
    void DrawSectionScaled(int x, int y, const SectionInfo& section, int flags, float scaleX,
                           float scaleY, int rotation, std::uint32_t colour) override;

    const std::vector<DrawnText>& Texts() const { return m_texts; }
    const std::vector<DrawnSection>& Sections() const { return m_sections; }
    const std::vector<FilledRect>& Rects() const { return m_rects; }
    // Every call in order, as short lines ("text C 320,7 Shift End 03:00",
    // "section Back 319,239", "rect 0,0 640x480").
    const std::vector<std::string>& Calls() const { return m_calls; }
    int ToggleCount() const { return m_toggles; }

    // The text drawn with exactly these words, or null.
    const DrawnText* FindText(const std::string& text) const;
    bool HasText(const std::string& text) const { return FindText(text) != nullptr; }
    // The sections drawn under that name, in order.
    std::vector<DrawnSection> SectionsNamed(const std::string& name) const;
    // Every section whose name starts with prefix, in order.
    std::vector<DrawnSection> SectionsStarting(const std::string& prefix) const;

private:
    void AddText(char align, int font, int x, int y, const std::string& text, std::uint32_t c);

    const TestAssets& m_assets;
    std::vector<DrawnText> m_texts;
    std::vector<DrawnSection> m_sections;
    std::vector<FilledRect> m_rects;
    std::vector<std::string> m_calls;
    int m_toggles = 0;
    bool m_fullscreen = false;
};

class RecordingSound : public ISoundDevice
{
public:
    explicit RecordingSound(const TestAssets& assets) : m_assets(assets) {}

    bool Init(IEnvironment*, HWND, int) override { return true; }
    bool Release() override { return true; }
    bool SetVolume(int volume, int) override;
    int GetVolume(int) override { return m_volume; }
    bool PlaySound(int soundId, int) override;
    bool LoopSound(int soundId) override;
    bool StopSound(int soundId) override;

    // "play Form", "loop Repair", "stop Repair", in order.
    const std::vector<std::string>& Events() const { return m_events; }
    int Count(const std::string& event) const;
    void Clear() { m_events.clear(); }
    // Whether a loop of the sound was started and not stopped since.
    bool IsLooping(const std::string& name) const;

private:
    const TestAssets& m_assets;
    std::vector<std::string> m_events;
    int m_volume = 0;
};

class RecordingMusic : public IMusicDevice
{
public:
    bool Init(IEnvironment*, HWND) override { return true; }
    bool Release() override { return true; }
    bool SetVolume(int volume) override;
    bool OpenMusic(const std::string& path) override;
    bool PlayMusic(int loop) override;

    // "volume 80", "open <path>", "play 1", in order.
    const std::vector<std::string>& Events() const { return m_events; }
    int Volume() const { return m_volume; }

private:
    std::vector<std::string> m_events;
    int m_volume = -1;
};
