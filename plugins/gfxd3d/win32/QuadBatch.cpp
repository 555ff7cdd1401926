/*
 * Collects fills and blits as triangles in one vertex list and sends the list on when the texture
 * changes or Flush is called. Fill and Blit both go through Use, which draws what is waiting
 * before it switches texture, and then through AddQuad, which appends the vertices. SetStates sets
 * what holds for both kinds of quad, and Use changes only the texture and the stage's operation.
 * Each scene needs Start before its first quad and Flush after its last.
 */
#include "plugins/gfxd3d/win32/QuadBatch.h"

#include <algorithm>

namespace
{
// Direct3D 8 puts a pixel's centre on its whole coordinate.
constexpr float CentreShift = 0.5f;
} // namespace

void CQuadBatch::SetStates(IDirect3DDevice8& device, bool blend)
{
    device.SetRenderState(D3DRS_LIGHTING, FALSE);
    device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device.SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device.SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, blend ? TRUE : FALSE);
    // The factors are set even when blending is off, so a caller can switch it on later with
    // ALPHABLENDENABLE alone.
    device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device.SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    device.SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    device.SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    device.SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    device.SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    // The arguments stay fixed, the texture first and the vertex colour second; Use picks the
    // operation that combines them.
    device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device.SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    // In Direct3D 8 a vertex format code passed here selects the fixed pipeline with that layout,
    // which must match Vertex.
    device.SetVertexShader(VertexFormat);
}

void CQuadBatch::Start()
{
    // Quads still waiting are dropped, not drawn.
    m_vertices.clear();
    // Forces the next Use to set the texture. Without it, a first Fill would find its null texture
    // equal to the null m_texture and skip the setup.
    m_textureSet = false;
}

void CQuadBatch::Use(IDirect3DTexture8* texture)
{
    if (m_textureSet && texture == m_texture)
        return;
    // The waiting quads belong to the previous texture and must be drawn before it is replaced.
    Flush();
    m_device.SetTexture(0, texture);
    // A texture tinted by the vertices' colour; a fill is the colour alone.
    const DWORD operation = texture != nullptr ? D3DTOP_MODULATE : D3DTOP_SELECTARG2;
    m_device.SetTextureStageState(0, D3DTSS_COLOROP, operation);
    m_device.SetTextureStageState(0, D3DTSS_ALPHAOP, operation);
    m_texture = texture;
    m_textureSet = true;
}

void CQuadBatch::AddQuad(const PixelRectF& place, float u0, float v0, float u1, float v1,
                         std::uint32_t argb)
{
    // A quad at x = 10 with width 4 runs from 9.5 to 13.5 and so covers the pixel centres 10 to
    // 13.
    const float left = place.x - CentreShift;
    const float top = place.y - CentreShift;
    const float right = place.x + place.w - CentreShift;
    const float bottom = place.y + place.h - CentreShift;
    const D3DCOLOR colour = argb;
    // Two triangles that share the diagonal from top right to bottom left. A depth of 0 and an rhw
    // of 1 mean no perspective.
    const Vertex corners[] = {
        {left, top, 0.0f, 1.0f, colour, u0, v0},     {right, top, 0.0f, 1.0f, colour, u1, v0},
        {left, bottom, 0.0f, 1.0f, colour, u0, v1},  {right, top, 0.0f, 1.0f, colour, u1, v0},
        {right, bottom, 0.0f, 1.0f, colour, u1, v1}, {left, bottom, 0.0f, 1.0f, colour, u0, v1},
    };
    m_vertices.insert(m_vertices.end(), std::begin(corners), std::end(corners));
}

void CQuadBatch::Fill(const PixelRect& area, std::uint32_t argb)
{
    // Without a texture the stage takes only the vertex colour, so the zero coordinates below have
    // no effect.
    Use(nullptr);
    AddQuad(PixelRectF{static_cast<float>(area.x), static_cast<float>(area.y),
                       static_cast<float>(area.w), static_cast<float>(area.h)},
            0.0f, 0.0f, 0.0f, 0.0f, argb);
}

void CQuadBatch::Blit(const QuadTexture& texture, const PixelRect& clip, const PixelRect& source,
                      const PixelRectF& target, std::uint32_t tint)
{
    const float left = std::max(target.x, static_cast<float>(clip.x));
    const float top = std::max(target.y, static_cast<float>(clip.y));
    const float right = std::min(target.x + target.w, static_cast<float>(clip.x + clip.w));
    const float bottom = std::min(target.y + target.h, static_cast<float>(clip.y + clip.h));
    // Passing this test also proves that target.w and target.h are above zero, which the divisions
    // below need. Written with negations, it rejects NaN as well.
    if (!(left < right) || !(top < bottom) || texture.width <= 0 || texture.height <= 0)
        return;
    // The source shrinks with the target: texels per frame pixel stay.
    const float texelsX = static_cast<float>(source.w) / target.w;
    const float texelsY = static_cast<float>(source.h) / target.h;
    const float width = static_cast<float>(texture.width);
    const float height = static_cast<float>(texture.height);
    // Ten texels from 0, drawn 20 wide at x = -10 and clipped at 0, give 0.5 texels a pixel and a
    // left edge of 0. In a texture 16 wide, u0 is 5 / 16 and u1 is 10 / 16.
    const float u0 = (static_cast<float>(source.x) + (left - target.x) * texelsX) / width;
    const float u1 = (static_cast<float>(source.x) + (right - target.x) * texelsX) / width;
    const float v0 = (static_cast<float>(source.y) + (top - target.y) * texelsY) / height;
    const float v1 = (static_cast<float>(source.y) + (bottom - target.y) * texelsY) / height;
    Use(texture.texture);
    AddQuad(PixelRectF{left, top, right - left, bottom - top}, u0, v0, u1, v1, tint);
}

void CQuadBatch::Flush()
{
    if (m_vertices.empty())
        return;
    // Each quad adds six vertices, so 10 quads make 20 triangles. The device has read the vertices
    // when the call returns, so the list can be cleared.
    m_device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(m_vertices.size() / 3),
                             m_vertices.data(), sizeof(Vertex));
    m_vertices.clear();
}
