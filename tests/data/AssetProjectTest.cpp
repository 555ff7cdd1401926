// The built asset project against what the game draws, plays and animates.

#include "assets/AssetLoader.h"
#include "imaging/ImageData.h"
#include "tests/data/ContentFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// FindEntry needs both the type and the name, so the pair is the key that the two name tests
// compare.
struct AssetName
{
    AssetType type;
    std::string name;
};

// Every name the game looks up: the heart parts by colour and shape, the
// belt pieces, the machines, the player's animations, the menu, results,
// ending and game-over screens, the two fonts and the six sounds.
std::vector<AssetName> NamesTheGameUses()
{
    std::vector<AssetName> names;
    for (const char* colour : {"Grey", "Red", "Green", "Yellow", "Blue"})
    {
        for (const char* shape :
             {"Top", "Bottom", "BrokenTop", "BrokenBottom", "Top.V", "Bottom.V"})
        {
            names.push_back({ASSET_IMAGESECTION, std::string("Heart.") + colour + "." + shape});
        }
    }
    for (int v = 1; v <= 4; ++v)
    {
        names.push_back({ASSET_IMAGESECTION, "Conveyor.Left." + std::to_string(v)});
        names.push_back({ASSET_IMAGESECTION, "Conveyor.Right." + std::to_string(v)});
    }
    for (const char* section :
         {"Heart.Packed.Top", "Heart.Packed.Bottom", "Heart.Broken.L", "Heart.Broken.R",
          "Conveyor.Middle.1", "Machine.Hull", "Repair.Icon", "Back", "Title.1", "Title.2", "Girl",
          "Player.R.Stand", "Player.Lost"})
    {
        names.push_back({ASSET_IMAGESECTION, section});
    }
    for (const char* animation :
         {"Player.Walk.L", "Player.Walk.R", "Player.Stand.L", "Player.Stand.R", "Player.Jump.L",
          "Player.Jump.R", "Player.Fall.L", "Player.Fall.R", "Player.Repair"})
    {
        names.push_back({ASSET_ANIMATION, animation});
    }
    names.push_back({ASSET_FONT, "TIG"});
    names.push_back({ASSET_FONT, "GUI.Default"});
    for (const char* sound :
         {"Form", "Spray", "Combine", "Complete", "Broken", "Repair", "Repaired"})
    {
        names.push_back({ASSET_SOUND, sound});
    }
    return names;
}

// An attribute that reads as empty counts as 0, so a section passes without one where 0 is a valid
// value, as for an anchor. Text that does not start with a number makes std::stoi throw, which
// fails the test.
int IntAttribute(const XMLElement& element, const char* name)
{
    const std::string text = element.GetAttribute(name);
    return text.empty() ? 0 : std::stoi(text);
}

// Position and size are in pixels of the named image. The anchor is counted from the section's own
// top-left corner, not from the image's.
struct Rect
{
    int x = 0, y = 0, width = 0, height = 0, anchorX = 0, anchorY = 0;
    std::string image;
};

// Each test gets its own fixture, so the project and its images are loaded afresh for each one.
// Tests find an image by the name its section gives in "Image", which is the key of m_images.
class AssetProjectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a project
        // that did not load.
        ASSERT_TRUE(m_loader.LoadProject(ProgramPath("Ambrel.assetproject").c_str()));
        for (const auto& [name, entry] : m_loader.Assets()[ASSET_IMAGE])
        {
            // An image that no handler loads still gets its key, with a null pointer, so that
            // EveryImageLoadsAndHoldsItsSections can report it by name.
            m_images[name].reset(
                LoadThroughImageLoader(ProgramPath(entry.definition->GetAttribute("File"))));
        }
    }

    // A missing section is recorded as a failure but does not stop the test. The caller goes on
    // with a Rect of zeros, so its size checks may fail as well.
    Rect SectionRect(const std::string& name)
    {
        const AssetEntry* entry = m_loader.FindEntry(ASSET_IMAGESECTION, name);
        if (!entry)
        {
            ADD_FAILURE() << "no section " << name;
            return Rect();
        }
        const XMLElement& e = *entry->definition;
        return Rect{IntAttribute(e, "X"),       IntAttribute(e, "Y"),
                    IntAttribute(e, "Width"),   IntAttribute(e, "Height"),
                    IntAttribute(e, "AnchorX"), IntAttribute(e, "AnchorY"),
                    e.GetAttribute("Image")};
    }

    // Whether any pixel of the section's row is drawn.
    bool RowHasInk(const Rect& r, int row)
    {
        // Indexing the map with an unknown name adds a null entry. The loop condition tests for
        // null, so such a section counts as having no ink.
        const ImageData* image = m_images[r.image].get();
        for (int x = 0; image && x < r.width; ++x)
        {
            if (IsOpaque(*image, r.x + x, r.y + row))
            {
                return true;
            }
        }
        return false;
    }

    CAssetLoader m_loader;
    std::map<std::string, std::unique_ptr<ImageData>> m_images;
};

