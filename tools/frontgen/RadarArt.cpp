#include "RadarArt.h"

#include "Picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace frontgen {

namespace {

// The scope as the game places it: the frame's picture spans 64 pixels left
// of the centre and 64 above and below it; the corner marks sit at (-48,
// -49) and (-48, +28) from the centre.
constexpr float kCentreX = 64.0f, kCentreY = 64.0f;
constexpr float kGlass = 60.5f;   // the sweep reaches 61
constexpr float kBezel = 64.0f;
constexpr float kMarkInner = 54.0f, kMarkOuter = 58.5f;

struct Argb {
    float a, r, g, b;
};

uint32_t Pack(const Argb& c)
{
    auto byte = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// How much of a pixel lies within [inner, outer] of a distance, with one
// pixel of soft edge on each side.
float Coverage(float d, float inner, float outer)
{
    return std::clamp(std::min(d - inner + 0.5f, outer - d + 0.5f), 0.0f, 1.0f);
}

Argb Over(const Argb& top, const Argb& under)
{
    const float a = top.a + under.a * (1.0f - top.a);
    if (a <= 0.0f)
        return {0, 0, 0, 0};
    auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1.0f - top.a)) / a; };
    return {a, mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b)};
}

// One pixel of the frame at (x, y) of the whole scope's 128 x 128.
Argb FramePixel(float x, float y)
{
    const float dx = x - kCentreX, dy = y - kCentreY;
    const float d = std::sqrt(dx * dx + dy * dy);
    Argb out{0, 0, 0, 0};
    // Glass: dark green, a little lighter towards the top (the right half
    // is this one mirrored, so the light falls evenly on both), lets the
    // room behind show faintly.
    const float glass = Coverage(d, -1.0f, kGlass);
    if (glass > 0.0f) {
        const float shade = 0.5f + 0.5f * std::clamp(-dy / 60.0f, -1.0f, 1.0f);
        out = {0.72f * glass, 0.02f + 0.03f * shade, 0.10f + 0.06f * shade, 0.05f + 0.03f * shade};
        // Range rings every 8 world units (20 pixels) and the cross hairs.
        float line = 0.0f;
        for (float ring : {20.0f, 40.0f})
            line = std::max(line, Coverage(d, ring - 0.5f, ring + 0.5f) * 0.55f);
        line = std::max(line, Coverage(std::fabs(dy), -1.0f, 0.0f) * 0.35f);
        line = std::max(line, Coverage(std::fabs(dx + 0.5f), -1.0f, 0.0f) * 0.35f);
        if (line > 0.0f && d < kGlass - 1.0f)
            out = Over({line * glass, 0.25f, 0.75f, 0.3f}, out);
    }
    // Brass bezel, lit from above.
    const float bezel = Coverage(d, kGlass, kBezel - 0.5f);
    if (bezel > 0.0f) {
        const float light = 0.5f + 0.5f * (-dy / std::max(d, 1.0f));
        const float edge = std::fabs(d - (kGlass + kBezel) * 0.5f) / ((kBezel - kGlass) * 0.5f);
        const float k = (0.55f + 0.45f * light) * (1.0f - 0.35f * edge * edge);
        out = Over({bezel, 0.78f * k, 0.62f * k, 0.30f * k}, out);
        // Rivets at the hours.
        const float angle = std::atan2(dy, dx);
        const float step = 3.14159265f / 6.0f;
        const float nearest = std::round(angle / step) * step;
        const float rx = kCentreX + (kGlass + kBezel) * 0.5f * std::cos(nearest) - x;
        const float ry = kCentreY + (kGlass + kBezel) * 0.5f * std::sin(nearest) - y;
        const float rivet = Coverage(std::sqrt(rx * rx + ry * ry), -1.0f, 0.9f);
        if (rivet > 0.0f)
            out = Over({rivet * bezel, 0.95f, 0.88f, 0.6f}, out);
    }
    return out;
}

// One pixel of a corner mark whose picture's top left lies at (ox, oy) from
// the scope's centre: a bright arc along the bezel's inner edge, fading out
// at both ends, with a notch pointing inwards at its middle.
Argb MarkPixel(float x, float y, float ox, float oy)
{
    const float dx = ox + x, dy = oy + y;
    const float d = std::sqrt(dx * dx + dy * dy);
    const float angle = std::atan2(dy, dx);
    // The middle of the arc: the direction of the picture's centre.
    const float mid = std::atan2(oy + 16.0f, ox + 16.0f);
    float off = angle - mid;
    while (off > 3.14159265f)
        off -= 6.2831853f;
    while (off < -3.14159265f)
        off += 6.2831853f;
    const float fade = std::clamp(1.0f - std::fabs(off) / 0.42f, 0.0f, 1.0f);
    float cover = Coverage(d, kMarkInner + 2.0f, kMarkOuter) * std::min(1.0f, fade * 2.5f);
    // The notch: a small wedge inside the arc at its middle.
    const float across = std::fabs(off) * d;
    if (d > kMarkInner - 3.0f && d < kMarkInner + 2.5f && across < (d - (kMarkInner - 3.0f)) * 0.7f)
        cover = std::max(cover, 1.0f);
    if (cover <= 0.0f)
        return {0, 0, 0, 0};
    return {0.85f * cover, 0.62f, 1.0f, 0.62f};
}

bool Save(const Picture& pic, const std::string& path)
{
    if (pic.SaveTile(path, 0, 0, pic.Width(), pic.Height(), true))
        return true;
    std::fprintf(stderr, "frontgen: cannot write %s\n", path.c_str());
    return false;
}

} // namespace

bool WriteRadarArt(const std::string& dir)
{
    Picture frame(64, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 64; ++x)
            frame.Fill(x, y, 1, 1, Pack(FramePixel(float(x) + 0.5f, float(y) + 0.5f)));
    Picture upper(32, 32), lower(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            upper.Fill(x, y, 1, 1, Pack(MarkPixel(float(x) + 0.5f, float(y) + 0.5f, -48.0f, -49.0f)));
            lower.Fill(x, y, 1, 1, Pack(MarkPixel(float(x) + 0.5f, float(y) + 0.5f, -48.0f, 28.0f)));
        }
    return Save(frame, dir + "/radarframe.gti") && Save(upper, dir + "/radarthing1.gti") &&
           Save(lower, dir + "/radarthing2.gti");
}

} // namespace frontgen
