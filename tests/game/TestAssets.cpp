/*
 * Builds a project text in memory, has the shared asset loader parse it, and hangs hand-made
 * section, font and sound assets on the declared entries before the loader builds its runtime
 * assets into the caller's table. An id is a position in a name list plus one, which is how a
 * recorded id finds its name again. The destructor empties that same shared loader, so a second
 * TestAssets alive at that moment would lose its assets too.
 */
#include "tests/game/TestAssets.h"

#include "assets/AssetLoader.h"
#include "xml/XML.h"

#include <gtest/gtest.h>

namespace
{
const char* const Animations[] = {
    "Player.Walk.L", "Player.Walk.R",  "Player.Jump.L",  "Player.Jump.R", "Player.Fall.L",
    "Player.Fall.R", "Player.Stand.L", "Player.Stand.R", "Player.Repair",
};

const char* const Sounds[] = {"Form",   "Spray",  "Combine", "Complete",
                              "Broken", "Repair", "Repaired"};

// The order here fixes the ids: "Back" is 1, and after 13 single names, 8 conveyor pieces and 30
// hearts, "Player.Walk.L.1" is 52.
std::vector<std::string> SectionNames()
{
    std::vector<std::string> names = {
        "Back",
        "Title.1",
        "Title.2",
        "Player.Lost",
        "Heart.Broken.L",
        "Heart.Broken.R",
        "Girl",
        "Machine.Hull",
        "Repair.Icon",
        "Player.R.Stand",
        "Conveyor.Middle.1",
        "Heart.Packed.Top",
        "Heart.Packed.Bottom",
    };
    for (int v = 1; v <= 4; ++v)
    {
        names.push_back("Conveyor.Left." + std::to_string(v));
        names.push_back("Conveyor.Right." + std::to_string(v));
    }
    for (const char* colour : {"Grey", "Red", "Green", "Yellow", "Blue"})
        for (const char* shape :
             {"Top", "Bottom", "BrokenTop", "BrokenBottom", "Top.V", "Bottom.V"})
            names.push_back(std::string("Heart.") + colour + "." + shape);
    // ProjectText builds its Frame elements from the same table and the same FrameName, so each
    // frame refers to a declared section.
    for (const char* animation : Animations)
        for (int frame = 1; frame <= 2; ++frame)
            names.push_back(TestAssets::FrameName(animation, frame));
    return names;
}

// Names are pasted in without XML escaping, so they must stay free of quotes, ampersands and angle
// brackets.
std::string ProjectText(const std::vector<std::string>& sections)
{
    std::string text = "<AssetProject>\n<AssetGroup Type=\"ImageSection\">\n";
    for (const std::string& name : sections)
        text += "<Section Name=\"" + name + "\"/>\n";
    text += "</AssetGroup>\n<AssetGroup Type=\"Animation\">\n";
    for (const char* animation : Animations)
    {
        text += std::string("<Animation Name=\"") + animation + "\">\n";
        for (int frame = 1; frame <= 2; ++frame)
            text += "<Frame Section=\"" + TestAssets::FrameName(animation, frame) +
                    "\" Length=\"100\"/>\n";
        text += "</Animation>\n";
    }
    text += "</AssetGroup>\n<AssetGroup Type=\"Font\">\n<Font Name=\"TIG\"/>\n</AssetGroup>\n";
    text += "<AssetGroup Type=\"Sound\">\n";
    for (const char* sound : Sounds)
        text += std::string("<Sound Name=\"") + sound + "\"/>\n";
    text += "</AssetGroup>\n</AssetProject>\n";
    return text;
}

std::string NameOf(const std::vector<std::string>& names, int id)
{
    // Zero has to be caught here: it would pass the size test and then index at -1.
    if (id <= 0 || static_cast<std::size_t>(id) > names.size())
        return "";
    return names[static_cast<std::size_t>(id - 1)];
}
} // namespace

std::string TestAssets::FrameName(const std::string& animation, int frame)
{
    return animation + "." + std::to_string(frame);
}

TestAssets::TestAssets(AnimationTable& table) : m_sections(SectionNames())
{
    CAssetLoader* loader = GetAssetLoader();
    std::string text = ProjectText(m_sections);
    XML document;
    EXPECT_TRUE(document.Parse(reinterpret_cast<const unsigned char*>(text.data()),
                               static_cast<unsigned>(text.size())));
    EXPECT_TRUE(loader->LoadProject(document));

    for (std::size_t i = 0; i < m_sections.size(); ++i)
    {
        auto* section = new CImageSectionAsset();
        section->m_section.width = 16;
        section->m_section.height = 16;
        // The id travels in extra; starting at 1 keeps 0 free for "no section".
        section->m_section.extra = static_cast<int>(i + 1);
        // The entry exists because ProjectText declared every name in this list.
        loader->FindEntry(ASSET_IMAGESECTION, m_sections[i])->asset = section;
        m_built.push_back(section);
    }
    auto* font = new CFontAsset();
    font->m_font = FontHandle;
    loader->FindEntry(ASSET_FONT, "TIG")->asset = font;
    m_built.push_back(font);
    for (const char* name : Sounds)
    {
        m_sounds.push_back(name);
        auto* sound = new CSoundAsset();
        // Taken after the push, so "Form" gets 1 and "Repaired" 7.
        sound->m_soundId = static_cast<int>(m_sounds.size());
        loader->FindEntry(ASSET_SOUND, name)->asset = sound;
        m_built.push_back(sound);
    }
    loader->BuildRuntimeAssets(table);
}

TestAssets::~TestAssets()
{
    CAssetLoader* loader = GetAssetLoader();
    loader->DestroyRuntimeAssets();
    // The assets in m_built are deleted below by this object, so their entries are cleared first
    // and ReleaseAll meets no pointer to a deleted asset. Animation and spline entries keep
    // theirs, since none of those were made here.
    for (auto& byType : loader->Assets())
        for (auto& named : byType.second)
            if (byType.first != ASSET_ANIMATION && byType.first != ASSET_SPLINE)
                named.second.asset = nullptr;
    for (CAsset* asset : m_built)
        delete asset;
    loader->ReleaseAll();
}

std::string TestAssets::SectionName(int id) const
{
    return NameOf(m_sections, id);
}

std::string TestAssets::SoundName(int id) const
{
    return NameOf(m_sounds, id);
}
