#include "FxPictures.h"

#include "Textures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace fxgen {
namespace {

using housegen::Fractal;
using housegen::Pixel;
using housegen::WriteTexture;

constexpr int kSprite = 64;
constexpr int kFrameSize = 128;

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
float Mix(float a, float b, float t) { return a + (b - a) * t; }

// Distance from the centre of a size x size picture, 1 at the rim.
float Radius(int x, int y, int size)
{
    const float h = float(size) * 0.5f;
    const float dx = (float(x) + 0.5f - h) / h, dy = (float(y) + 0.5f - h) / h;
    return std::sqrt(dx * dx + dy * dy);
}

// A soft puff of the given shade: ragged rim, billowing inside.
Pixel Puff(int x, int y, float shade, float variation, uint32_t seed)
{
    const float r = Radius(x, y, kSprite) + 0.3f * (Fractal(x, y, 16, kSprite, seed) - 0.5f);
    const float a = Clamp01(1.0f - r) * (0.55f + 0.45f * Fractal(x, y, 8, kSprite, seed + 3));
    const float v = shade + variation * (Fractal(x, y, 8, kSprite, seed + 7) - 0.5f);
    return Pixel{v, v, v * 0.97f, Clamp01(a * 1.4f)};
}

// Fire colours by heat, 0 cold (black: the additive blend shows nothing)
// to 1 white hot.
Pixel Heat(float h)
{
    h = Clamp01(h);
    const float r = Clamp01(h * 2.2f);
    const float g = Clamp01((h - 0.3f) * 1.8f);
    const float b = Clamp01((h - 0.75f) * 3.0f);
    return Pixel{r, g, b, 1.0f};
}

// One frame of a fire ball at phase t (0 first frame, 1 last): it swells,
// its hot core burns out and the rim turns to dark smoke.
Pixel FireBall(int x, int y, float t, uint32_t seed)
{
    const float billow = Fractal(x, y, 32, kFrameSize, seed, 4);
    const float size = Mix(0.45f, 0.95f, std::sqrt(t));
    const float r = Radius(x, y, kFrameSize) / size + 0.35f * (billow - 0.5f);
    if (r >= 1.0f)
        return Pixel{0.0f, 0.0f, 0.0f, 0.0f};
    const float core = Clamp01(1.0f - r) * Mix(1.6f, 0.55f, t);
    const float flicker = 0.75f + 0.5f * Fractal(x, y, 16, kFrameSize, seed + 17, 3);
    const float fade = Clamp01((1.0f - r) * 4.0f);
    Pixel p = Heat(core * flicker);
    p.r *= fade;
    p.g *= fade;
    p.b *= fade;
    p.a = fade;
    return p;
}

// An underwater burst: a pale blue-white ball of foam that spreads and
// breaks into bubbles.
Pixel Foam(int x, int y, float t)
{
    const float size = Mix(0.4f, 0.95f, t);
    const float r = Radius(x, y, kFrameSize) / size + 0.25f * (Fractal(x, y, 16, kFrameSize, 91, 3) - 0.5f);
    if (r >= 1.0f)
        return Pixel{0.0f, 0.0f, 0.0f, 0.0f};
    const float bubbles = Fractal(x, y, 8, kFrameSize, 97, 2);
    const float light = Clamp01((1.0f - r) * Mix(1.5f, 0.4f, t) + (bubbles > 0.62f ? 0.35f : 0.0f));
    return Pixel{light * 0.75f, light * 0.9f, light, 1.0f};
}

} // namespace

