/*
 * Gives the span code one set of small lane types and operations with two bodies, SSE2 intrinsics
 * or plain C++ loops, picked at compile time. The four-lane float and integer types carry the
 * set-up of four pixels: perspective, depth values, texel addresses and lane masks. The two-pixel
 * type then carries the drawing: texels are widened or filtered into its lanes, multiplied, fogged
 * and blended there, then packed back to 32-bit words under a mask. The functions hold no state
 * between calls. A change to one body has to be made in the other too, or the two builds draw
 * different pixels.
 */
#pragma once

// Internal to the rasterizer: two pixels' four channels as 16-bit lanes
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

// Two pixels: lanes 0-3 the first, 4-7 the second.
struct Px {
    __m128i v;
};

inline Px Unpack2(uint32_t a, uint32_t b)
{
    // The first interleave puts the two words side by side, the second pairs each byte with a zero
    // and so widens it to 16 bits.
    return {_mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a)), _mm_cvtsi32_si128(static_cast<int>(b))),
                              _mm_setzero_si128())};
}
// The same pixel twice.
inline Px Dup(uint32_t c) { return Unpack2(c, c); }
inline Px Load2(const uint32_t* p)
{
    // Reads eight bytes at any alignment, so both pixels must exist; the blend code uses Unpack2
    // when just one of the pair is drawn.
    return {_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128())};
}
// Pixel i (0 or 1) as an ARGB word.
inline uint32_t PackPx(Px p, int i)
{
    // The pack clamps to 0..255 while reading lanes as signed: a blend sum of 255 + 255 = 510
    // comes out as 255.
    const __m128i w = _mm_packus_epi16(p.v, p.v);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(i ? _mm_srli_si128(w, 4) : w));
}
inline Px Splat(int x) { return {_mm_set1_epi16(static_cast<short>(x))}; }
// The same four channels in both pixels.
inline Px Make(int b, int g, int r, int a)
{
    // The casts keep the low 16 bits, so the 0xffff that Combine passes for its keep mask becomes
    // a lane of all ones.
    return {_mm_setr_epi16(short(b), short(g), short(r), short(a), short(b), short(g), short(r), short(a))};
}
// A grey level per pixel with a zero alpha lane.
inline Px Grey2(int f0, int f1)
{
    // With a zero factor Lerp256 returns its first input unchanged, which is how fog leaves alpha
    // alone.
    return {_mm_setr_epi16(short(f0), short(f0), short(f0), 0, short(f1), short(f1), short(f1), 0)};
}
inline Px And(Px a, Px b) { return {_mm_and_si128(a.v, b.v)}; }
inline Px Or(Px a, Px b) { return {_mm_or_si128(a.v, b.v)}; }
inline Px Add(Px a, Px b) { return {_mm_adds_epu16(a.v, b.v)}; }
// Stops at 0 instead of wrapping.
inline Px Sub(Px a, Px b) { return {_mm_subs_epu16(a.v, b.v)}; }
// a x b / 255, rounded; both 0..255.
inline Px Mul255(Px a, Px b)
{
    // The largest case still fits an unsigned 16-bit lane: 255 x 255 + 128 = 65153, plus 65153 >>
    // 8 = 254 gives 65407, and >> 8 gives 255.
    __m128i p = _mm_add_epi16(_mm_mullo_epi16(a.v, b.v), _mm_set1_epi16(128));
    return {_mm_srli_epi16(_mm_add_epi16(p, _mm_srli_epi16(p, 8)), 8)};
}
// a x b / 255 within one step, exact when either is 0 or 255.
inline Px MulFast(Px a, Px b)
{
    // Adding 255 makes full scale exact: 255 x 100 + 255 = 25755, and >> 8 gives 100. The sum
    // peaks at 65280, so it can't wrap.
    return {_mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a.v, b.v), _mm_set1_epi16(255)), 8)};
}
// a x f / 256 with f 0..256.
inline Px Scale256(Px a, Px f) { return {_mm_srli_epi16(_mm_mullo_epi16(a.v, f.v), 8)}; }
// a (1 - f) + b f with f 0..256 in every lane.
inline Px Lerp256(Px a, Px b, Px f)
{
    // The two weights sum to 256, so with inputs up to 255 the total is at most 65280 and fits the
    // lane. A factor above 256 would make this one wrap.
    __m128i inv = _mm_sub_epi16(_mm_set1_epi16(256), f.v);
    return {_mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a.v, inv), _mm_mullo_epi16(b.v, f.v)), 8)};
}
// Each pixel's alpha lane in all its lanes.
inline Px AlphaOf(Px a) { return {_mm_shufflehi_epi16(_mm_shufflelo_epi16(a.v, 0xff), 0xff)}; }
// Colour lanes from c, alpha lanes from a.
inline Px WithAlpha(Px c, Px a)
{
    const __m128i m = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    return {_mm_or_si128(_mm_andnot_si128(m, c.v), _mm_and_si128(m, a.v))};
}
// 0..255 to a factor 0..256 (255 becomes exactly one).
inline Px ToFactor(Px a) { return {_mm_add_epi16(a.v, _mm_srli_epi16(a.v, 7))}; }

