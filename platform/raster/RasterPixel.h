#pragma once

// Internal to the rasterizer: one pixel's four channels as 16-bit lanes
// (B, G, R, A, each 0..255 or a factor 0..256), SSE2 where available.
#include <cstdint>
#include <cstring>

// VO_RASTER_SCALAR forces the portable code (to test it on x86).
#if defined(__SSE2__) && !defined(VO_RASTER_SCALAR)
#define VO_RASTER_SSE2 1
#include <emmintrin.h>
#endif

namespace pl::raster {

#if VO_RASTER_SSE2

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
inline Px Make(int b, int g, int r, int a)
{
    return {_mm_setr_epi16(short(b), short(g), short(r), short(a), 0, 0, 0, 0)};
}
inline Px And(Px a, Px b) { return {_mm_and_si128(a.v, b.v)}; }
inline Px Or(Px a, Px b) { return {_mm_or_si128(a.v, b.v)}; }
inline Px Add(Px a, Px b) { return {_mm_adds_epu16(a.v, b.v)}; }
inline Px Sub(Px a, Px b) { return {_mm_subs_epu16(a.v, b.v)}; }
// a x b / 255, rounded; both 0..255.
inline Px Mul255(Px a, Px b)
{
    __m128i p = _mm_add_epi16(_mm_mullo_epi16(a.v, b.v), _mm_set1_epi16(128));
    return {_mm_srli_epi16(_mm_add_epi16(p, _mm_srli_epi16(p, 8)), 8)};
}
// a x b / 255 within one step, exact when either is 0 or 255.
inline Px MulFast(Px a, Px b)
{
    return {_mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a.v, b.v), _mm_set1_epi16(255)), 8)};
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

// Bilinear blend of four texels. top holds the weights of t00 (low half) and
// t10 (high half), bottom those of t01 and t11; the four sum to 16384.
inline Px Bilerp(uint32_t t00, uint32_t t10, uint32_t t01, uint32_t t11, int top, int bottom)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_unpacklo_epi8(
        _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(t00)), _mm_cvtsi32_si128(static_cast<int>(t10))), zero);
    const __m128i b = _mm_unpacklo_epi8(
        _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(t01)), _mm_cvtsi32_si128(static_cast<int>(t11))), zero);
    const __m128i sum = _mm_add_epi32(_mm_madd_epi16(a, _mm_set1_epi32(top)), _mm_madd_epi16(b, _mm_set1_epi32(bottom)));
    const __m128i v = _mm_srli_epi32(sum, 14);
    return {_mm_packs_epi32(v, v)};
}


// Four lanes of floats or 32-bit integers, for the per-four-pixel set-up.
struct F4 {
    __m128 v;
};
struct I4 {
    __m128i v;
};
inline F4 Ramp4(float start, float step)
{
    return {_mm_add_ps(_mm_set1_ps(start), _mm_mul_ps(_mm_set1_ps(step), _mm_setr_ps(0, 1, 2, 3)))};
}
inline F4 Set4(float x) { return {_mm_set1_ps(x)}; }
inline F4 operator+(F4 a, F4 b) { return {_mm_add_ps(a.v, b.v)}; }
inline F4 operator-(F4 a, F4 b) { return {_mm_sub_ps(a.v, b.v)}; }
inline F4 operator*(F4 a, F4 b) { return {_mm_mul_ps(a.v, b.v)}; }
inline F4 Recip(F4 a) { return {_mm_div_ps(_mm_set1_ps(1.0f), a.v)}; }
// max(a, lo) that also turns NaN into lo.
inline F4 AtLeast(F4 a, float lo) { return {_mm_max_ps(a.v, _mm_set1_ps(lo))}; }
inline F4 Clamp4(F4 a, float lo, float hi) { return {_mm_min_ps(_mm_max_ps(a.v, _mm_set1_ps(lo)), _mm_set1_ps(hi))}; }
inline I4 Trunc(F4 a) { return {_mm_cvttps_epi32(a.v)}; }
inline I4 Bits(F4 a) { return {_mm_castps_si128(a.v)}; }
inline I4 Set4i(int x) { return {_mm_set1_epi32(x)}; }
inline I4 operator+(I4 a, I4 b) { return {_mm_add_epi32(a.v, b.v)}; }
inline I4 operator-(I4 a, I4 b) { return {_mm_sub_epi32(a.v, b.v)}; }
inline I4 operator&(I4 a, I4 b) { return {_mm_and_si128(a.v, b.v)}; }
inline I4 Sra(I4 a, int n) { return {_mm_sra_epi32(a.v, _mm_cvtsi32_si128(n))}; }
inline I4 Srl(I4 a, int n) { return {_mm_srl_epi32(a.v, _mm_cvtsi32_si128(n))}; }
inline I4 Sll(I4 a, int n) { return {_mm_sll_epi32(a.v, _mm_cvtsi32_si128(n))}; }
inline I4 Max0(I4 a) { return {_mm_andnot_si128(_mm_srai_epi32(a.v, 31), a.v)}; }
inline I4 operator|(I4 a, I4 b) { return {_mm_or_si128(a.v, b.v)}; }
// Lane products of values whose product fits 16 bits.
inline I4 MulSmall(I4 a, I4 b) { return {_mm_mullo_epi16(a.v, b.v)}; }
inline I4 MinI(I4 a, I4 m)
{
    __m128i d = _mm_sub_epi32(a.v, m.v);
    return {_mm_sub_epi32(a.v, _mm_andnot_si128(_mm_srai_epi32(d, 31), d))};
}
inline void Store(int* out, I4 a) { _mm_storeu_si128(reinterpret_cast<__m128i*>(out), a.v); }
inline void Store(float* out, F4 a) { _mm_storeu_ps(out, a.v); }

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
inline Px Make(int b, int g, int r, int a) { return {{b, g, r, a}}; }
inline Px And(Px a, Px b) { return {{a.c[0] & b.c[0], a.c[1] & b.c[1], a.c[2] & b.c[2], a.c[3] & b.c[3]}}; }
inline Px Or(Px a, Px b) { return {{a.c[0] | b.c[0], a.c[1] | b.c[1], a.c[2] | b.c[2], a.c[3] | b.c[3]}}; }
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
inline Px MulFast(Px a, Px b) { return Map2(a, b, [](int x, int y) { return (x * y + 255) >> 8; }); }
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

