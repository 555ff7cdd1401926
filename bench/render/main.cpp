// The plain renderer's drawing against SDL's: the play state's scene drawn
// into a 640 x 480 R5G6B5 frame by our blitter (CBlitter, from the images
// as the plug-in keeps them) and by SDL's software renderer
// (SDL_CreateSoftwareRenderer on an R5G6B5 surface, SDL_RenderCopyF), both
// from the same A8R8G8B8 pixels; and colour-keyed sprites onto R5G6B5 by our
// blitter and by SDL_BlitSurface, with and without SDL's run-length
// acceleration. The loops run at the process's instruction-set level
// (KORVEX_ISA; bench/run runs this program once per level).
//
// The images, sections and font are the game's own (the program folder's
// Ambrel.assetproject), read and converted as the renderer reads them.
//
// Usage: bench_render [rounds]

#include "bench/harness/Harness.h"
#include "foundation/DataChunk.h"
#include "imaging/ImageData.h"
#include "imaging/ImageLoader.h"
#include "plugins/gfxplain/raster/Blitter.h"
#include "plugins/gfxplain/raster/PlainImage.h"
#include "plugins/gfxshared/DrawList.h"
#include "plugins/gfxshared/GlyphFont.h"
#include "plugins/gfxshared/ImageFiles.h"
#include "xml/XML.h"
#include "xml/XMLElement.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int Width = 640;
constexpr int Height = 480;
const std::string ProgramFolder = KORVEX_PROGRAM_DIR;

// One image as both contenders hold it: the A8R8G8B8 pixels, our image made
// from them, and an SDL texture made from the same pixels for the software
// renderer.
struct Picture
{
    std::unique_ptr<ImageData> pixels;
    std::unique_ptr<CPlainImage> plain;
    SDL_Texture* texture = nullptr;
};

struct Section
{
    const Picture* picture = nullptr;
    SDL_Rect rect{};
};

// One piece of the scene: a section (or a glyph) stretched onto a target, or
// without a picture a fill of the target in the colour `tint`.
struct Piece
{
    const Picture* picture = nullptr; // null: a fill
    SDL_Rect source{};
    SDL_FRect target{};
    std::uint32_t tint = 0xFFFFFFFF;
};

std::string Path(const std::string& file)
{
    std::string path = ProgramFolder + "/" + file;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

std::unique_ptr<ImageData> ReadForDrawing(const std::string& file)
{
    std::string reader;
    std::unique_ptr<ImageData> image = ReadImageFile(CImageLoader::Get(), Path(file), reader);
    bench::Require(image != nullptr && ConvertForDrawing(*image), "cannot read " + file);
    return image;
}

int Number(const XMLElement& element, const char* name)
{
    return std::atoi(element.GetAttribute(name).c_str());
}

// The game's images and sections, from its asset project.
class GameArt
{
public:
    explicit GameArt(SDL_Renderer* renderer)
    {
        XML project;
        bench::Require(project.LoadFile(Path("Ambrel.assetproject").c_str()),
                       "cannot read the asset project");
        for (XMLElement* e = &project.GetDocumentNode(); e != nullptr; e = e->NextInDocument())
        {
            if (e->GetName() == "Image")
                AddPicture(e->GetAttribute("Name"), ReadForDrawing(e->GetAttribute("File")),
                           renderer);
            else if (e->GetName() == "Section")
                m_sections[e->GetAttribute("Name")] = {
                    &m_pictures.at(e->GetAttribute("Image")),
                    {Number(*e, "X"), Number(*e, "Y"), Number(*e, "Width"), Number(*e, "Height")}};
            else if (e->GetName() == "Font" && m_font == nullptr)
                LoadFont(e->GetAttribute("File"), Number(*e, "Size"), Number(*e, "Outline"),
                         renderer);
        }
    }

    ~GameArt()
    {
        for (auto& [name, picture] : m_pictures)
            SDL_DestroyTexture(picture.texture);
    }

    const Section& operator[](const std::string& name) const
    {
        const auto found = m_sections.find(name);
        bench::Require(found != m_sections.end(), "no section " + name);
        return found->second;
    }

    // The pieces of one line of text whose top-left is (x, y).
    void Text(std::vector<Piece>& pieces, const std::string& text, int x, int y) const
    {
        m_font->Layout(
            text, x, y,
            [&](const CGlyphFont::Glyph& glyph, int left, int top)
            {
                pieces.push_back(
                    {&m_glyphs,
                     {glyph.atlas.x, glyph.atlas.y, glyph.atlas.w, glyph.atlas.h},
                     {float(left), float(top), float(glyph.atlas.w), float(glyph.atlas.h)}});
            });
    }

private:
    void AddPicture(const std::string& name, std::unique_ptr<ImageData> pixels,
                    SDL_Renderer* renderer)
    {
        m_pictures[name] = MakePicture(std::move(pixels), renderer);
    }

    static Picture MakePicture(std::unique_ptr<ImageData> pixels, SDL_Renderer* renderer)
    {
        Picture picture;
        picture.texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                              pixels->GetWidth(), pixels->GetHeight());
        bench::Require(picture.texture != nullptr, SDL_GetError());
        SDL_UpdateTexture(picture.texture, nullptr, pixels->GetData(), pixels->GetPitch());
        SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_BLEND);
        picture.plain = std::make_unique<CPlainImage>(*pixels);
        picture.pixels = std::move(pixels);
        return picture;
    }

    void LoadFont(const std::string& file, int size, int outline, SDL_Renderer* renderer)
    {
        std::string error;
        m_font = CGlyphFont::Load(ReadFileToBuffer(Path(file).c_str()), size, outline, error);
        bench::Require(m_font != nullptr, "cannot read the font: " + error);
        m_glyphs = MakePicture(m_font->TakeAtlas(), renderer);
    }

    std::map<std::string, Picture> m_pictures;
    std::map<std::string, Section> m_sections;
    std::unique_ptr<CGlyphFont> m_font;
    Picture m_glyphs;
};