TEST_F(AssetProjectTest, DefinesEveryNameTheGameUses)
{
    for (const AssetName& wanted : NamesTheGameUses())
    {
        EXPECT_NE(m_loader.FindEntry(wanted.type, wanted.name), nullptr)
            << "type " << wanted.type << " " << wanted.name;
    }
}

// The set starts with the names the game looks up and then follows the references: an animation's
// frames add their sections, and sections add their images. An animation or section that is itself
// unused still fails, because being followed does not add its own name.
TEST_F(AssetProjectTest, DefinesNothingTheGameDoesNotUse)
{
    std::set<std::pair<AssetType, std::string>> used;
    for (const AssetName& name : NamesTheGameUses())
    {
        used.insert({name.type, name.name});
    }
    // Sections that animation frames name are used through the animations,
    // and images through their sections.
    for (const auto& [name, entry] : m_loader.Assets()[ASSET_ANIMATION])
    {
        for (auto* frame = entry.definition->FirstChild(); frame; frame = frame->NextSibling())
        {
            used.insert({ASSET_IMAGESECTION, frame->GetAttribute("Section")});
        }
    }
    for (const auto& [name, entry] : m_loader.Assets()[ASSET_IMAGESECTION])
    {
        used.insert({ASSET_IMAGE, entry.definition->GetAttribute("Image")});
    }
    // This walks each type in the project rather than a fixed list, so an entry of a type that
    // nothing above has added is reported too.
    for (const auto& [type, entries] : m_loader.Assets())
    {
        for (const auto& entry : entries)
        {
            EXPECT_TRUE(used.count({type, entry.first}))
                << "unused: type " << type << " " << entry.first;
        }
    }
}

TEST_F(AssetProjectTest, EveryImageLoadsAndHoldsItsSections)
{
    // With no images, the loop below would pass without having checked one.
    ASSERT_FALSE(m_images.empty());
    for (const auto& [name, image] : m_images)
    {
        ASSERT_NE(image, nullptr) << name << " does not load through the ImageLoader";
        EXPECT_GT(image->GetWidth(), 0) << name;
    }
    for (const auto& [name, entry] : m_loader.Assets()[ASSET_IMAGESECTION])
    {
        const Rect r = SectionRect(name);
        // This has to stop the test, because indexing with an unknown name would add a null
        // pointer and the next line would dereference it. Images that failed to load have already
        // ended the test in the loop above.
        ASSERT_TRUE(m_images.count(r.image)) << name << " names no image";
        const ImageData& image = *m_images[r.image];
        // A section may touch the image's far edge: one at x 0 with width 256 fits an image 256
        // wide.
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0 &&
                    r.x + r.width <= image.GetWidth() && r.y + r.height <= image.GetHeight())
            << name << " lies outside " << r.image;
        // The anchor has to be a pixel of the section, so a width of 16 allows 0 to 15.
        EXPECT_TRUE(r.anchorX >= 0 && r.anchorX < r.width && r.anchorY >= 0 && r.anchorY < r.height)
            << name << "'s anchor lies outside it";
    }
}

