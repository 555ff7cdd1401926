#pragma once
// Draw commands as Direct3D 8 triangles: each fill and each blit is a quad
// of pre-transformed vertices, and quads that follow one another on the same
// texture (or on none, for fills) go to the device in one call. Direct3D 8
// has no scissor rectangle, so a blit is cut to its clip here, its texture
// coordinates with it; a fill is cut already (the draw list does it).
//
// Positions are frame pixels whose centres lie at x + 0.5, as everywhere in
// the renderers; Direct3D 8 puts a pixel's centre on its whole coordinate, so
// every vertex moves half a pixel up and left, and each texel lands on
// exactly the pixels the software renderer gives it.

#include "plugins/gfxshared/PixelRect.h"

#include <d3d8.h>

#include <cstdint>
#include <vector>

// A texture as the quads sample it: its size in texels, for the coordinates.
struct QuadTexture
{
    IDirect3DTexture8* texture = nullptr;
    int width = 0;
    int height = 0;
};

class CQuadBatch
{
public:
    explicit CQuadBatch(IDirect3DDevice8& device) : m_device(device) {}

    // The device's states for drawing quads: no lighting, no culling, no
    // depth, the nearest texel, straight alpha blending where `blend`.
    // Called after every reset, which sets them back.
    static void SetStates(IDirect3DDevice8& device, bool blend);

    // Before each scene: the device's texture is not known then.
    void Start();
    // area in argb (0xAARRGGBB, Direct3D's own colour layout).
    void Fill(const PixelRect& area, std::uint32_t argb);
    // The texels `source` of the texture onto `target`, inside `clip`, each
    // channel multiplied by tint's.
    void Blit(const QuadTexture& texture, const PixelRect& clip, const PixelRect& source,
              const PixelRectF& target, std::uint32_t tint);
    // Hands what is waiting to the device; call before the scene ends.
    void Flush();

private:
    struct Vertex
    {
        float x, y, z, rhw;
        D3DCOLOR colour;
        float u, v;
    };
    static constexpr DWORD VertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

    void Use(IDirect3DTexture8* texture);
    void AddQuad(const PixelRectF& place, float u0, float v0, float u1, float v1,
                 std::uint32_t argb);

    IDirect3DDevice8& m_device;
    IDirect3DTexture8* m_texture = nullptr;
    bool m_textureSet = false;
    std::vector<Vertex> m_vertices;
};
