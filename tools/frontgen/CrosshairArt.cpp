#include "CrosshairArt.h"

#include "Picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace frontgen {

namespace {

constexpr int kSize = 32;
constexpr float kCentre = 16.0f;
constexpr float kRing = 10.5f;      // radius of the ring's middle
constexpr float kRingHalf = 0.9f;   // half its width
constexpr float kTickInner = 4.0f;  // the ticks run from here...
constexpr float kTickOuter = 14.5f; // ...to here
constexpr float kTickHalf = 0.8f;
constexpr float kDot = 1.3f;
constexpr float kRim = 1.2f;        // width of the dark rim around every stroke

// How much of a pixel lies within half of a line at distance d, with one
// pixel of soft edge.
float Cover(float d, float half) { return std::clamp(half - d + 0.5f, 0.0f, 1.0f); }

// Distance of (x, y) from the strokes: ring, four ticks, centre dot.
float StrokeDistance(float x, float y, float* half)
{
    const float dx = x - kCentre, dy = y - kCentre;
    const float r = std::sqrt(dx * dx + dy * dy);
    float best = std::fabs(r - kRing);
    *half = kRingHalf;
    // Ticks along the axes, between the inner and outer radius.
    const float ax = std::fabs(dx), ay = std::fabs(dy);
    auto tick = [&](float along, float across) {
        const float clampAlong = std::clamp(along, kTickInner, kTickOuter);
        const float d = std::sqrt((along - clampAlong) * (along - clampAlong) + across * across);
        if (d - kTickHalf < best - *half) {
            best = d;
            *half = kTickHalf;
        }
    };
    tick(ax, ay);
    tick(ay, ax);
    if (r - kDot < best - *half) {
        best = r;
        *half = kDot;
    }
    return best;
}

uint32_t Pixel(float x, float y)
{
    float half = 0.0f;
    const float d = StrokeDistance(x, y, &half);
    const float white = Cover(d, half);
    const float rim = Cover(d, half + kRim) * 0.55f;
    const float a = std::max(white, rim);
    if (a <= 0.0f)
        return 0;
    // White strokes over a dark rim: the grey level is the stroke's share.
    const float grey = a > 0.0f ? white / a : 0.0f;
    auto byte = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    const uint32_t g = byte(0.12f + 0.88f * grey);
    return byte(a) << 24 | g << 16 | g << 8 | g;
}

} // namespace

bool WriteCrosshairArt(const std::string& dir)
{
    Picture pic(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            pic.Fill(x, y, 1, 1, Pixel(float(x) + 0.5f, float(y) + 0.5f));
    const std::string path = dir + "/crosshair.gti";
    if (pic.SaveTile(path, 0, 0, kSize, kSize, true))
        return true;
    std::fprintf(stderr, "frontgen: cannot write %s\n", path.c_str());
    return false;
}

} // namespace frontgen