void AddSection(std::vector<Piece>& pieces, const Section& section, float x, float y,
                std::uint32_t tint = 0xFFFFFFFF)
{
    pieces.push_back({section.picture,
                      section.rect,
                      {x, y, float(section.rect.w), float(section.rect.h)},
                      tint});
}

// The play state's scene at one moment, in the order the game draws it: the
// background scaled over the whole frame and tinted, eight belts, the heart
// parts on them (two halves each), the floor's 61 objects (six machines, two
// of them showing the repair icon, 51 platforms as grey fills, three walls
// that draw nothing, the player) and the HUD's texts. `step` moves what moves
// in play, so no two frames are the same.
std::vector<Piece> PlayScene(const GameArt& art, int step)
{
    std::vector<Piece> pieces;
    const Section& back = art["Back"];
    pieces.push_back(
        {back.picture,
         back.rect,
         {319 - 128 * 2.5078125f, 239 - 128 * 1.8828125f, 256 * 2.5078125f, 256 * 1.8828125f},
         0xFF404080});
    const int shift = step % 32;
    const std::string phase = std::to_string(1 + step / 8 % 4);
    for (int belt = 0; belt < 8; ++belt)
    {
        const float y = 52.0f + belt * 54;
        const float x = belt % 2 ? 40.0f : 120.0f;
        const int length = 256 + 64 * (belt % 4);
        AddSection(pieces, art["Conveyor.Left." + phase], x, y);
        for (int i = 1; i < length / 32 - 1; ++i)
            AddSection(pieces, art["Conveyor.Middle.1"], x + 32 * i, y);
        AddSection(pieces, art["Conveyor.Right." + phase], x + length - 32, y);
        for (int part = 0; part < 3; ++part)
        {
            const float px = x + 20 + part * 80 + shift;
            AddSection(pieces, art["Heart.Red.Top"], px, y - 32);
            AddSection(pieces, art["Heart.Blue.Bottom"], px, y - 32);
        }
    }
    for (int machine = 0; machine < 6; ++machine)
    {
        const float x = float(30 + machine % 3 * 200), y = float(machine < 3 ? 90 : 300);
        AddSection(pieces, art["Machine.Hull"], x, y);
        if ((machine + step / 30) % 3 == 0)
            AddSection(pieces, art["Repair.Icon"], x + 8, y + 8);
    }
    for (int platform = 0; platform < 51; ++platform)
        pieces.push_back({nullptr,
                          {},
                          {float(platform * 97 % 600), float(platform * 61 % 470),
                           float(20 + platform * 13 % 120), 5},
                          0xFF808080});
    AddSection(pieces, art["Player.Walk.R." + phase], float(200 + step % 200), 400);
    art.Text(pieces, "Needed " + std::to_string(40 + step % 10), 5, 7);
    art.Text(pieces, "Done " + std::to_string(step % 40), 560, 7);
    art.Text(pieces, "Money 1250", 5, 462);
    art.Text(pieces, "Day 3", 590, 462);
    art.Text(pieces, "Shift ends in 2:14", 248, 7);
    return pieces;
}