// Bilinear blend of four texels for each of two pixels. top holds the
// weights of t00 (low half) and t10 (high half), bottom those of t01 and
// t11; the four sum to 16384.
inline __m128i BilerpSums(uint32_t t00, uint32_t t10, uint32_t t01, uint32_t t11, int top, int bottom)
{
    const __m128i zero = _mm_setzero_si128();
    // Interleaving the left and right texel puts the same channel of both next to each other,
    // which is the pairing the multiply-add below works on.
    const __m128i a = _mm_unpacklo_epi8(
        _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(t00)), _mm_cvtsi32_si128(static_cast<int>(t10))), zero);
    const __m128i b = _mm_unpacklo_epi8(
        _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(t01)), _mm_cvtsi32_si128(static_cast<int>(t11))), zero);
    // Each 32-bit lane becomes left x low weight + right x high weight for one channel. With top
    // weights 8192 and 8192, bottom weights 0, and channel values 200 and 100, the sum is 2457600,
    // and >> 14 gives 150.
    const __m128i sum = _mm_add_epi32(_mm_madd_epi16(a, _mm_set1_epi32(top)), _mm_madd_epi16(b, _mm_set1_epi32(bottom)));
    return _mm_srli_epi32(sum, 14);
}
// Texels t00, t10, t01, t11 of two pixels, with their weights.
struct Quad4 {
    uint32_t t[4];
    int top, bottom;
};
inline Px Bilerp2(const Quad4& a, const Quad4& b)
{
    // The weights sum to 16384, so no lane exceeds 255 and the signed pack clips nothing.
    return {_mm_packs_epi32(BilerpSums(a.t[0], a.t[1], a.t[2], a.t[3], a.top, a.bottom),
                            BilerpSums(b.t[0], b.t[1], b.t[2], b.t[3], b.top, b.bottom))};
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
    // Lane i is start + i x step, worked out directly, so rounding errors don't pile up from lane
    // to lane.
    return {_mm_add_ps(_mm_set1_ps(start), _mm_mul_ps(_mm_set1_ps(step), _mm_setr_ps(0, 1, 2, 3)))};
}
inline F4 Set4(float x) { return {_mm_set1_ps(x)}; }
inline F4 operator+(F4 a, F4 b) { return {_mm_add_ps(a.v, b.v)}; }
inline F4 operator-(F4 a, F4 b) { return {_mm_sub_ps(a.v, b.v)}; }
inline F4 operator*(F4 a, F4 b) { return {_mm_mul_ps(a.v, b.v)}; }
// A true division, rounded the same way as the scalar one in the portable body; a reciprocal
// estimate would differ in the last bits. SpanT applies AtLeast first, which keeps zero out.
inline F4 Recip(F4 a) { return {_mm_div_ps(_mm_set1_ps(1.0f), a.v)}; }
// max(a, lo) that also turns NaN into lo.
inline F4 AtLeast(F4 a, float lo) { return {_mm_max_ps(a.v, _mm_set1_ps(lo))}; }
// The operand order matters: the SSE maximum returns its second operand when either is NaN, so NaN
// ends up as lo, as in the portable body.
inline F4 Clamp4(F4 a, float lo, float hi) { return {_mm_min_ps(_mm_max_ps(a.v, _mm_set1_ps(lo)), _mm_set1_ps(hi))}; }
// Rounds toward zero. Values must already lie in int range, which is why callers clamp before
// converting.
inline I4 Trunc(F4 a) { return {_mm_cvttps_epi32(a.v)}; }
inline I4 Bits(F4 a) { return {_mm_castps_si128(a.v)}; }
inline I4 Set4i(int x) { return {_mm_set1_epi32(x)}; }
inline I4 operator+(I4 a, I4 b) { return {_mm_add_epi32(a.v, b.v)}; }
inline I4 operator-(I4 a, I4 b) { return {_mm_sub_epi32(a.v, b.v)}; }
inline I4 operator&(I4 a, I4 b) { return {_mm_and_si128(a.v, b.v)}; }
// Keeps the sign and so rounds down: a 24.8 coordinate of -128 gives texel -1, not 0, and its low
// eight bits still give the fraction 128.
inline I4 Sra(I4 a, int n) { return {_mm_sra_epi32(a.v, _mm_cvtsi32_si128(n))}; }
inline I4 Srl(I4 a, int n) { return {_mm_srl_epi32(a.v, _mm_cvtsi32_si128(n))}; }
inline I4 Sll(I4 a, int n) { return {_mm_sll_epi32(a.v, _mm_cvtsi32_si128(n))}; }
inline I4 Max0(I4 a) { return {_mm_andnot_si128(_mm_srai_epi32(a.v, 31), a.v)}; }
inline I4 operator|(I4 a, I4 b) { return {_mm_or_si128(a.v, b.v)}; }
// Lane products of values whose product fits 16 bits.
inline I4 MulSmall(I4 a, I4 b) { return {_mm_mullo_epi16(a.v, b.v)}; }
inline I4 MinI(I4 a, I4 m)
{
    // SSE2 has no signed 32-bit minimum, so the excess over m is subtracted when it is positive:
    // for 300 and 255, d is 45 and the result 255. a - m must not overflow; callers pass a through
    // Max0 first.
    __m128i d = _mm_sub_epi32(a.v, m.v);
    return {_mm_sub_epi32(a.v, _mm_andnot_si128(_mm_srai_epi32(d, 31), d))};
}
inline void Store(int* out, I4 a) { _mm_storeu_si128(reinterpret_cast<__m128i*>(out), a.v); }
inline void Store(float* out, F4 a) { _mm_storeu_ps(out, a.v); }
// The first n (1 to 4) of four depth values; the others read as 0.
inline I4 LoadDepthPart(const uint16_t* p, int n)
{
    // Reads no value past the nth, so it can be used where the row ends inside the group. The
    // first is read unconditionally, hence n of at least 1.
    __m128i v = _mm_cvtsi32_si128(p[0]);
    if (n > 1)
        v = _mm_insert_epi16(v, p[1], 2);
    if (n > 2)
        v = _mm_insert_epi16(v, p[2], 4);
    if (n > 3)
        v = _mm_insert_epi16(v, p[3], 6);
    return {v};
}
// All ones in the lanes whose bit is set.
inline I4 LiveLanes(unsigned bits)
{
    const __m128i b = _mm_set1_epi32(static_cast<int>(bits));
    // Each lane tests its own bit: bits = 5 leaves 1, 0, 4, 0 after the AND, so lanes 0 and 2
    // match. Bits above the fourth are ignored.
    const __m128i lane = _mm_setr_epi32(1, 2, 4, 8);
    return {_mm_cmpeq_epi32(_mm_and_si128(b, lane), lane)};
}
// Four pixels where keep is set; the others keep what out holds.
inline void StoreMasked4(uint32_t* out, Px p01, Px p23, I4 keep)
{
    __m128i* o = reinterpret_cast<__m128i*>(out);
    const __m128i v = _mm_packus_epi16(p01.v, p23.v), old = _mm_loadu_si128(o);
    // All 16 bytes are read and written back, the masked-out pixels with their old values. The row
    // must therefore hold four pixels here, and nothing else may write them between the load and
    // the store.
    _mm_storeu_si128(o, _mm_or_si128(_mm_and_si128(keep.v, v), _mm_andnot_si128(keep.v, old)));
}
// Four depth values (0..65535) where keep is set.
inline void StoreDepthMasked4(uint16_t* out, I4 a, I4 keep)
{
    __m128i* o = reinterpret_cast<__m128i*>(out);
    // The pack below saturates as signed, which would turn 65535 into 32767. Sign-extending the
    // low half first makes it -1, which packs to the bits of 65535.
    const __m128i v = _mm_srai_epi32(_mm_slli_epi32(a.v, 16), 16);
    const __m128i k = _mm_packs_epi32(keep.v, keep.v), old = _mm_loadl_epi64(o);
    _mm_storel_epi64(o, _mm_or_si128(_mm_and_si128(k, _mm_packs_epi32(v, v)), _mm_andnot_si128(k, old)));
}
inline F4 Load4(const float* p) { return {_mm_loadu_ps(p)}; }
inline I4 Load4i(const int* p) { return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))}; }
inline float First(F4 a) { return _mm_cvtss_f32(a.v); }
inline F4 ToFloat(I4 a) { return {_mm_cvtepi32_ps(a.v)}; }
// Lane masks: all ones where the comparison holds.
inline I4 CmpGt(I4 a, I4 b) { return {_mm_cmpgt_epi32(a.v, b.v)}; }
inline I4 CmpEq(I4 a, I4 b) { return {_mm_cmpeq_epi32(a.v, b.v)}; }
// A comparison with NaN gives a zero lane, here and in CmpLt.
inline I4 CmpGt(F4 a, F4 b) { return {_mm_castps_si128(_mm_cmpgt_ps(a.v, b.v))}; }
inline I4 CmpLt(F4 a, F4 b) { return {_mm_castps_si128(_mm_cmplt_ps(a.v, b.v))}; }
// The top bit of each lane, lane 0 in bit 0.
inline unsigned MaskBits(I4 a) { return unsigned(_mm_movemask_ps(_mm_castsi128_ps(a.v))); }
// Four 16-bit depth values, zero-extended.
inline I4 LoadDepth4(const uint16_t* p)
{
    // Zero-extended so that stored depths above 32767 stay positive under the signed comparisons
    // of the depth test.
    return {_mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128())};
}

