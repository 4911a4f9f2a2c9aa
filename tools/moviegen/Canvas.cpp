/*
 * Paints shapes, noise clouds and block letters into an array of float colours and converts the
 * result to dithered 16-bit rows. Shapes work out which pixels they cover and pass them to Put,
 * which clips to the picture and blends over what is there, so the order of drawing calls decides
 * what lies in front. Fill and Gradient overwrite whole rows instead and so suit the start of a
 * picture. Bitmap555 reads the pixels without changing them.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace moviegen {

namespace {

// The letters the titles use, 5 x 7, one row per byte (bit 4 is the left
// column).
struct Glyph {
    char c;
    uint8_t rows[7];
};
const Glyph kGlyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}}, {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
    {' ', {0, 0, 0, 0, 0, 0, 0}},
};

const Glyph* Find(char c)
{
    for (const Glyph& g : kGlyphs)
        if (g.c == c)
            return &g;
    return nullptr;
}

// Gives a lattice point a repeatable value from 0 to 1. The arithmetic is unsigned, so overflow
// simply wraps and negative coordinates work as well.
float Hash(int x, int y, uint32_t seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Eases 0 to 1 with zero slope at both ends (0.25 becomes about 0.16), so the noise shows no
// creases where lattice cells meet.
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

float ValueNoise(float x, float y, uint32_t seed)
{
    // floor rather than a plain cast, which would round negative positions towards zero and make
    // the cell around the origin twice as wide.
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = Smooth(x - static_cast<float>(ix)), fy = Smooth(y - static_cast<float>(iy));
    const float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
    const float c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

} // namespace

Colour Blend(const Colour& a, const Colour& b, float k)
{
    return Colour{a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k};
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * static_cast<size_t>(height))
{
}

// Pixels outside the picture are dropped here, so callers may draw shapes that are partly or
// wholly off the canvas.
void Canvas::Put(int x, int y, const Colour& c, float alpha)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    Colour& p = pixels_[static_cast<size_t>(y) * width_ + x];
    p = Blend(p, c, std::clamp(alpha, 0.0f, 1.0f));
}

void Canvas::Fill(const Colour& c)
{
    std::fill(pixels_.begin(), pixels_.end(), c);
}

void Canvas::Gradient(const Colour& top, const Colour& bottom)
{
    for (int y = 0; y < height_; ++y) {
        // The last row gets exactly the bottom colour because the divisor is height_ - 1; the
        // height must therefore be at least 2.
        const Colour c = Blend(top, bottom, static_cast<float>(y) / static_cast<float>(height_ - 1));
        std::fill(pixels_.begin() + static_cast<long>(y) * width_, pixels_.begin() + static_cast<long>(y + 1) * width_, c);
    }
}

void Canvas::Clouds(float shift, float amount, uint32_t seed)
{
    const Colour white{1.0f, 0.97f, 0.94f};
    for (int y = 0; y < height_ * 2 / 3; ++y)
        for (int x = 0; x < width_; ++x) {
            // The coarsest noise cell is 90 x 45 pixels, which stretches the clouds sideways. The
            // finer layers scale the same u, so they drift together with it; a growing shift moves
            // the pattern left.
            const float u = (static_cast<float>(x) + shift) / 90.0f, v = static_cast<float>(y) / 45.0f;
            float n = ValueNoise(u, v, seed) * 0.6f + ValueNoise(u * 2.1f, v * 2.1f, seed + 1) * 0.3f +
                      ValueNoise(u * 4.3f, v * 4.3f, seed + 2) * 0.1f;
            // Noise up to 0.52 is clear sky and from about 0.85 full cloud; 0.62 gives 0.3.
            n = std::clamp((n - 0.52f) * 3.0f, 0.0f, 1.0f);
            const float fade = 1.0f - static_cast<float>(y) / (static_cast<float>(height_) * 2.0f / 3.0f);
            Put(x, y, white, n * amount * fade);
        }
}

void Canvas::Polygon(const std::vector<float>& xy, const Colour& c, float alpha)
{
    const size_t n = xy.size() / 2;
    for (int y = 0; y < height_; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        std::vector<float> cross;
        for (size_t i = 0; i < n; ++i) {
            const float x0 = xy[2 * i], y0 = xy[2 * i + 1];
            const float x1 = xy[2 * ((i + 1) % n)], y1 = xy[2 * ((i + 1) % n) + 1];
            // Counting an end at exactly py as above the line makes a shared corner cross once and
            // a level edge not at all, so crossings come in pairs and y1 - y0 is not zero in the
            // division.
            if ((y0 <= py) != (y1 <= py))
                cross.push_back(x0 + (py - y0) / (y1 - y0) * (x1 - x0));
        }
        std::sort(cross.begin(), cross.end());
        for (size_t k = 0; k + 1 < cross.size(); k += 2)
            for (int x = static_cast<int>(std::ceil(cross[k] - 0.5f)); static_cast<float>(x) + 0.5f < cross[k + 1]; ++x)
                Put(x, y, c, alpha);
    }
}

void Canvas::Disc(float cx, float cy, float radius, const Colour& c, float alpha)
{
    for (int y = static_cast<int>(cy - radius - 1); y <= static_cast<int>(cy + radius + 1); ++y)
        for (int x = static_cast<int>(cx - radius - 1); x <= static_cast<int>(cx + radius + 1); ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            // Softens the rim over one pixel: with radius 10, a centre 9.5 away is fully covered,
            // 10 away half, and 10.5 away not at all.
            const float cover = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            if (cover > 0.0f)
                Put(x, y, c, alpha * cover);
        }
}

void Canvas::Text(const std::string& text, float cx, float y, int scale, const Colour& c, float alpha)
{
    const int advance = 6 * scale;
    // A letter takes five columns and a blank one, and the last blank is left out of the width.
    // Seven letters at scale 7 are 7 * 42 - 7 = 287 pixels wide. Only cx is a centre; y is the top
    // row of the letters. Characters missing from kGlyphs still take up their space.
    const float left = cx - static_cast<float>(advance * static_cast<int>(text.size()) - scale) * 0.5f;
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph* g = Find(text[i]);
        if (!g)
            continue;
        const int x0 = static_cast<int>(left) + static_cast<int>(i) * advance;
        for (int r = 0; r < 7; ++r)
            for (int col = 0; col < 5; ++col)
                if (g->rows[r] & (0x10 >> col))
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx)
                            Put(x0 + col * scale + dx, static_cast<int>(y) + r * scale + dy, c, alpha);
    }
}

std::vector<uint8_t> Canvas::Bitmap555() const
{
    static const float kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const int stride = ((width_ * 16 + 31) / 32) * 4;
    std::vector<uint8_t> out(static_cast<size_t>(stride) * height_, 0);
    for (int y = 0; y < height_; ++y) {
        uint8_t* row = out.data() + static_cast<size_t>(height_ - 1 - y) * stride;
        for (int x = 0; x < width_; ++x) {
            const Colour& p = pixels_[static_cast<size_t>(y) * width_ + x];
            // The threshold runs from 1/32 to 31/32, so a level of 15.5 rounds up to 16 on half
            // the pixels of a 4 x 4 tile and down to 15 on the rest, while pure black and full
            // white stay exact.
            const float d = (kBayer[y & 3][x & 3] + 0.5f) / 16.0f;
            auto q = [d](float v) { return static_cast<uint16_t>(std::clamp(std::floor(v * 31.0f + d), 0.0f, 31.0f)); };
            const uint16_t v = static_cast<uint16_t>(q(p.r) << 10 | q(p.g) << 5 | q(p.b));
            row[2 * x] = static_cast<uint8_t>(v);
            row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
        }
    }
    return out;
}

} // namespace moviegen
