#pragma once
// The game's assets as a renderer and a sound plug-in would build them, for
// tests without either: every section, animation, font and sound the game
// asks for is declared in the asset loader, and each section and sound gets
// an id that the recording devices turn back into its name.

#include "assets/Animation.h"

#include <string>
#include <vector>

class CAsset;

class TestAssets
{
public:
    // The font handle the game gets for "TIG".
    static constexpr int FontHandle = 7;

    // Declares and builds everything, and builds the animations into table.
    explicit TestAssets(AnimationTable& table);
    // Destroys what it built and empties the loader again.
    ~TestAssets();
    TestAssets(const TestAssets&) = delete;
    TestAssets& operator=(const TestAssets&) = delete;

    // The name behind a section id or sound id; "" for 0 or unknown ids.
    std::string SectionName(int id) const;
    std::string SoundName(int id) const;

    // The section names an animation's frames show: "<animation>.1", "<animation>.2".
    static std::string FrameName(const std::string& animation, int frame);

private:
    std::vector<std::string> m_sections;
    std::vector<std::string> m_sounds;
    std::vector<CAsset*> m_built;
};