#else

// The same lane order as the SSE2 type, but lanes are full ints. They don't wrap or saturate at 16
// bits by themselves, so limits that matter are written out in the operations.
struct Px {
    int c[8];
};

inline Px Unpack2(uint32_t a, uint32_t b)
{
    Px r;
    for (int i = 0; i < 4; ++i) {
        // Shifts rather than byte access, so lane 0 is the low byte whatever the machine's byte
        // order.
        r.c[i] = int((a >> (8 * i)) & 0xff);
        r.c[4 + i] = int((b >> (8 * i)) & 0xff);
    }
    return r;
}
inline Px Dup(uint32_t c) { return Unpack2(c, c); }
inline Px Load2(const uint32_t* p) { return Unpack2(p[0], p[1]); }
inline uint32_t PackPx(Px p, int i)
{
    uint32_t r = 0;
    for (int k = 0; k < 4; ++k) {
        const int v = p.c[4 * i + k];
        r |= uint32_t(v < 0 ? 0 : (v > 255 ? 255 : v)) << (8 * k);
    }
    return r;
}
inline Px Splat(int x) { return {{x, x, x, x, x, x, x, x}}; }
inline Px Make(int b, int g, int r, int a) { return {{b, g, r, a, b, g, r, a}}; }
inline Px Grey2(int f0, int f1) { return {{f0, f0, f0, 0, f1, f1, f1, 0}}; }
// Applies f lane by lane; most of the operations below are this with a different f.
template <class F> inline Px Map2(Px a, Px b, F f)
{
    Px r;
    for (int i = 0; i < 8; ++i)
        r.c[i] = f(a.c[i], b.c[i]);
    return r;
}
inline Px And(Px a, Px b) { return Map2(a, b, [](int x, int y) { return x & y; }); }
inline Px Or(Px a, Px b) { return Map2(a, b, [](int x, int y) { return x | y; }); }
// The cap stands in for the saturating 16-bit add of the SSE2 body; an int lane would just keep
// growing.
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
    for (int i = 0; i < 8; ++i)
        r.c[i] = (a.c[i] * (256 - f.c[i]) + b.c[i] * f.c[i]) >> 8;
    return r;
}
inline Px AlphaOf(Px a) { return {{a.c[3], a.c[3], a.c[3], a.c[3], a.c[7], a.c[7], a.c[7], a.c[7]}}; }
inline Px WithAlpha(Px c, Px a) { return {{c.c[0], c.c[1], c.c[2], a.c[3], c.c[4], c.c[5], c.c[6], a.c[7]}}; }
// Map2 wants two inputs, so a is passed twice and the second ignored. 127 stays 127, 128 becomes
// 129 and 255 becomes 256.
inline Px ToFactor(Px a) { return Map2(a, a, [](int x, int) { return x + (x >> 7); }); }

