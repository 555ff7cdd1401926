/*
 * Checks the registry of image handlers and the containers that loaded images are kept in. The
 * loader is one object shared by the whole program and already filled when the tests run, so a
 * test that changes it must restore it. The list tests fix who owns an image: the list deletes
 * what it holds, except for images taken out of it.
 */
#include "imaging/ImageLoader.h"

#include "imaging/formats/FormatIGF.h"
#include "platform/Memory.h"
#include "tests/imaging/formats/FormatTestSupport.h"

namespace
{
TEST(ImageLoaderTest, TheThreeHandlersRegisterAtStartUp)
{
    std::vector<std::string> names;
    for (const auto& entry : CImageLoader::Get().GetFormats())
    {
        names.push_back(entry.first);
        EXPECT_EQ(entry.first, entry.second->GetName());
    }
    // Expects the names in alphabetical order. Registering another handler in this program means
    // extending this list and the count in the next test.
    EXPECT_EQ(names, (std::vector<std::string>{"BMP Image", "IGF Image", "TGA Image"}));

    struct Case
    {
        const char* name;
        const char* pattern;
        bool savesLists;
    };
    for (const Case& c : {Case{"BMP Image", "*.bmp", false}, Case{"IGF Image", "*.igf", true},
                          Case{"TGA Image", "*.tga", false}})
    {
        CImageFormat& format = Handler(c.name);
        EXPECT_STREQ(format.GetFilePattern(), c.pattern);
        // An empty list is enough to ask: the answer here depends on the handler, while a null
        // list is refused even by the one that saves lists.
        ImageList empty;
        EXPECT_EQ(format.CanSaveList(&empty), c.savesLists) << c.name;
        EXPECT_FALSE(format.CanSaveList(nullptr));
    }
    EXPECT_FALSE(Handler("BMP Image").SaveList("x.bmp", nullptr));
    EXPECT_FALSE(Handler("TGA Image").SaveList("x.tga", nullptr));
    EXPECT_EQ(CImageLoader::Get().GetFormat("PNG Image"), nullptr);
}

// Constructing a handler registers it under its name, so a second one takes over the entry and the
// count stays at three.
TEST(ImageLoaderTest, RegisteringTheSameNameReplacesTheHandler)
{
    CImageLoader& loader = CImageLoader::Get();
    CImageFormat* original = loader.GetFormat("IGF Image");
    {
        CFormatIGF second; // registers itself over the static one
        EXPECT_EQ(loader.GetFormat("IGF Image"), &second);
        EXPECT_EQ(loader.GetFormats().size(), 3u);
        // Put the original back while second is still alive, since other tests find this handler
        // through the same shared loader.
        loader.RegisterFormat("IGF Image", original);
    }
    EXPECT_EQ(loader.GetFormat("IGF Image"), original);
}

// The caller owns the image that LoadImage returns and can read it with no list at hand. A missing
// file gives null in each handler.
TEST(ImageLoaderTest, LoadImageOutlivesItsList)
{
    TempFolder folder;
    const std::string good = folder.File("good.igf");
    // The last three bytes are the pixel data that row 0 must return.
    WriteFileBytes(good,
                   ByteWriter().Raw({1, 24}).U32(1).U16(1).U16(1).U32(0).Raw({4, 5, 6}).Get());
    for (const char* name : {"BMP Image", "IGF Image", "TGA Image"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(Handler(name).LoadImage(folder.File("missing.xyz").c_str()), nullptr);
    }
    std::unique_ptr<ImageData> image(Handler("IGF Image").LoadImage(good.c_str()));
    ASSERT_TRUE(image);
    EXPECT_EQ(RowBytes(*image, 0), (Bytes{4, 5, 6}));
}

TEST(ImageListTest, FramesLayersAndTakingImages)
{
    ImageList list;
    EXPECT_EQ(list.GetFrameCount(), 0u);
    EXPECT_EQ(list.GetImage(0, 0), nullptr);
    EXPECT_EQ(list.TakeImage(0, 0), nullptr);

    // Kept for comparing addresses; the list owns the objects once they are added.
    ImageData* images[6];
    for (int i = 0; i < 6; ++i)
    {
        images[i] = new ImageData;
        ImageFrame* frame = list.AddFrame(images[i], i == 0 ? new ImageData : nullptr);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->GetDelay(), 0u);
        EXPECT_EQ(frame->GetSpare(0), 0u);
    }
    ImageData* second = new ImageData;
    ASSERT_TRUE(list.GetFrame(5)->AddLayer(second, nullptr));

    EXPECT_EQ(list.GetFrameCount(), 6u);
    EXPECT_EQ(list.GetFlags(), 0u);
    EXPECT_EQ(list.GetLayerCount(5), 2u);
    EXPECT_EQ(list.GetLayerCount(6), 0u);
    EXPECT_EQ(list.GetImage(3, 0), images[3]);
    EXPECT_EQ(list.GetImage(5, 1), second);
    EXPECT_EQ(list.GetImage(5, 2), nullptr);
    EXPECT_EQ(list.GetImage(6, 0), nullptr);
    EXPECT_NE(list.GetFrame(0)->GetLayer(0)->mask, nullptr);

    // Taking an image passes ownership to the caller and leaves its slot null, so a second take
    // finds nothing and the list does not delete it again.
    std::unique_ptr<ImageData> taken(list.TakeImage(2, 0));
    EXPECT_EQ(taken.get(), images[2]);
    EXPECT_EQ(list.GetImage(2, 0), nullptr);
    EXPECT_EQ(list.TakeImage(2, 0), nullptr);
    EXPECT_EQ(list.TakeImage(0, 1), nullptr);
    // The list deletes the rest (the sanitizer build checks for leaks).
}

// The stored pointers refer to a local array, so Release may free the array's own storage but not
// what the entries point to. Reading at the count gives null.
TEST(ImageListTest, PointerArrayGrowsOnTheGlobalHeap)
{
    CGlobalPointerArray array;
    int values[100];
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(array.Append(&values[i]));
    EXPECT_EQ(array.GetCount(), 100u);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(array.Get(static_cast<unsigned>(i)), &values[i]);
    EXPECT_EQ(array.Get(100), nullptr);
    array.Set(3, nullptr);
    EXPECT_EQ(array.Get(3), nullptr);
    array.Set(200, &values[0]); // ignored
    array.Release();
    EXPECT_EQ(array.GetCount(), 0u);
}
} // namespace
