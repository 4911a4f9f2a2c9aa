#pragma once

// Internal to the rasterizer: one pixel's four channels as 16-bit lanes
// (B, G, R, A, each 0..255 or a factor 0..256), SSE2 where available.
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pl::raster {

#if defined(__SSE2__)

struct Px {
    __m128i v;
};

inline Px Unpack(uint32_t c)
{
    return {_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(c)), _mm_setzero_si128())};
}
inline uint32_t PackPx(Px p)
{
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(p.v, p.v)));
}
inline Px Splat(int x) { return {_mm_set1_epi16(static_cast<short>(x))}; }
inline Px Add(Px a, Px b) { return {_mm_adds_epu16(a.v, b.v)}; }
inline Px Sub(Px a, Px b) { return {_mm_subs_epu16(a.v, b.v)}; }
// a x b / 255, rounded; both 0..255.
inline Px Mul255(Px a, Px b)
{
    __m128i p = _mm_add_epi16(_mm_mullo_epi16(a.v, b.v), _mm_set1_epi16(128));
    return {_mm_srli_epi16(_mm_add_epi16(p, _mm_srli_epi16(p, 8)), 8)};
}
// a x f / 256 with f 0..256.
inline Px Scale256(Px a, Px f) { return {_mm_srli_epi16(_mm_mullo_epi16(a.v, f.v), 8)}; }
// a (1 - f) + b f with f 0..256 in every lane.
inline Px Lerp256(Px a, Px b, Px f)
{
    __m128i inv = _mm_sub_epi16(_mm_set1_epi16(256), f.v);
    return {_mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a.v, inv), _mm_mullo_epi16(b.v, f.v)), 8)};
}
// The alpha lane of a in every lane.
inline Px AlphaOf(Px a) { return {_mm_shufflelo_epi16(a.v, 0xff)}; }
// Colour lanes from c, alpha lane from a.
inline Px WithAlpha(Px c, Px a)
{
    const __m128i m = _mm_set_epi16(0, 0, 0, 0, -1, 0, 0, 0);
    return {_mm_or_si128(_mm_andnot_si128(m, c.v), _mm_and_si128(m, a.v))};
}
// 0..255 to a factor 0..256 (255 becomes exactly one).
inline Px ToFactor(Px a) { return {_mm_add_epi16(a.v, _mm_srli_epi16(a.v, 7))}; }
inline Px ClampByte(Px a)
{
    return {_mm_min_epi16(_mm_max_epi16(a.v, _mm_setzero_si128()), _mm_set1_epi16(255))};
}

// Bilinear blend of four texels with 8-bit fractions.
inline uint32_t Bilerp(uint32_t t00, uint32_t t10, uint32_t t01, uint32_t t11, int fx, int fy)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i top = _mm_unpacklo_epi8(
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(t00)), _mm_cvtsi32_si128(static_cast<int>(t10))), zero);
    __m128i bot = _mm_unpacklo_epi8(
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(t01)), _mm_cvtsi32_si128(static_cast<int>(t11))), zero);
    __m128i wy = _mm_set1_epi16(static_cast<short>(fy));
    __m128i col = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(top, _mm_sub_epi16(_mm_set1_epi16(256), wy)), _mm_mullo_epi16(bot, wy)), 8);
    __m128i wx = _mm_add_epi16(_mm_set_epi16(0, 0, 0, 0, 256, 256, 256, 256),
                               _mm_mullo_epi16(_mm_set1_epi16(static_cast<short>(fx)),
                                               _mm_set_epi16(1, 1, 1, 1, -1, -1, -1, -1)));
    __m128i h = _mm_mullo_epi16(col, wx);
    h = _mm_srli_epi16(_mm_add_epi16(h, _mm_srli_si128(h, 8)), 8);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(h, h)));
}

#else

struct Px {
    int c[4];
};

inline Px Unpack(uint32_t c)
{
    return {{int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff), int(c >> 24)}};
}
inline uint32_t PackPx(Px p)
{
    uint32_t r = 0;
    for (int i = 0; i < 4; ++i) {
        int v = p.c[i] < 0 ? 0 : (p.c[i] > 255 ? 255 : p.c[i]);
        r |= uint32_t(v) << (8 * i);
    }
    return r;
}
inline Px Splat(int x) { return {{x, x, x, x}}; }
template <class F> inline Px Map2(Px a, Px b, F f)
{
    return {{f(a.c[0], b.c[0]), f(a.c[1], b.c[1]), f(a.c[2], b.c[2]), f(a.c[3], b.c[3])}};
}
inline Px Add(Px a, Px b) { return Map2(a, b, [](int x, int y) { return x + y > 65535 ? 65535 : x + y; }); }
inline Px Sub(Px a, Px b) { return Map2(a, b, [](int x, int y) { return x > y ? x - y : 0; }); }
inline Px Mul255(Px a, Px b)
{
    return Map2(a, b, [](int x, int y) { int p = x * y + 128; return (p + (p >> 8)) >> 8; });
}
inline Px Scale256(Px a, Px f) { return Map2(a, f, [](int x, int y) { return (x * y) >> 8; }); }
inline Px Lerp256(Px a, Px b, Px f)
{
    Px r;
    for (int i = 0; i < 4; ++i)
        r.c[i] = (a.c[i] * (256 - f.c[i]) + b.c[i] * f.c[i]) >> 8;
    return r;
}
inline Px AlphaOf(Px a) { return Splat(a.c[3]); }
inline Px WithAlpha(Px c, Px a) { return {{c.c[0], c.c[1], c.c[2], a.c[3]}}; }
inline Px ToFactor(Px a) { return Map2(a, a, [](int x, int) { return x + (x >> 7); }); }
inline Px ClampByte(Px a) { return Map2(a, a, [](int x, int) { return x < 0 ? 0 : (x > 255 ? 255 : x); }); }

inline uint32_t Bilerp(uint32_t t00, uint32_t t10, uint32_t t01, uint32_t t11, int fx, int fy)
{
    uint32_t r = 0;
    for (int i = 0; i < 32; i += 8) {
        int a = (t00 >> i) & 0xff, b = (t10 >> i) & 0xff, c = (t01 >> i) & 0xff, d = (t11 >> i) & 0xff;
        int top = (a * (256 - fy) + c * fy) >> 8;
        int bot = (b * (256 - fy) + d * fy) >> 8;
        r |= uint32_t((top * (256 - fx) + bot * fx) >> 8) << i;
    }
    return r;
}

#endif

} // namespace pl::raster
