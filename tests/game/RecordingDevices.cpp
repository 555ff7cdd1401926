/*
 * Turns the calls made to the devices into records that tests can search. The renderer files each
 * text, section and rectangle twice: in a list of its kind for queries, and as a line in one
 * shared list that keeps the order across kinds. Beginning a frame empties these lists, while the
 * sound and music events pile up over frames. Handles of sections and sounds are turned into names
 * through the shared test assets, so a test can ask by name.
 */
#include "tests/game/RecordingDevices.h"

#include "assets/Asset.h"

#include <algorithm>
#include <cstdio>

bool RecordingRenderer::BeginFrame()
{
    // The toggle count and the fullscreen mode are left alone, as they outlast a frame.
    m_texts.clear();
    m_sections.clear();
    m_rects.clear();
    m_calls.clear();
    return true;
}

bool RecordingRenderer::ToggleFullscreen()
{
    ++m_toggles;
    m_fullscreen = !m_fullscreen;
    return true;
}

void RecordingRenderer::AddText(char align, int font, int x, int y, const std::string& text,
                                std::uint32_t colour)
{
    // The values follow the order of DrawnText's fields; font, x and y are all ints, so a swap
    // would compile unnoticed.
    m_texts.push_back({font, x, y, text, colour, align});
    m_calls.push_back(std::string("text ") + align + " " + std::to_string(x) + "," +
                      std::to_string(y) + " " + text);
}

void RecordingRenderer::DrawTextLeft(int font, int x, int y, const std::string& text,
                                     std::uint32_t c)
{
    AddText('L', font, x, y, text, c);
}

void RecordingRenderer::DrawTextCentered(int font, int x, int y, const std::string& text,
                                         std::uint32_t c)
{
    AddText('C', font, x, y, text, c);
}

void RecordingRenderer::DrawTextRight(int font, int x, int y, const std::string& text,
                                      std::uint32_t c)
{
    AddText('R', font, x, y, text, c);
}

void RecordingRenderer::FillRect(int x, int y, int width, int height, std::uint32_t colour)
{
    m_rects.push_back({x, y, width, height, colour});
    m_calls.push_back("rect " + std::to_string(x) + "," + std::to_string(y) + " " +
                      std::to_string(width) + "x" + std::to_string(height));
}

void RecordingRenderer::DrawSection(int x, int y, const SectionInfo& section, std::uint32_t key,
                                    int blend)
{
    // Every section of the game is drawn with magenta as its colour key.
    std::string name = m_assets.SectionName(section.extra);
    // The mark becomes part of the stored name, so a search for the exact name misses such a
    // section while one by prefix still finds it.
    if (key != 0xFFFF00FF || blend != 1)
        name += " (unkeyed)";
    m_sections.push_back({name, x, y});
    m_calls.push_back("section " + name + " " + std::to_string(x) + "," + std::to_string(y));
}

// Flags and rotation are not recorded, so calls that differ only in these leave the same record.
void RecordingRenderer::DrawSectionScaled(int x, int y, const SectionInfo& section, int,
                                          float scaleX, float scaleY, int, std::uint32_t colour)
{
    std::string name = m_assets.SectionName(section.extra);
    m_sections.push_back({name, x, y});
    char detail[64];
    // Scales lose trailing zeros and the tint has eight hex digits: 1.0, 0.5 and 0xFFFFFFFF give "
    // scaled 1 x 0.5 tint FFFFFFFF".
    std::snprintf(detail, sizeof(detail), " scaled %.7g x %.7g tint %08X", scaleX, scaleY, colour);
    m_calls.push_back("section " + name + " " + std::to_string(x) + "," + std::to_string(y) +
                      detail);
}

const DrawnText* RecordingRenderer::FindText(const std::string& text) const
{
    // The first match wins if the words were drawn twice. The pointer leads into m_texts, so it
    // holds only until the next text or frame.
    auto found = std::find_if(m_texts.begin(), m_texts.end(),
                              [&](const DrawnText& drawn) { return drawn.text == text; });
    return found != m_texts.end() ? &*found : nullptr;
}

std::vector<DrawnSection> RecordingRenderer::SectionsNamed(const std::string& name) const
{
    std::vector<DrawnSection> found;
    for (const DrawnSection& section : m_sections)
        if (section.name == name)
            found.push_back(section);
    return found;
}

std::vector<DrawnSection> RecordingRenderer::SectionsStarting(const std::string& prefix) const
{
    std::vector<DrawnSection> found;
    for (const DrawnSection& section : m_sections)
        if (section.name.compare(0, prefix.size(), prefix) == 0)
            found.push_back(section);
    return found;
}

bool RecordingSound::SetVolume(int volume, int)
{
    // Unlike the music device, this keeps only the latest value and adds no event.
    m_volume = volume;
    return true;
}

bool RecordingSound::PlaySound(int soundId, int)
{
    m_events.push_back("play " + m_assets.SoundName(soundId));
    return true;
}

bool RecordingSound::LoopSound(int soundId)
{
    m_events.push_back("loop " + m_assets.SoundName(soundId));
    return true;
}

bool RecordingSound::StopSound(int soundId)
{
    m_events.push_back("stop " + m_assets.SoundName(soundId));
    return true;
}

int RecordingSound::Count(const std::string& event) const
{
    // Counts whole lines, so the event needs its verb, as in "stop Repair".
    return static_cast<int>(std::count(m_events.begin(), m_events.end(), event));
}

bool RecordingSound::IsLooping(const std::string& name) const
{
    // Read from the newest event back, the first loop or stop of this sound decides. After "loop
    // Repair", "play Form" the answer is true, and a later "stop Repair" makes it false. A sound
    // with neither event, or whose events were cleared, counts as not looping.
    for (auto it = m_events.rbegin(); it != m_events.rend(); ++it)
    {
        if (*it == "loop " + name)
            return true;
        if (*it == "stop " + name)
            return false;
    }
    return false;
}

bool RecordingMusic::SetVolume(int volume)
{
    m_volume = volume;
    // Every call is logged, even one that sets the same volume again.
    m_events.push_back("volume " + std::to_string(volume));
    return true;
}

bool RecordingMusic::OpenMusic(const std::string& path)
{
    m_events.push_back("open " + path);
    return true;
}

bool RecordingMusic::PlayMusic(int loop)
{
    m_events.push_back("play " + std::to_string(loop));
    return true;
}