inline Px Bilerp(uint32_t t00, uint32_t t10, uint32_t t01, uint32_t t11, int top, int bottom)
{
    const int w00 = top & 0xffff, w10 = top >> 16, w01 = bottom & 0xffff, w11 = bottom >> 16;
    Px r;
    for (int i = 0; i < 4; ++i) {
        const int s = 8 * i;
        r.c[i] = (int((t00 >> s) & 0xff) * w00 + int((t10 >> s) & 0xff) * w10 + int((t01 >> s) & 0xff) * w01 +
                  int((t11 >> s) & 0xff) * w11) >> 14;
    }
    return r;
}


struct F4 {
    float v[4];
};
struct I4 {
    int v[4];
};
inline F4 Ramp4(float start, float step) { return {{start, start + step, start + 2 * step, start + 3 * step}}; }
inline F4 Set4(float x) { return {{x, x, x, x}}; }
#define VO_RASTER_MAP(T, expr) T r; for (int i = 0; i < 4; ++i) r.v[i] = (expr); return r
inline F4 operator+(F4 a, F4 b) { VO_RASTER_MAP(F4, a.v[i] + b.v[i]); }
inline F4 operator-(F4 a, F4 b) { VO_RASTER_MAP(F4, a.v[i] - b.v[i]); }
inline F4 operator*(F4 a, F4 b) { VO_RASTER_MAP(F4, a.v[i] * b.v[i]); }
inline F4 Recip(F4 a) { VO_RASTER_MAP(F4, 1.0f / a.v[i]); }
inline F4 AtLeast(F4 a, float lo) { VO_RASTER_MAP(F4, a.v[i] > lo ? a.v[i] : lo); }
inline F4 Clamp4(F4 a, float lo, float hi) { VO_RASTER_MAP(F4, a.v[i] > lo ? (a.v[i] < hi ? a.v[i] : hi) : lo); }
inline I4 Trunc(F4 a) { VO_RASTER_MAP(I4, static_cast<int>(a.v[i])); }
inline I4 Bits(F4 a) { I4 r; std::memcpy(r.v, a.v, 16); return r; }
inline I4 Set4i(int x) { return {{x, x, x, x}}; }
inline I4 operator+(I4 a, I4 b) { VO_RASTER_MAP(I4, a.v[i] + b.v[i]); }
inline I4 operator-(I4 a, I4 b) { VO_RASTER_MAP(I4, a.v[i] - b.v[i]); }
inline I4 operator&(I4 a, I4 b) { VO_RASTER_MAP(I4, a.v[i] & b.v[i]); }
inline I4 Sra(I4 a, int n) { VO_RASTER_MAP(I4, a.v[i] >> n); }
inline I4 Srl(I4 a, int n) { VO_RASTER_MAP(I4, int(unsigned(a.v[i]) >> n)); }
inline I4 Sll(I4 a, int n) { VO_RASTER_MAP(I4, int(unsigned(a.v[i]) << n)); }
inline I4 Max0(I4 a) { VO_RASTER_MAP(I4, a.v[i] > 0 ? a.v[i] : 0); }
inline I4 operator|(I4 a, I4 b) { VO_RASTER_MAP(I4, a.v[i] | b.v[i]); }
inline I4 MulSmall(I4 a, I4 b) { VO_RASTER_MAP(I4, a.v[i] * b.v[i]); }
inline I4 MinI(I4 a, I4 m) { VO_RASTER_MAP(I4, a.v[i] < m.v[i] ? a.v[i] : m.v[i]); }
#undef VO_RASTER_MAP
inline void Store(int* out, I4 a) { std::memcpy(out, a.v, 16); }
inline void Store(float* out, F4 a) { std::memcpy(out, a.v, 16); }

#endif

} // namespace pl::raster
