/*
 * Checks that UpdateTexCoords turns a section's pixel rectangle into fractions of its image's
 * size, and gives zeros when there is no size to divide by. A fake image supplies the sizes.
 */
#include "assets/Asset.h"

#include <gtest/gtest.h>

namespace
{
class FakeImage : public IRenderImage
{
public:
    FakeImage(int width, int height) : m_width(width), m_height(height) {}
    int GetWidth() const override { return m_width; }
    int GetHeight() const override { return m_height; }

private:
    int m_width;
    int m_height;
};

TEST(SectionInfo, UpdateTexCoordsUsesTheImagesOwnSize)
{
    FakeImage image(256, 128);
    SectionInfo section;
    section.image = &image;
    section.x = 64;
    section.y = 32;
    section.width = 128;
    section.height = 64;
    section.UpdateTexCoords();
    // Left is 64 / 256 and right (64 + 128) / 256; top is 32 / 128 and bottom (32 + 64) / 128.
    EXPECT_FLOAT_EQ(section.texLeft, 0.25f);
    EXPECT_FLOAT_EQ(section.texRight, 0.75f);
    EXPECT_FLOAT_EQ(section.texTop, 0.25f);
    EXPECT_FLOAT_EQ(section.texBottom, 0.75f);
}

TEST(SectionInfo, WithoutAnImageOfSomeSizeAllCoordinatesAreZero)
{
    // One zero side is enough: the vertical coordinates become zero too, despite the height of 64.
    FakeImage empty(0, 64);
    for (IRenderImage* image :
         {static_cast<IRenderImage*>(nullptr), static_cast<IRenderImage*>(&empty)})
    {
        SectionInfo section;
        section.image = image;
        section.x = 8;
        section.width = 16;
        section.height = 16;
        // Starting from 0.5 shows that the zeros are really written.
        section.texLeft = section.texRight = section.texTop = section.texBottom = 0.5f;
        section.UpdateTexCoords();
        EXPECT_EQ(section.texLeft, 0.0f);
        EXPECT_EQ(section.texRight, 0.0f);
        EXPECT_EQ(section.texTop, 0.0f);
        EXPECT_EQ(section.texBottom, 0.0f);
    }
}
} // namespace