struct Quad4 {
    uint32_t t[4];
    int top, bottom;
};
inline Px Bilerp2(const Quad4& a, const Quad4& b)
{
    Px r;
    for (int p = 0; p < 2; ++p) {
        const Quad4& q = p ? b : a;
        // Splits the packed weights. Each is at most 16384, so the high halves come out positive
        // and the weighted sum stays far inside an int.
        const int w00 = q.top & 0xffff, w10 = q.top >> 16, w01 = q.bottom & 0xffff, w11 = q.bottom >> 16;
        for (int i = 0; i < 4; ++i) {
            const int s = 8 * i;
            r.c[4 * p + i] = (int((q.t[0] >> s) & 0xff) * w00 + int((q.t[1] >> s) & 0xff) * w10 +
                              int((q.t[2] >> s) & 0xff) * w01 + int((q.t[3] >> s) & 0xff) * w11) >> 14;
        }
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
// Expands to a declaration, a loop and a return, so it has to be the whole body of a function;
// expr is evaluated once per lane and names the lane as i.
#define VO_RASTER_MAP(T, expr) T r; for (int i = 0; i < 4; ++i) r.v[i] = (expr); return r
inline F4 operator+(F4 a, F4 b) { VO_RASTER_MAP(F4, a.v[i] + b.v[i]); }
inline F4 operator-(F4 a, F4 b) { VO_RASTER_MAP(F4, a.v[i] - b.v[i]); }
inline F4 operator*(F4 a, F4 b) { VO_RASTER_MAP(F4, a.v[i] * b.v[i]); }
inline F4 Recip(F4 a) { VO_RASTER_MAP(F4, 1.0f / a.v[i]); }
inline F4 AtLeast(F4 a, float lo) { VO_RASTER_MAP(F4, a.v[i] > lo ? a.v[i] : lo); }
// Written so that a failed comparison picks lo, which sends NaN there just as the SSE2 operand
// order does.
inline F4 Clamp4(F4 a, float lo, float hi) { VO_RASTER_MAP(F4, a.v[i] > lo ? (a.v[i] < hi ? a.v[i] : hi) : lo); }
// Converting a float outside int range is undefined in C++, so the clamp before it is required,
// not just tidy.
inline I4 Trunc(F4 a) { VO_RASTER_MAP(I4, static_cast<int>(a.v[i])); }
// Copying the bytes reads the float's bits without breaking the aliasing rules.
inline I4 Bits(F4 a) { I4 r; std::memcpy(r.v, a.v, 16); return r; }
inline I4 Set4i(int x) { return {{x, x, x, x}}; }
inline I4 operator+(I4 a, I4 b) { VO_RASTER_MAP(I4, a.v[i] + b.v[i]); }
inline I4 operator-(I4 a, I4 b) { VO_RASTER_MAP(I4, a.v[i] - b.v[i]); }
inline I4 operator&(I4 a, I4 b) { VO_RASTER_MAP(I4, a.v[i] & b.v[i]); }
// Relies on >> repeating the sign bit of a negative int.
inline I4 Sra(I4 a, int n) { VO_RASTER_MAP(I4, a.v[i] >> n); }
// The trip through unsigned makes zeros come in from the top.
inline I4 Srl(I4 a, int n) { VO_RASTER_MAP(I4, int(unsigned(a.v[i]) >> n)); }
inline I4 Sll(I4 a, int n) { VO_RASTER_MAP(I4, int(unsigned(a.v[i]) << n)); }
inline I4 Max0(I4 a) { VO_RASTER_MAP(I4, a.v[i] > 0 ? a.v[i] : 0); }
inline I4 operator|(I4 a, I4 b) { VO_RASTER_MAP(I4, a.v[i] | b.v[i]); }
// Keeps the full product where the SSE2 body keeps 16 bits, so the two agree only below 65536. The
// bilinear weights peak at 128 x 128 = 16384.
inline I4 MulSmall(I4 a, I4 b) { VO_RASTER_MAP(I4, a.v[i] * b.v[i]); }
inline I4 MinI(I4 a, I4 m) { VO_RASTER_MAP(I4, a.v[i] < m.v[i] ? a.v[i] : m.v[i]); }
inline void Store(int* out, I4 a) { std::memcpy(out, a.v, 16); }
inline void Store(float* out, F4 a) { std::memcpy(out, a.v, 16); }
// The test comes before the read, so nothing past the nth value is touched.
inline I4 LoadDepthPart(const uint16_t* p, int n) { VO_RASTER_MAP(I4, i < n ? int(p[i]) : 0); }
inline I4 LiveLanes(unsigned bits) { VO_RASTER_MAP(I4, (bits >> i) & 1 ? -1 : 0); }
inline void StoreMasked4(uint32_t* out, Px p01, Px p23, I4 keep)
{
    // Writes just the kept pixels. Pixels 0 and 1 come from the first pair, 2 and 3 from the
    // second, with i & 1 choosing inside the pair.
    for (int i = 0; i < 4; ++i)
        if (keep.v[i])
            out[i] = PackPx(i < 2 ? p01 : p23, i & 1);
}
inline void StoreDepthMasked4(uint16_t* out, I4 a, I4 keep)
{
    for (int i = 0; i < 4; ++i)
        if (keep.v[i])
            out[i] = static_cast<uint16_t>(a.v[i]);
}
inline F4 Load4(const float* p) { F4 r; std::memcpy(r.v, p, 16); return r; }
inline I4 Load4i(const int* p) { I4 r; std::memcpy(r.v, p, 16); return r; }
inline float First(F4 a) { return a.v[0]; }
inline F4 ToFloat(I4 a) { VO_RASTER_MAP(F4, float(a.v[i])); }
inline I4 CmpGt(I4 a, I4 b) { VO_RASTER_MAP(I4, a.v[i] > b.v[i] ? -1 : 0); }
// True is -1, all bits set, so results can be combined with & and | and their sign bit read by
// MaskBits.
inline I4 CmpEq(I4 a, I4 b) { VO_RASTER_MAP(I4, a.v[i] == b.v[i] ? -1 : 0); }
inline I4 CmpGt(F4 a, F4 b) { VO_RASTER_MAP(I4, a.v[i] > b.v[i] ? -1 : 0); }
inline I4 CmpLt(F4 a, F4 b) { VO_RASTER_MAP(I4, a.v[i] < b.v[i] ? -1 : 0); }
inline unsigned MaskBits(I4 a)
{
    unsigned r = 0;
    // The sign is the top bit, so lane i lands in bit i, the same order LiveLanes expects when it
    // turns bits back into masks.
    for (int i = 0; i < 4; ++i)
        r |= unsigned(a.v[i] < 0) << i;
    return r;
}
inline I4 LoadDepth4(const uint16_t* p) { VO_RASTER_MAP(I4, int(p[i])); }
#undef VO_RASTER_MAP

#endif

} // namespace pl::raster