// A fill's target, whole pixels, clipped to the frame as the draw list clips.
SDL_Rect Rect(const SDL_FRect& area)
{
    const SDL_Rect whole{int(area.x), int(area.y), int(area.w), int(area.h)};
    const SDL_Rect frame{0, 0, Width, Height};
    SDL_Rect clipped{};
    SDL_IntersectRect(&whole, &frame, &clipped);
    return clipped;
}

// The scene's rectangles as our drawing takes them.
PixelRect Ours(const SDL_Rect& rect)
{
    return PixelRect{rect.x, rect.y, rect.w, rect.h};
}

PixelRectF Ours(const SDL_FRect& rect)
{
    return PixelRectF{rect.x, rect.y, rect.w, rect.h};
}

// Ours: the plain renderer's own drawing into its own frame, from a draw
// list recorded as the renderer records it (the game clears the frame first).
class PlainFrame
{
public:
    PlainFrame() : m_pixels(Width * Height)
    {
        m_blitter.SetFrame({m_pixels.data(), Width, Height, Width});
    }

    void Draw(const std::vector<Piece>& pieces)
    {
        const PixelRect all{0, 0, Width, Height};
        m_list.Clear();
        m_list.Fill(all, all, 0xFF000000);
        for (const Piece& piece : pieces)
        {
            if (piece.picture == nullptr)
                m_list.Fill(all, Ours(Rect(piece.target)), piece.tint);
            else
                m_list.Blit(all, *piece.picture->plain, Ours(piece.source), Ours(piece.target),
                            piece.tint);
        }
        m_blitter.DrawFrame(m_list);
    }

    void Blit(const CRasterImage& image, const SDL_Rect& source, int x, int y)
    {
        const PixelRectF target{float(x), float(y), float(source.w), float(source.h)};
        m_blitter.Blit({0, 0, Width, Height}, image, Ours(source), target, CBlitter::NoTint);
    }

private:
    std::vector<std::uint16_t> m_pixels;
    CDrawList m_list;
    CBlitter m_blitter;
};

void DrawWithSdl(SDL_Renderer* renderer, const std::vector<Piece>& pieces)
{
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (const Piece& piece : pieces)
    {
        if (piece.picture == nullptr)
        {
            SDL_SetRenderDrawColor(renderer, piece.tint >> 16 & 0xFF, piece.tint >> 8 & 0xFF,
                                   piece.tint & 0xFF, piece.tint >> 24);
            SDL_RenderFillRectF(renderer, &piece.target);
            continue;
        }
        SDL_Texture* texture = piece.picture->texture;
        SDL_SetTextureColorMod(texture, piece.tint >> 16 & 0xFF, piece.tint >> 8 & 0xFF,
                               piece.tint & 0xFF);
        SDL_SetTextureAlphaMod(texture, piece.tint >> 24);
        SDL_RenderCopyF(renderer, texture, &piece.source, &piece.target);
    }
    SDL_RenderFlush(renderer);
}

const char* const SceneCause =
    "the background is a copy of its rows once it is kept; the rest is the pieces' spans and "
    "fills, which only a machine short of memory bandwidth slows this far";
const char* const KeyedCause =
    "both copy the same R5G6B5 pixels run by run (ours from the spans encoded when a piece is "
    "first drawn, SDL from its run-length encoding), so the frame's memory decides and a "
    "loaded machine's rounds spread to both sides of 1";

// Where the n-th sprite of a run lands: spread over the frame, partly
// clipped at its edges as sprites in play are.
SDL_Point SpritePlace(int n, const SDL_Rect& size)
{
    return {(n * 113) % (Width + size.w) - size.w / 2, (n * 71) % (Height + size.h) - size.h / 2};
}

// A section of the game's art as SDL holds a colour-keyed sprite: in the
// target's format, magenta as its key.
SDL_Surface* KeyedSprite(const Section& section, bool runLength)
{
    const ImageData& image = *section.picture->pixels;
    SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image.GetData()), image.GetWidth(), image.GetHeight(), 32,
        image.GetPitch(), SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* sprite = SDL_CreateRGBSurfaceWithFormat(0, section.rect.w, section.rect.h, 16,
                                                         SDL_PIXELFORMAT_RGB565);
    const Uint32 key = SDL_MapRGB(sprite->format, 255, 0, 255);
    SDL_FillRect(sprite, nullptr, key);
    SDL_SetSurfaceBlendMode(whole, SDL_BLENDMODE_BLEND); // transparent pixels stay the key
    SDL_BlitSurface(whole, &section.rect, sprite, nullptr);
    SDL_FreeSurface(whole);
    SDL_SetColorKey(sprite, SDL_TRUE, key);
    SDL_SetSurfaceRLE(sprite, runLength ? 1 : 0);
    return sprite;
}

