/*
 * Keeps an image as rows of 32-bit ARGB pixels and paints on it in call order, later shapes
 * covering earlier ones. Rectangles, bands and glyphs end in Fill, which overwrites colour and
 * alpha alike, while polygons go pixel by pixel through Blend. Both clip at the picture's edges,
 * so shapes may hang over them. SaveTile then copies a rectangle out and writes it in two pixel
 * formats to one file.
 */
#include "Picture.h"

#include "ek/render/image/GtImage.h"
#include "platform/text/PixelFont.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace frontgen {

// Starts opaque black, so a picture that needs transparency must be cleared first.
Picture::Picture(int width, int height) : m_width(width), m_height(height), m_pixels(size_t(width) * size_t(height), 0xFF000000u) {}

void Picture::Fill(int x, int y, int w, int h, uint32_t argb)
{
    for (int py = std::max(0, y); py < std::min(m_height, y + h); ++py)
        for (int px = std::max(0, x); px < std::min(m_width, x + w); ++px)
            m_pixels[size_t(py) * size_t(m_width) + size_t(px)] = argb;
}

void Picture::Clear(int x, int y, int w, int h) { Fill(x, y, w, h, 0x00000000u); }

void Picture::Bands(int x, int y, int w, int h, uint32_t top, uint32_t bottom, int bands)
{
    for (int b = 0; b < bands; ++b) {
        // A single band takes the top colour; the test also avoids dividing by zero.
        const float t = bands > 1 ? float(b) / float(bands - 1) : 0.0f;
        uint32_t c = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const float a = float((top >> shift) & 0xFF), z = float((bottom >> shift) & 0xFF);
            c |= uint32_t(std::lround(a + (z - a) * t)) << shift;
        }
        // Edges come from the running product, so bands meet without gaps: h 100 in 3 bands gives
        // 33, 33 and 34 rows.
        const int y0 = y + h * b / bands, y1 = y + h * (b + 1) / bands;
        Fill(x, y0, w, y1 - y0, c);
    }
}

void Picture::Blend(int x, int y, uint32_t argb, float opacity)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    uint32_t& d = m_pixels[size_t(y) * size_t(m_width) + size_t(x)];
    if (opacity >= 1.0f) {
        d = argb;
        return;
    }
    // A partial mix keeps the alpha already there, so it tints a drawn shape but leaves a
    // transparent pixel transparent.
    uint32_t out = d & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const float s = float((argb >> shift) & 0xFF), t = float((d >> shift) & 0xFF);
        out |= uint32_t(std::lround(t + (s - t) * opacity)) << shift;
    }
    d = out;
}

void Picture::Polygon(const std::vector<Point>& corners, uint32_t argb, float opacity)
{
    if (corners.size() < 3)
        return;
    float top = corners[0].y, bottom = corners[0].y;
    for (const Point& p : corners) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // Scan lines through pixel centres, filled between crossings.
    for (int y = std::max(0, int(std::floor(top))); y <= std::min(m_height - 1, int(std::ceil(bottom))); ++y) {
        const float sy = float(y) + 0.5f;
        std::vector<float> xs;
        for (size_t i = 0; i < corners.size(); ++i) {
            const Point& a = corners[i];
            const Point& b = corners[(i + 1) % corners.size()];
            // One end counts and the other does not, so a corner shared by two edges is not
            // counted twice, and level edges never reach the division.
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy))
                xs.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(xs.begin(), xs.end());
        // Crossings pair up as entry and exit. From 2.2 to 5.7 the pixels 2 to 5 are filled, those
        // whose centres lie between.
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            for (int x = int(std::ceil(xs[i] - 0.5f)); x <= int(std::floor(xs[i + 1] - 0.5f)); ++x)
                Blend(x, y, argb, opacity);
    }
}

void Picture::Text(int x, int y, int scale, const std::string& text, uint32_t argb)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const pl::PixelGlyph* g = pl::FindPixelGlyph(static_cast<unsigned char>(text[i]));
        if (!g)
            continue;
        // Placed by index, so a character without a glyph still leaves its gap.
        const int cx = x + int(i) * 6 * scale;
        for (int row = 0; row < pl::kPixelGlyphHeight; ++row)
            for (int col = 0; col < pl::kPixelGlyphWidth; ++col)
                if (g->rows[row][col] == '#')
                    Fill(cx + col * scale, y + row * scale, scale, scale, argb);
    }
}

bool Picture::SaveTile(const std::string& path, int x, int y, int w, int h, bool alpha) const
{
    GtImage image;
    if (!image.Create(w, h, GT_FMT_ARGB8888))
        return false;
    auto* p = reinterpret_cast<uint32_t*>(image.GetImagePtr());
    // At checks no bounds: the rectangle must lie wholly inside the picture.
    for (int ty = 0; ty < h; ++ty)
        for (int tx = 0; tx < w; ++tx)
            p[size_t(ty) * size_t(w) + size_t(tx)] = At(x + tx, y + ty);
    image.GetChecksum();
    // A 16-bit block the drivers take as it is, and the ARGB8888 master
    // every driver can convert (also before it has a screen).
    std::unique_ptr<GtImage> small(image.Duplicate());
    if (!small->Convert(alpha ? GT_FMT_ARGB4444 : GT_FMT_RGB565, true))
        return false;
    // Both blocks are saved to the same path, so a file from an earlier run has to go first.
    std::remove(path.c_str());
    return small->Save(path.c_str()) && image.Save(path.c_str()) && image.SaveChecksum(path.c_str());
}

} // namespace frontgen