TEST_F(AssetProjectTest, AnimationFramesNameSections)
{
    for (const auto& [name, entry] : m_loader.Assets()[ASSET_ANIMATION])
    {
        // The count numbers the frames from 1 in the messages and shows at the end that the
        // animation was not empty.
        int frames = 0;
        for (auto* frame = entry.definition->FirstChild(); frame; frame = frame->NextSibling())
        {
            ++frames;
            EXPECT_EQ(frame->GetName(), "Frame") << name;
            EXPECT_NE(m_loader.FindEntry(ASSET_IMAGESECTION, frame->GetAttribute("Section")),
                      nullptr)
                << name << " frame " << frames;
            // A length of 0 is accepted. Text that is not a number makes std::stod throw, which
            // fails the test.
            EXPECT_GE(std::stod(frame->GetAttribute("Length")), 0.0) << name;
        }
        EXPECT_GE(frames, 1) << name;
    }
    // A walk cycle needs at least four frames each way.
    for (const char* walk : {"Player.Walk.L", "Player.Walk.R"})
    {
        const AssetEntry* entry = m_loader.FindEntry(ASSET_ANIMATION, walk);
        ASSERT_NE(entry, nullptr);
        EXPECT_GE(entry->definition->ChildCount(), 4u) << walk;
    }
}

TEST_F(AssetProjectTest, EveryFileItNamesIsInTheProgramFolder)
{
    for (AssetType type : {ASSET_IMAGE, ASSET_FONT, ASSET_SOUND})
    {
        for (const auto& [name, entry] : m_loader.Assets()[type])
        {
            const std::string file = entry.definition->GetAttribute("File");
            EXPECT_FALSE(file.empty()) << name;
            EXPECT_TRUE(std::filesystem::is_regular_file(ProgramPath(file)))
                << name << ": " << file;
        }
    }
    // Both fonts write over the factory: a dark ring keeps them readable.
    for (const char* font : {"TIG", "GUI.Default"})
    {
        const XMLElement& definition = *m_loader.FindEntry(ASSET_FONT, font)->definition;
        EXPECT_EQ(definition.GetAttribute("Size"), "16") << font;
        EXPECT_EQ(definition.GetAttribute("Outline"), "1") << font;
    }
}

// The game draws the player, the girl and the parts at fixed points; these
// are the sizes and anchors that make them stand on their ground.
TEST_F(AssetProjectTest, SectionsFitWhereTheGameDrawsThem)
{
    struct Expected
    {
        std::string prefix;
        int width, height, anchorX, anchorY;
        bool inkOnBottomRow;
    };
    const Expected table[] = {
        // The player's frames stand on the middle of their feet, at its position.
        {"Player.Walk.", 16, 32, 8, 31, true},
        {"Player.Stand.", 16, 32, 8, 31, true},
        {"Player.Jump.", 16, 32, 8, 31, false},
        {"Player.Fall.", 16, 32, 8, 31, false},
        {"Player.Repair.", 16, 32, 8, 31, true},
        {"Player.R.Stand", 16, 32, 8, 31, true},
        {"Girl", 16, 32, 8, 31, true},
        // The game-over screen places the slumped player by his top-left
        // corner, which puts him on the ground below the breaking heart.
        {"Player.Lost", 16, 32, 0, 0, true},
        // Halves are drawn from their top-left corner and rest on the belt below.
        {"Heart.Grey.", 32, 32, 0, 0, true},
        {"Heart.Red.", 32, 32, 0, 0, true},
        {"Heart.Green.", 32, 32, 0, 0, true},
        {"Heart.Yellow.", 32, 32, 0, 0, true},
        {"Heart.Blue.", 32, 32, 0, 0, true},
        {"Heart.Packed.", 32, 32, 0, 0, true},
        {"Heart.Broken.", 32, 64, 0, 0, true},
        {"Conveyor.", 32, 14, 0, 0, true},
        {"Machine.Hull", 128, 80, 0, 0, true},
        {"Back", 256, 256, 0, 0, true},
    };
    for (const Expected& expected : table)
    {
        int matched = 0;
        for (const auto& entry : m_loader.Assets()[ASSET_IMAGESECTION])
        {
            if (entry.first.compare(0, expected.prefix.size(), expected.prefix) != 0)
            {
                continue;
            }
            ++matched;
            const Rect r = SectionRect(entry.first);
            EXPECT_EQ(r.width, expected.width) << entry.first;
            EXPECT_EQ(r.height, expected.height) << entry.first;
            EXPECT_EQ(r.anchorX, expected.anchorX) << entry.first;
            EXPECT_EQ(r.anchorY, expected.anchorY) << entry.first;
            if (expected.inkOnBottomRow)
            {
                EXPECT_TRUE(RowHasInk(r, r.height - 1)) << entry.first << " floats";
            }
        }
        EXPECT_GT(matched, 0) << expected.prefix;
    }
}