bool WriteTextures(const std::string& dir)
{
    bool ok = true;
    ok = ok && WriteTexture(dir, "vo_smoke", kSprite, true, [](int x, int y) { return Puff(x, y, 0.35f, 0.25f, 41); });
    ok = ok && WriteTexture(dir, "vo_smoke_black", kSprite, true,
                            [](int x, int y) { return Puff(x, y, 0.08f, 0.08f, 43); });
    // The flame sprite of explosions: a hot, ragged blob (drawn additively).
    ok = ok && WriteTexture(dir, "vo_explosion", kSprite, true, [](int x, int y) {
        const float r = Radius(x, y, kSprite) + 0.35f * (Fractal(x, y, 16, kSprite, 47) - 0.5f);
        Pixel p = Heat(Clamp01(1.0f - r) * 1.5f * (0.7f + 0.6f * Fractal(x, y, 8, kSprite, 53)));
        p.a = Clamp01(1.0f - r);
        return p;
    });
    // A tongue of flame: narrow at the top, hot at the bottom centre.
    ok = ok && WriteTexture(dir, "vo_fire", kSprite, true, [](int x, int y) {
        const float u = (float(x) + 0.5f) / float(kSprite) * 2.0f - 1.0f;
        const float v = (float(y) + 0.5f) / float(kSprite);
        const float width = 0.25f + 0.6f * v;
        const float edge = Clamp01(1.0f - std::fabs(u) / width);
        const float lick = 0.6f + 0.8f * Fractal(x, y, 16, kSprite, 59);
        const float h = edge * v * lick * Clamp01(1.2f - std::fabs(v - 0.6f) * 1.6f) * 1.6f;
        Pixel p = Heat(h);
        p.a = Clamp01(h * 1.5f);
        return p;
    });
    // A light's round glow, bright at the centre.
    ok = ok && WriteTexture(dir, "vo_lightmap_1", kSprite, true, [](int x, int y) {
        const float r = Radius(x, y, kSprite);
        const float v = Clamp01(1.0f - r);
        const float glow = v * v * (3.0f - 2.0f * v);
        return Pixel{glow, glow, glow, glow};
    });
    // A bubble: a clear disc with a bright rim and a highlight.
    ok = ok && WriteTexture(dir, "vo_bubble", 32, true, [](int x, int y) {
        const float r = Radius(x, y, 32);
        const float rim = Clamp01(1.0f - std::fabs(r - 0.8f) * 6.0f);
        const float hx = (float(x) - 11.0f) / 32.0f, hy = (float(y) - 11.0f) / 32.0f;
        const float spot = Clamp01(1.0f - std::sqrt(hx * hx + hy * hy) * 9.0f);
        const float a = r < 0.95f ? Clamp01(0.15f + rim * 0.8f + spot) : 0.0f;
        return Pixel{0.85f + 0.15f * spot, 0.95f, 1.0f, a};
    });
    // The ground flash of the atomic blast: a white-hot disc with a ring.
    ok = ok && WriteTexture(dir, "vo_abomb_ground", kSprite, true, [](int x, int y) {
        const float r = Radius(x, y, kSprite);
        const float disc = Clamp01(1.0f - r * 1.3f);
        const float ring = Clamp01(1.0f - std::fabs(r - 0.8f) * 8.0f) * 0.7f;
        const float v = Clamp01(disc + ring);
        return Pixel{v, v * 0.95f, v * 0.8f, v};
    });
    // The atomic cloud: a dense billow, lighter on top.
    ok = ok && WriteTexture(dir, "vo_abomb_cloud", kSprite, true, [](int x, int y) {
        Pixel p = Puff(x, y, 0.55f, 0.35f, 61);
        const float top = 1.0f - float(y) / float(kSprite);
        p.r = p.g = p.b = Clamp01(p.r * (0.7f + 0.5f * top));
        return p;
    });
    // A water ripple: rings spreading from the centre, fading outward.
    ok = ok && WriteTexture(dir, "water_ripple", kSprite, true, [](int x, int y) {
        const float r = Radius(x, y, kSprite);
        const float waves = 0.5f + 0.5f * std::cos(r * 3.1415927f * 7.0f);
        const float a = r < 1.0f ? Clamp01(waves * (1.0f - r) * 1.4f) : 0.0f;
        return Pixel{0.85f, 0.93f, 1.0f, a};
    });
    return ok;
}

bool WriteExplosionFrames(const std::string& dir)
{
    char name[32];
    for (int a = 0; a < kAirAnimations; ++a)
        for (int f = 0; f < kFrames; ++f) {
            std::snprintf(name, sizeof name, "expl%d_%d", a + 1, f + 1);
            const float t = float(f) / float(kFrames - 1);
            const uint32_t seed = 101u + uint32_t(a) * 31u;
            if (!WriteTexture(dir, name, kFrameSize, true, [t, seed](int x, int y) { return FireBall(x, y, t, seed); }))
                return false;
        }
    for (int f = 0; f < kFrames; ++f) {
        std::snprintf(name, sizeof name, "uwexpl1_%d", f + 1);
        const float t = float(f) / float(kFrames - 1);
        if (!WriteTexture(dir, name, kFrameSize, true, [t](int x, int y) { return Foam(x, y, t); }))
            return false;
    }
    return true;
}

} // namespace fxgen
