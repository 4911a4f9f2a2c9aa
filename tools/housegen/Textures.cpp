/*
 * Makes tiling noise and writes shaded pictures to texture files. Noise blends hashed values at
 * the corners of a lattice cell, and Fractal adds up Noise of ever shorter periods. WriteTexture
 * asks the caller's function for each pixel, packs the colours and saves them. The noise keeps no
 * state, so equal arguments give equal values.
 */
#include "Textures.h"

#include "ek/render/image/GtImage.h"

#include <cmath>
#include <cstdio>

namespace housegen {
namespace {

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

float Lattice(int x, int y, int cells, uint32_t seed)
{
    // The second modulo brings negative coordinates into range: with 4 cells, -1 becomes 3 and 4
    // becomes 0.
    const int wx = ((x % cells) + cells) % cells, wy = ((y % cells) + cells) % cells;
    return float(Hash(uint32_t(wx), uint32_t(wy), seed) & 0xffff) / 65535.0f;
}

float Smooth(float t)
{
    return t * t * (3.0f - 2.0f * t);
}

uint8_t Byte(float v)
{
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return uint8_t(std::lround(v * 255.0f));
}

} // namespace

float Noise(int x, int y, int period, int size, uint32_t seed)
{
    if (period < 1)
        period = 1;
    // Size 256 with period 32 gives 8 cells, so the corner at column 8 reads column 0 and the
    // edges meet.
    const int cells = size / period > 0 ? size / period : 1;
    const int cx = x / period, cy = y / period;
    const float fx = Smooth(float(x % period) / float(period)), fy = Smooth(float(y % period) / float(period));
    const float a = Lattice(cx, cy, cells, seed), b = Lattice(cx + 1, cy, cells, seed);
    const float c = Lattice(cx, cy + 1, cells, seed), d = Lattice(cx + 1, cy + 1, cells, seed);
    const float top = a + (b - a) * fx, bottom = c + (d - c) * fx;
    return top + (bottom - top) * fy;
}

float Fractal(int x, int y, int period, int size, uint32_t seed, int octaves)
{
    float sum = 0.0f, weight = 0.5f, total = 0.0f;
    for (int o = 0; o < octaves && period >= 1; ++o) {
        sum += Noise(x, y, period, size, seed + uint32_t(o) * 7919u) * weight;
        total += weight;
        weight *= 0.5f;
        period /= 2;
    }
    // Dividing by the weights used keeps the result in 0..1 even when the period ran out early;
    // three octaves weigh 0.875.
    return total > 0.0f ? sum / total : 0.0f;
}

bool WriteTexture(const std::string& dir, const char* name, int size, bool alpha,
                  const std::function<Pixel(int x, int y)>& shade)
{
    GtImage image;
    if (!image.Create(size, size, GT_FMT_ARGB8888))
        return false;
    uint32_t* p = reinterpret_cast<uint32_t*>(image.GetImagePtr());
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Pixel c = shade(x, y);
            p[y * size + x] = uint32_t(Byte(alpha ? c.a : 1.0f)) << 24 | uint32_t(Byte(c.r)) << 16 |
                              uint32_t(Byte(c.g)) << 8 | uint32_t(Byte(c.b));
        }
    }
    image.CreateMipmapLevels(4);
    if (!alpha)
        image.Convert(GT_FMT_RGB888, true);
    // With its checksum stored, so that loading need not compute it.
    const std::string path = dir + "/" + name + ".gti";
    // The checksum belongs to the saved file, so Save has to succeed first.
    return image.Save(path.c_str()) && image.SaveChecksum(path.c_str());
}

} // namespace housegen
