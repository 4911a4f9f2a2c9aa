#pragma once
// A 640 x 480 (or any size) picture drawn by formula: fills, bands,
// polygons and text in the platform's pixel font, then cut into textures.
#include <cstdint>
#include <string>
#include <vector>

namespace frontgen {

struct Point {
    float x, y;
};

class Picture {
public:
    Picture(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    uint32_t At(int x, int y) const { return m_pixels[size_t(y) * size_t(m_width) + size_t(x)]; }

    void Fill(int x, int y, int w, int h, uint32_t argb);
    // Horizontal bands from top colour to bottom colour, `bands` steps.
    void Bands(int x, int y, int w, int h, uint32_t top, uint32_t bottom, int bands);
    // A filled polygon (any simple shape), optionally mixed over what is
    // there with `opacity`.
    void Polygon(const std::vector<Point>& corners, uint32_t argb, float opacity = 1.0f);
    // Text in the pixel font, each font pixel scale x scale.
    void Text(int x, int y, int scale, const std::string& text, uint32_t argb);
    static int TextWidth(const std::string& text, int scale) { return int(text.size()) * 6 * scale; }
    // Makes a rectangle fully transparent.
    void Clear(int x, int y, int w, int h);

    // Writes the part (x, y, w, h) as a ".gti" texture with two blocks:
    // RGB565 (ARGB4444 with alpha) and ARGB8888. False when it cannot be
    // written.
    bool SaveTile(const std::string& path, int x, int y, int w, int h, bool alpha) const;

private:
    void Blend(int x, int y, uint32_t argb, float opacity);

    int m_width;
    int m_height;
    std::vector<uint32_t> m_pixels;
};

} // namespace frontgen