TEST_F(AssetProjectTest, MachinesHideThePartsInsideThem)
{
    // Parts run through the lower 64 rows of a hull, which is drawn over them.
    const Rect hull = SectionRect("Machine.Hull");
    const ImageData& image = *m_images.at(hull.image);
    // The hull is 80 rows high, as SectionsFitWhereTheGameDrawsThem requires, so the lower 64
    // start at row 16.
    for (int y = 16; y < hull.height; ++y)
    {
        for (int x = 0; x < hull.width; ++x)
        {
            // Stopping at the first hole avoids a message for each of up to 8192 pixels.
            ASSERT_TRUE(IsOpaque(image, hull.x + x, hull.y + y)) << x << ", " << y;
        }
    }
    // The repair badge is drawn at (8, 8) on the hull and stays on it.
    const Rect badge = SectionRect("Repair.Icon");
    EXPECT_LE(8 + badge.width, hull.width);
    EXPECT_LE(8 + badge.height, hull.height);
}

// The backdrop stays on the screen while the floor scrolls past it: a band
// across it below the roof (a floor, a ledge, a pipe) would look like
// somewhere to stand where there is nothing. Its bricks are the two colours
// it is mostly made of; their mortar lines may run across.
TEST_F(AssetProjectTest, TheBackdropPaintsNothingToStandOnBelowTheRoof)
{
    const Rect back = SectionRect("Back");
    const ImageData& image = *m_images.at(back.image);
    const int roof = 34;
    auto colourAt = [&](int x, int y)
    {
        const std::uint8_t* p = image.GetPixelAddress(back.x + x, back.y + y);
        return static_cast<std::uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
    };
    std::map<std::uint32_t, int> counts;
    for (int y = roof; y < back.height; ++y)
    {
        for (int x = 0; x < back.width; ++x)
        {
            ++counts[colourAt(x, y)];
        }
    }
    std::vector<std::pair<int, std::uint32_t>> byCount;
    for (const auto& [colour, count] : counts)
    {
        byCount.push_back({count, colour});
    }
    std::sort(byCount.rbegin(), byCount.rend());
    ASSERT_GE(byCount.size(), 2u);
    const std::set<std::uint32_t> bricks{byCount[0].second, byCount[1].second};

    for (int y = roof; y < back.height; ++y)
    {
        int run = 0;
        for (int x = 0; x < back.width; ++x)
        {
            const std::uint32_t colour = colourAt(x, y);
            run = x > 0 && colour == colourAt(x - 1, y) ? run + 1 : 1;
            ASSERT_TRUE(bricks.count(colour) || run <= back.width / 2)
                << "row " << y << " runs across in " << std::hex << colour;
        }
    }
}

TEST_F(AssetProjectTest, TitleHalvesMeetWhereTheMenuDrawsThem)
{
    const Rect left = SectionRect("Title.1");
    const Rect right = SectionRect("Title.2");
    // The left half starts at x 147 and the right one at 316, so the left has to be 169 wide. A
    // narrower one would leave a gap and a wider one would overlap.
    EXPECT_EQ(147 + left.width, 316);
    EXPECT_EQ(left.height, right.height);
    // Centred on the 640-pixel screen, within a few pixels, and clear of the
    // credit line at y 116.
    EXPECT_NEAR(147 + (left.width + right.width) / 2.0, 320.0, 4.0);
    // Drawn from y 30, the title can be at most 86 pixels high.
    EXPECT_LE(30 + left.height, 116);
}
} // namespace
