#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace moviegen {

struct Colour {
    float r = 0, g = 0, b = 0;
};

Colour Blend(const Colour& a, const Colour& b, float k);

// A picture drawn in floating point and stored as a 5-5-5 bitmap.
class Canvas {
public:
    Canvas(int width, int height);

    void Fill(const Colour& c);
    // Top to bottom from one colour to the other.
    void Gradient(const Colour& top, const Colour& bottom);
    // Soft value-noise clouds drifted by `shift` pixels, covering the upper
    // part of the picture.
    void Clouds(float shift, float amount, uint32_t seed);
    // A filled polygon (even-odd), blended with `alpha`.
    void Polygon(const std::vector<float>& xy, const Colour& c, float alpha = 1.0f);
    void Disc(float cx, float cy, float radius, const Colour& c, float alpha = 1.0f);
    // Upper-case text in the built-in 5 x 7 letters, each letter pixel a
    // `scale` x `scale` block, centred at (cx, y).
    void Text(const std::string& text, float cx, float y, int scale, const Colour& c, float alpha = 1.0f);

    // 16-bit 5-5-5 pixels, rows bottom-up, padded to four bytes, with an
    // ordered dither so that gradients do not band.
    std::vector<uint8_t> Bitmap555() const;

    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    void Put(int x, int y, const Colour& c, float alpha);

    int width_, height_;
    std::vector<Colour> pixels_;
};

} // namespace moviegen
