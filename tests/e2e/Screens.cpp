/*
 * Recognises the game's screens by counting pixels of certain colours in fixed boxes of a 640 x
 * 480 frame. WaitFor polls until a whole screenshot can be loaded, and Shows then sorts it by its
 * most telling colours; the selection queries ask Shows first, since their rows mean something
 * only on their own screen. WaitForTitleOnScreen works without a screenshot of the game, grabbing
 * the X display instead.
 */
#include "tests/e2e/Screens.h"

#include "imaging/ImageLoader.h"
#include "tests/support/TempFolder.h"

#include <sys/stat.h>

namespace
{
constexpr int Width = 640;
constexpr int Height = 480;
constexpr int TextHeight = 16;
// The title's red tiles cover more pixels than this.
constexpr int TitleRedPixels = 2000;

// The rows the menus draw their entries at (the text's top).
constexpr int MenuRows[] = {390, 420, 450};
// A row's index here is the number OptionsSelection returns.
constexpr int OptionsRows[] = {50, 80, 110, 140, 170, 200, 230, 410};

bool IsWhite(int r, int g, int b)
{
    return r >= 240 && g >= 240 && b >= 240;
}

// The limit on blue keeps the console's magenta from counting as red.
bool IsTitleRed(int r, int g, int b)
{
    return r >= 150 && g < 100 && b < 130;
}

bool IsMagenta(int r, int g, int b)
{
    return r >= 220 && g < 40 && b >= 220;
}

// The play state tints its backdrop dark blue.
bool IsBackdropBlue(int r, int g, int b)
{
    return b > r + 20 && b > g + 15;
}

// Allows 8 either way per channel around (244, 196, 156): red passes from 236 to 252.
bool IsSkin(int r, int g, int b)
{
    return std::abs(r - 0xF4) <= 8 && std::abs(g - 0xC4) <= 8 && std::abs(b - 0x9C) <= 8;
}

bool IsLit(int r, int g, int b)
{
    return r + g + b > 60;
}

// A screenshot is complete once it holds a whole frame: the game writes it
// while the test looks.
std::shared_ptr<ImageData> ReadComplete(const std::string& path)
{
    struct stat info
    {
    };
    // The bare pixels take 640 * 480 * 3 = 921600 bytes, so a shorter file is still being written.
    if (stat(path.c_str(), &info) != 0 || info.st_size < Width * Height * 3)
        return nullptr;
    CImageFormat* format = CImageLoader::Get().GetFormat("TGA Image");
    std::shared_ptr<ImageData> image(format != nullptr ? format->LoadImage(path.c_str()) : nullptr);
    // The boxes are fixed, so a smaller image would be read outside its pixels.
    if (image == nullptr || image->GetWidth() != Width || image->GetHeight() != Height)
        return nullptr;
    return image;
}
} // namespace

const char* ScreenName(Screen screen)
{
    switch (screen)
    {
    case Screen::Menu:
        return "the menu";
    case Screen::Options:
        return "the options";
    case Screen::Play:
        return "a day in play";
    case Screen::PlayWithConsole:
        return "a day in play under the console";
    case Screen::Results:
        return "the day's results";
    case Screen::Ending:
        return "the ending";
    case Screen::GameOver:
        return "game over";
    default:
        return "nothing known";
    }
}

bool WaitForTitleOnScreen(const std::string& display, Deadline deadline)
{
    TempFolder folder;
    const std::string grab = folder.File("screen.rgb");
    return WaitUntil(
        [&]
        {
            // The rgb: output is raw, three bytes a pixel without a header, which lets the loop
            // below step by 3. Each try overwrites the same file.
            const ProgramResult result =
                RunProgram({ScreenGrabProgram, "-display", display, "-window", "root", "-depth",
                            "8", "rgb:" + grab});
            if (result.exitCode != 0)
                return false;
            const Bytes pixels = ReadFileBytes(grab);
            int red = 0;
            // Adding to the index, not subtracting from the size, keeps an empty grab from
            // wrapping around.
            for (std::size_t at = 0; at + 2 < pixels.size(); at += 3)
                red += IsTitleRed(pixels[at], pixels[at + 1], pixels[at + 2]) ? 1 : 0;
            return red > TitleRedPixels;
        },
        deadline);
}

// When the deadline passes, the shot is returned all the same, with a null image.
Screenshot Screenshot::WaitFor(const std::string& path, Deadline deadline)
{
    Screenshot shot;
    WaitUntil([&] { return (shot.m_image = ReadComplete(path)) != nullptr; }, deadline);
    return shot;
}

