#pragma once
// An image as a renderer holds it. Sections point at it (through
// IRenderImage, for their size); each renderer derives its own kind that keeps
// what it draws from (pixels for the plain renderer, a texture for the
// accelerated one). Images never change once made, so a draw list may name
// them by address.

#include "assets/RenderImage.h"

class CFrameImage : public IRenderImage
{
public:
    CFrameImage(int width, int height) : m_width(width), m_height(height) {}
    CFrameImage(const CFrameImage&) = delete;
    CFrameImage& operator=(const CFrameImage&) = delete;

    int GetWidth() const override { return m_width; }
    int GetHeight() const override { return m_height; }

private:
    int m_width;
    int m_height;
};