void CompareScene(const GameArt& art, SDL_Renderer* renderer, int rounds)
{
    std::vector<std::vector<Piece>> frames;
    for (int step = 0; step < 60; ++step)
        frames.push_back(PlayScene(art, step));
    PlainFrame plain;
    int ours = 0, theirs = 0;
    const bench::Comparison result = bench::Compare(
        [&] { plain.Draw(frames[ours++ % frames.size()]); },
        [&] { DrawWithSdl(renderer, frames[theirs++ % frames.size()]); }, rounds, 50);
    char what[160];
    std::snprintf(what, sizeof what,
                  "play scene, %zu pieces, 640 x 480 (frames per second of processor time: "
                  "ours %.0f, SDL %.0f)",
                  frames[0].size(), 1000 / result.oursMs, 1000 / result.peerMs);
    bench::PrintRow(what, "SDL software renderer", result, {8.0, SceneCause});
}

void CompareKeyed(const GameArt& art, SDL_Surface* target, int rounds)
{
    const std::pair<const char*, const char*> sprites[] = {{"32 x 32", "Heart.Red.Top"},
                                                           {"128 x 80", "Machine.Hull"}};
    PlainFrame plain;
    constexpr int Count = 100;
    for (const auto& [size, name] : sprites)
    {
        const Section& section = art[name];
        for (const bool runLength : {false, true})
        {
            SDL_Surface* sprite = KeyedSprite(section, runLength);
            const bench::Comparison result = bench::Compare(
                [&]
                {
                    for (int n = 0; n < Count; ++n)
                    {
                        const SDL_Point at = SpritePlace(n, section.rect);
                        plain.Blit(section.picture->plain->Pixels(), section.rect, at.x, at.y);
                    }
                },
                [&]
                {
                    for (int n = 0; n < Count; ++n)
                    {
                        const SDL_Point at = SpritePlace(n, section.rect);
                        SDL_Rect place{at.x, at.y, 0, 0};
                        SDL_BlitSurface(sprite, nullptr, target, &place);
                    }
                },
                rounds);
            const std::string peer = runLength ? "SDL_BlitSurface, RLE" : "SDL_BlitSurface";
            bench::PrintRow(std::string(size) + " colour-keyed, " + std::to_string(Count) +
                                " sprites",
                            peer, result, bench::Goal{1.0, KeyedCause});
            SDL_FreeSurface(sprite);
        }
    }
}
} // namespace

int main(int argc, char** argv)
{
    const int rounds = bench::RoundsFromArguments(argc, argv);
    bench::KeepFreedMemory();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    bench::Require(SDL_Init(SDL_INIT_VIDEO) == 0, SDL_GetError());
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 16, SDL_PIXELFORMAT_RGB565);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    bench::Require(renderer != nullptr, SDL_GetError());
    {
        const GameArt art(renderer);
        bench::PrintSection(
            "The plain renderer",
            "Our drawing (the plain renderer's CBlitter, plugins/gfxplain/raster: pieces at "
            "their own size span by span, scaled ones from a copy kept while they stay the "
            "same) against SDL's own software renderer (SDL_CreateSoftwareRenderer on an "
            "R5G6B5 surface, SDL_RenderCopyF, blending, colour and alpha modulation) drawing "
            "the same pieces from the same A8R8G8B8 pixels, the game's art and font, into a "
            "640 x 480 R5G6B5 frame; times per frame. The scene is the play state's: the "
            "background scaled over the frame and tinted, eight belts, the heart parts on "
            "them, the floor's 61 objects (six machines, 51 platforms as fills, three walls "
            "that draw nothing, the player) and the HUD's texts, in 60 frames that each move "
            "what moves in play. Colour-keyed sprites: ours blits the image whose key became "
            "alpha, as the renderer holds it (its pieces encoded into spans the first time "
            "they are drawn); SDL_BlitSurface blits the sprite converted to R5G6B5 with "
            "magenta as its colour key, once plain and once run-length encoded "
            "(SDL_RLEACCEL, its fastest form); times per 100 sprites.");
        bench::PrintHeader();
        CompareScene(art, renderer, rounds);
        CompareKeyed(art, target, rounds);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    SDL_Quit();
    return 0;
}