// Checks nothing: the image must be there and the point inside it.
bool Screenshot::Passes(int x, int y, ColourTest test) const
{
    // 24-bit TGA pixels are blue, green, red.
    const std::uint8_t* pixel = m_image->GetPixelAddress(x, y);
    return test(pixel[2], pixel[1], pixel[0]);
}

// Right and bottom are exclusive, so {270, 180, 370, 196} covers 100 x 16 pixels.
int Screenshot::Count(const Box& box, ColourTest test) const
{
    int count = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            count += Passes(x, y, test) ? 1 : 0;
    return count;
}

// The selected entry is the one drawn in white. Gives its index, or -1 when no row or more than
// one has over 20 white pixels.
int Screenshot::Selected(const int* rows, int count) const
{
    int selected = -1;
    for (int i = 0; i < count; ++i)
        if (Count({160, rows[i], 480, rows[i] + TextHeight}, IsWhite) > 20)
        {
            if (selected != -1)
                return -1;
            selected = i;
        }
    return selected;
}

int Screenshot::MenuSelection() const
{
    return Shows() == Screen::Menu ? Selected(MenuRows, 3) : -1;
}

int Screenshot::OptionsSelection() const
{
    return Shows() == Screen::Options ? Selected(OptionsRows, 8) : -1;
}

// The mean position of all skin-coloured pixels, or (-1, -1) without any. Call it only on a shot
// that has an image.
std::pair<int, int> Screenshot::SkinCentre() const
{
    long sumX = 0, sumY = 0, count = 0;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            if (Passes(x, y, IsSkin))
            {
                sumX += x;
                sumY += y;
                ++count;
            }
    if (count == 0)
        return {-1, -1};
    return {static_cast<int>(sumX / count), static_cast<int>(sumY / count)};
}

bool Screenshot::HudShown() const
{
    // Each text is a few dozen white pixels; play draws none there besides.
    constexpr int TextPixels = 20;
    // The four corners and the top middle; one box short of white is enough to fail.
    const Box texts[] = {{5, 7, 85, 7 + TextHeight},
                         {552, 7, 632, 7 + TextHeight},
                         {5, 462, 85, Height},
                         {552, 462, 632, Height},
                         {260, 7, 380, 7 + TextHeight}};
    if (!IsValid())
        return false;
    for (const Box& text : texts)
        if (Count(text, IsWhite) < TextPixels)
            return false;
    return true;
}

bool Screenshot::RepairBadgeAt(int x, int y) const
{
    // The 24 x 24 badge 8 pixels in, mostly red; the hull below has none.
    constexpr int BadgeRedPixels = 100;
    // For (100, 200) this counts from (108, 208) up to (132, 232), 576 pixels.
    return IsValid() && Count({x + 8, y + 8, x + 32, y + 32}, IsTitleRed) > BadgeRedPixels;
}

// The order matters: play is told by its backdrop, and the later tests take a mostly dark frame
// for granted.
Screen Screenshot::Shows() const
{
    if (!IsValid())
        return Screen::Unknown;
    const int all = Width * Height;
    if (Count({0, 0, Width, Height}, IsBackdropBlue) > all / 2)
    {
        // The console draws its history in magenta over the frame.
        return Count({0, 0, Width, 460}, IsMagenta) > 200 ? Screen::PlayWithConsole : Screen::Play;
    }
    // The other screens are drawn on black.
    if (Count({0, 0, Width, Height}, IsLit) > all / 5)
        return Screen::Unknown;
    // Only the title has this much red here, so its entries need no look.
    if (Count({147, 30, 495, 105}, IsTitleRed) > TitleRedPixels)
        return Screen::Menu;
    // The results and the ending share this text; the box further down tells them apart.
    const bool wellDone = Count({270, 180, 370, 180 + TextHeight}, IsWhite) > 50;
    if (wellDone)
        return Count({100, 220, 260, 240 + TextHeight}, IsWhite) > 50 ? Screen::Results
                                                                      : Screen::Ending;
    const bool gameOver = Count({270, 310, 370, 310 + TextHeight}, IsWhite) > 50;
    if (gameOver && Count({270, 95, 340, 170}, IsTitleRed) > 300)
        return Screen::GameOver;
    // Last, as it rests on a single white row: the text tested above at 180 to 196 overlaps the
    // options row at 170 to 186 and could pass for a selected entry.
    if (Selected(OptionsRows, 8) != -1)
        return Screen::Options;
    return Screen::Unknown;
}
