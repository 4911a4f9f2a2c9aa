// The span routines: one horizontal run of pixels with incremental
// interpolants. Each is a template instance for one combination of the
// costly choices (filter, second texture, depth, blending, fog), chosen once
// per state change; the remaining choices are loop-invariant switches.
#include "platform/raster/RasterPixel.h"
#include "platform/raster/RasterSpan.h"

#include <cstddef>
#include <cstring>

namespace pl::raster {
namespace {

constexpr float kCoordLimit = 1073741824.0f;   // 2^30: keeps fixed-point texel coordinates in range

inline uint32_t FloatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Texel addresses of four pixels: the first texel's index and, for bilinear
// filtering, the offsets to its right and lower neighbours and the fractions.
struct TexQuad {
    int i00[4];      // the nearest texel, or the four around the sample
    int i10[4];
    int i01[4];
    int i11[4];
    int top[4];      // bilinear weights, see Bilerp2
    int bottom[4];
};

// One mip level as the addressing reads it.
struct LevelView {
    const uint32_t* texels;
    int widthLog2;
    int maskS, maskT;
    float scaleS, scaleT;   // normalised coordinate to 24.8 texels
};

// One sampler: its texture's levels, filter and wrap.
struct SamplerView {
    float width0, height0;   // level 0 in texels
    int lastLevel;
    int biasTwice;
    bool mipmap;
    bool bilinear;
    bool clampS, clampT;
    LevelView level[kMaxLevels];

    void Init(const Sampler& s)
    {
        const Texture* texture = s.texture;
        width0 = float(1 << texture->level[0].widthLog2);
        height0 = float(1 << texture->level[0].heightLog2);
        lastLevel = texture->levelCount - 1;
        mipmap = s.mipmap && lastLevel > 0;
        bilinear = s.bilinear;
        clampS = s.clampS;
        clampT = s.clampT;
        float b = s.lodBias * 2.0f;
        biasTwice = b > 64 ? 64 : (b < -64 ? -64 : static_cast<int>(b));
        for (int n = 0; n <= lastLevel; ++n) {
            const Texture::Level& l = texture->level[n];
            LevelView& v = level[n];
            v.texels = l.texels;
            v.widthLog2 = l.widthLog2;
            v.maskS = (1 << l.widthLog2) - 1;
            v.maskT = (1 << l.heightLog2) - 1;
            v.scaleS = float(256 << l.widthLog2);
            v.scaleT = float(256 << l.heightLog2);
        }
    }

    // Nearest mip level from the texel footprint at one pixel (w = 1/oow).
    __attribute__((always_inline)) inline const LevelView* LevelFor(float w, float s, float t, const float* dx, const float* dy,
                                                                     int ks, int kt) const
    {
        const float u = s * w, v = t * w;
        const float ux = (dx[ks] - u * dx[kOow]) * w * width0, vx = (dx[kt] - v * dx[kOow]) * w * height0;
        const float uy = (dy[ks] - u * dy[kOow]) * w * width0, vy = (dy[kt] - v * dy[kOow]) * w * height0;
        const float rx = ux * ux + vx * vx, ry = uy * uy + vy * vy;
        const float rho2 = (rx > ry ? rx : ry) * 2.0f;
        int n = 0;
        if (rho2 > 0 && rho2 < 1e30f) {
            const int e = static_cast<int>((FloatBits(rho2) >> 23) & 0xff) - 127 + biasTwice;
            n = e > 0 ? e >> 1 : 0;
        } else if (!(rho2 <= 0)) {
            n = lastLevel;   // infinite or undefined footprint: the smallest level
        }
        return &level[n < lastLevel ? n : lastLevel];
    }

    inline I4 Wrap(I4 x, bool clamp, int mask) const { return clamp ? MinI(Max0(x), Set4i(mask)) : x & Set4i(mask); }

    // Addresses for four pixels from their s/oow, t/oow and 1/oow.
    template <bool kBilinear>
    inline void Address(const LevelView& l, F4 s4, F4 t4, F4 w4, TexQuad& q) const
    {
        const int widthLog2 = l.widthLog2, maskS = l.maskS, maskT = l.maskT;
        const float half = kBilinear ? 128.0f : 0.0f;
        const I4 ui = Trunc(Clamp4(s4 * w4 * Set4(l.scaleS) - Set4(half), -kCoordLimit, kCoordLimit));
        const I4 vi = Trunc(Clamp4(t4 * w4 * Set4(l.scaleT) - Set4(half), -kCoordLimit, kCoordLimit));
        const I4 x0 = Sra(ui, 8), y0 = Sra(vi, 8);
        if (!kBilinear) {
            Store(q.i00, Sll(Wrap(y0, clampT, maskT), widthLog2) + Wrap(x0, clampS, maskS));
            return;
        }
        const I4 one = Set4i(1);
        const I4 xa = Wrap(x0, clampS, maskS), xb = Wrap(x0 + one, clampS, maskS);
        const I4 ya = Sll(Wrap(y0, clampT, maskT), widthLog2), yb = Sll(Wrap(y0 + one, clampT, maskT), widthLog2);
        Store(q.i00, ya + xa);
        Store(q.i10, ya + xb);
        Store(q.i01, yb + xa);
        Store(q.i11, yb + xb);
        // 7-bit fractions keep each weight product within 16 bits.
        const I4 fx = Srl(ui & Set4i(255), 1), fy = Srl(vi & Set4i(255), 1);
        const I4 gx = Set4i(128) - fx, gy = Set4i(128) - fy;
        Store(q.top, MulSmall(gx, gy) | Sll(MulSmall(fx, gy), 16));
        Store(q.bottom, MulSmall(gx, fy) | Sll(MulSmall(fx, fy), 16));
    }

};

// Pixels i and i + 1 of a group's four texel addresses.
template <bool kBilinear>
inline Px Fetch2(const uint32_t* texels, const TexQuad& q, int i)
{
    if (!kBilinear)
        return Unpack2(texels[q.i00[i]], texels[q.i00[i + 1]]);
    Quad4 a, b;
    a.t[0] = texels[q.i00[i]];
    a.t[1] = texels[q.i10[i]];
    a.t[2] = texels[q.i01[i]];
    a.t[3] = texels[q.i11[i]];
    a.top = q.top[i];
    a.bottom = q.bottom[i];
    b.t[0] = texels[q.i00[i + 1]];
    b.t[1] = texels[q.i10[i + 1]];
    b.t[2] = texels[q.i01[i + 1]];
    b.t[3] = texels[q.i11[i + 1]];
    b.top = q.top[i + 1];
    b.bottom = q.bottom[i + 1];
    return Bilerp2(a, b);
}

inline Px BlendFactor(Blend b, Px s, Px d)
{
    switch (b) {
    case Blend::Zero: return Splat(0);
    case Blend::One: return Splat(256);
    case Blend::SrcColour: return ToFactor(s);
    case Blend::OneMinusSrcColour: return Sub(Splat(256), ToFactor(s));
    case Blend::SrcAlpha: return ToFactor(AlphaOf(s));
    case Blend::OneMinusSrcAlpha: return Sub(Splat(256), ToFactor(AlphaOf(s)));
    case Blend::DstColour: return ToFactor(d);
    case Blend::OneMinusDstColour: return Sub(Splat(256), ToFactor(d));
    case Blend::DstAlpha: return ToFactor(AlphaOf(d));
    case Blend::OneMinusDstAlpha: return Sub(Splat(256), ToFactor(AlphaOf(d)));
    }
    return Splat(0);
}

// The combine stage as masks: out = (c | cFill) x (t | tFill) / 255 & keep,
// where a fill of 255 takes an input out of a lane and keep zeroes a lane.
struct Combine {
    Px cFill, tFill, keep;

    static void Lane(int op, int& c, int& t, int& k)
    {
        // op: 0 zero, 1 one, 2 colour, 3 texture, 4 modulate
        c = (op == 2 || op == 4) ? 0 : 255;
        t = (op == 3 || op == 4) ? 0 : 255;
        k = op == 0 ? 0 : 0xffff;
    }

    void Init(ColourOp cop, AlphaOp aop)
    {
        static const int kColour[] = {0, 2, 3, 4};
        static const int kAlpha[] = {0, 1, 2, 3, 4};
        int c, t, k, ca, ta, ka;
        Lane(kColour[int(cop) & 3], c, t, k);
        Lane(kAlpha[int(aop) % 5], ca, ta, ka);
        cFill = Make(c, c, c, ca);
        tFill = Make(t, t, t, ta);
        keep = Make(k, k, k, ka);
    }

    inline Px Apply(Px c, Px t) const { return And(MulFast(Or(c, cFill), Or(t, tFill)), keep); }
};

// Gouraud colour of one row in 8.8 per channel (lanes B, G, R, A), stepped
// with wrapping 16-bit adds. The step is cut so that the last pixel stays
// between the clamped first and last values: no lane ever leaves 0..255.
struct ColourIter {
    static inline int Fixed(float v)
    {
        const float f = v * 256.0f;
        return f > 0 ? (f < 65535.0f ? static_cast<int>(f) : 65535) : 0;
    }
    static inline I4 Fixed(F4 v) { return Trunc(Clamp4(v * Set4(256.0f), 0.0f, 65535.0f)); }
    static void Channel(float first, float last, int count, float inv, int* c, int* d)
    {
        *c = Fixed(first);
        if (count <= 1) {
            *d = 0;
            return;
        }
        const int e = Fixed(last);
        int step = static_cast<int>(float(e - *c) * inv);
        // Float rounding may overshoot by one: never leave 0..65535.
        const int end = *c + step * (count - 1);
        if (end > 65535 || end < 0)
            step += step > 0 ? -1 : 1;
        *d = step;
    }
#if VO_RASTER_SSE2
    __m128i c, d;   // c: the next two pixels; d: the step over two
    // The low 16 bits of each lane, in the low half.
    static inline __m128i Pack16(I4 a)
    {
        const __m128i v = _mm_srai_epi32(_mm_slli_epi32(a.v, 16), 16);
        return _mm_packs_epi32(v, _mm_setzero_si128());
    }
    // The same numbers as Channel, four channels at once: every value is an
    // integer below 2^24, so the float products and sums are exact. A single
    // pixel never uses its step.
    __attribute__((always_inline)) inline void Init(F4 first, F4 last, int count)
    {
        const I4 c0 = Fixed(first);
        const __m128i start = Pack16(c0);
        const float n1 = float(count > 1 ? count - 1 : 1);
        I4 step = Trunc(ToFloat(Fixed(last) - c0) * Set4(1.0f / n1));
        const F4 end = ToFloat(c0) + ToFloat(step) * Set4(n1);
        const I4 over = CmpGt(end, Set4(65535.0f)) | CmpLt(end, Set4(0.0f));
        const I4 back = Set4i(1) + (CmpGt(step, Set4i(0)) & Set4i(-2));
        step = step + (over & back);
        const __m128i one = Pack16(step);
        c = _mm_unpacklo_epi64(start, _mm_add_epi16(start, one));
        const __m128i two = _mm_add_epi16(one, one);
        d = _mm_unpacklo_epi64(two, two);
    }
    inline Px Get() const { return Px{_mm_srli_epi16(c, 8)}; }
    inline void Step() { c = _mm_add_epi16(c, d); }
#else
    int c[8];
    int d[8];
    void Init(F4 first, F4 last, int count)
    {
        const float inv = count > 1 ? 1.0f / float(count - 1) : 0.0f;
        for (int i = 0; i < 4; ++i) {
            Channel(first.v[i], last.v[i], count, inv, &c[i], &d[i]);
            c[4 + i] = (c[i] + d[i]) & 0xffff;
            d[i] = d[4 + i] = (2 * d[i]) & 0xffff;
        }
    }
    inline Px Get() const
    {
        Px p;
        for (int i = 0; i < 8; ++i)
            p.c[i] = c[i] >> 8;
        return p;
    }
    inline void Step()
    {
        for (int i = 0; i < 8; ++i)
            c[i] = (c[i] + d[i]) & 0xffff;
    }
#endif
};

inline unsigned Count4(unsigned bits)
{
    static const unsigned char kCount[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
    return kCount[bits & 15];
}

} // namespace

// Everything the span routines need from the state, prepared once.
struct SpanContext {
    SpanFn fn = nullptr;
    SamplerView s0, s1;
    Combine combine;
    // Depth test: all ones in the lanes of the outcomes that pass.
    I4 passLess, passEqual, passGreater;
    Px fogPx;
    bool writeColour = false;
    bool writeDepth = false;
    bool wDepth = false;
    bool iterated = true;
    ColourIter constant;                 // the constant colour, not stepped
};

namespace {

// 1/oow of four pixels as stored in a W buffer (see EncodeW); w is positive
// and finite.
inline I4 EncodeW4(F4 w) { return MinI(Max0(Srl(Bits(w), 11) - Set4i(127 << 12)), Set4i(0xffff)); }

// Which of four pixels pass the depth test against the stored values.
inline unsigned DepthPass(const SpanContext& cx, I4 value, I4 stored)
{
    const I4 gt = CmpGt(value, stored), lt = CmpGt(stored, value), eq = CmpEq(value, stored);
    return MaskBits((lt & cx.passLess) | (eq & cx.passEqual) | (gt & cx.passGreater));
}

// One group of up to four pixels that passed the depth test, with all that
// drawing it needs.
struct QuadWork {
    Px col[2];                 // iterated colour of pixels 0-1 and 2-3
    uint32_t* colour;          // the group's first pixel
    uint16_t* depth;
    unsigned live;             // bit i: pixel i is drawn
    int n;                     // pixels in the group
    bool whole;                // the row holds all four: whole-group writes
    int value[4];              // depth to write
    int fogW[4];               // stored W, for fog
    const uint32_t* texels[2];
    TexQuad q[2];
};

// Groups are first tested and addressed, row after row, then drawn in one
// go: set-up and drawing of different groups overlap instead of waiting on
// each other.
constexpr int kQuadBatch = 32;

// How many rows ahead the buffers are prefetched.
constexpr int kAhead = 2;

// kMod: colour and alpha are each the product c x t or zero.
template <int kTex, bool kTwo, bool kBlend, bool kFog, bool kMod>
void DrawQuads(const SpanContext& cx, const RasterState& st, const QuadWork* work, int count)
{
    const bool writeColour = cx.writeColour, writeDepth = cx.writeDepth;
    const bool bilinear1 = kTwo && cx.s1.bilinear;
    const Combine& combine = cx.combine;
    for (int k = 0; k < count; ++k) {
        const QuadWork& w = work[k];
        Px out[2] = {Splat(0), Splat(0)};
        // Two pixels at a time; a pair with nothing to draw is passed over.
        for (int h = 0; h < 2; ++h) {
            const int i = 2 * h;
            const unsigned pair = (w.live >> i) & 3;
            if (!pair)
                continue;
            Px t = Splat(255);
            if (kTex) {
                t = Fetch2<kTex == 2>(w.texels[0], w.q[0], i);
                if (kTwo) {
                    Px t1 = bilinear1 ? Fetch2<true>(w.texels[1], w.q[1], i) : Fetch2<false>(w.texels[1], w.q[1], i);
                    t = WithAlpha(Sub(Add(t, t1), Mul255(t, t1)), t);
                }
            }
            Px o = kMod ? And(MulFast(w.col[h], t), combine.keep) : combine.Apply(w.col[h], t);
            if (kFog) {
                int f[2];
                for (int j = 0; j < 2; ++j) {
                    const int idx = w.fogW[i + j] >> 10;
                    const int f0 = st.fogTable[idx], f1 = st.fogTable[idx < 63 ? idx + 1 : 63];
                    f[j] = f0 + (((f1 - f0) * ((w.fogW[i + j] >> 2) & 0xff)) >> 8);
                    f[j] += f[j] >> 7;
                }
                o = Lerp256(o, cx.fogPx, Grey2(f[0], f[1]));
            }
            if (kBlend && writeColour) {
                const Px d = pair == 3 ? Load2(w.colour + i)
                                       : Unpack2(pair & 1 ? w.colour[i] : 0, pair & 2 ? w.colour[i + 1] : 0);
                o = Add(Scale256(o, BlendFactor(st.srcBlend, o, d)), Scale256(d, BlendFactor(st.dstBlend, o, d)));
            }
            out[h] = o;
        }
        // Whole groups are written back with the pixels that stay masked in,
        // wherever the row holds four.
        if (w.whole) {
            const I4 keep = LiveLanes(w.live);
            if (writeColour)
                StoreMasked4(w.colour, out[0], out[1], keep);
            if (writeDepth)
                StoreDepthMasked4(w.depth, Load4i(w.value), keep);
            continue;
        }
        for (int i = 0; i < w.n; ++i) {
            if (!((w.live >> i) & 1))
                continue;
            if (writeColour)
                w.colour[i] = PackPx(out[i >> 1], i & 1);
            if (writeDepth)
                w.depth[i] = static_cast<uint16_t>(w.value[i]);
        }
    }
}

template <int kTex, bool kTwo, bool kDepth, bool kBlend, bool kFog, bool kMod>
void SpanT(const SpanInput& in)
{
    const SpanContext& cx = *in.context;
    const RasterState& st = *in.state;
    const Target& tg = *in.target;
    const bool wDepth = cx.wDepth;
    const bool needW = kFog || (kDepth && wDepth);
    const SamplerView& s0 = cx.s0;
    const SamplerView& s1 = cx.s1;
    // The levels in use, kept from row to row as the batch goes on.
    const LevelView* l0 = &s0.level[0];
    const LevelView* l1 = &s1.level[0];

    const Planes& pl = *in.planes;
    const float* dx = pl.dx;
    const bool iterated = cx.iterated;
    // Per-pixel steps within a group of four, and per group.
    const F4 ramp = Ramp4(0.0f, 1.0f);
    const F4 rampOow = Set4(dx[kOow]) * ramp, rampZ = Set4(dx[kZ]) * ramp;
    const F4 rampS0 = Set4(dx[kS0]) * ramp, rampT0 = Set4(dx[kT0]) * ramp;
    const F4 rampS1 = Set4(dx[kS1]) * ramp, rampT1 = Set4(dx[kT1]) * ramp;
    const float stepOow = dx[kOow] * 4.0f, stepZ = dx[kZ] * 4.0f;
    const float stepS0 = dx[kS0] * 4.0f, stepT0 = dx[kT0] * 4.0f;
    const float stepS1 = dx[kS1] * 4.0f, stepT1 = dx[kT1] * 4.0f;
    uint64_t fails = 0, covered = 0;
    QuadWork work[kQuadBatch];
    int queued = 0;

    for (int row = 0; row < in.rowCount; ++row) {
    const SpanRow& sr = in.rows[row];
    const float px = float(sr.x0) + 0.5f - pl.ox, py = float(sr.y) + 0.5f - pl.oy;
    auto at = [&](int a) { return pl.at[a] + dx[a] * px + pl.dy[a] * py; };
    ColourIter col;
    if (iterated) {
        const F4 dc = Load4(dx + kB);
        const F4 first = Load4(pl.at + kB) + dc * Set4(px) + Load4(pl.dy + kB) * Set4(py);
        col.Init(first, first + dc * Set4(float(sr.x1 - sr.x0 - 1)), sr.x1 - sr.x0);
    } else {
        col = cx.constant;
    }
    uint32_t* crow = tg.colour ? tg.colour + static_cast<ptrdiff_t>(sr.y) * tg.colourPitch : nullptr;
    uint16_t* zrow = kDepth ? tg.depth + static_cast<ptrdiff_t>(sr.y) * tg.depthPitch : nullptr;
    // Rows further down are fetched while this one is drawn: a triangle's
    // first pixels on each row would otherwise wait on memory.
    if (row + kAhead < in.rowCount) {
        const SpanRow& next = in.rows[row + kAhead];
        if (kDepth)
            __builtin_prefetch(tg.depth + static_cast<ptrdiff_t>(next.y) * tg.depthPitch + next.x0, 1);
        if (tg.colour)
            __builtin_prefetch(tg.colour + static_cast<ptrdiff_t>(next.y) * tg.colourPitch + next.x0, 1);
    }
    float oow = at(kOow);
    float sw0 = kTex ? at(kS0) : 0, tw0 = kTex ? at(kT0) : 0;
    float sw1 = kTwo ? at(kS1) : 0, tw1 = kTwo ? at(kT1) : 0;
    float z = kDepth && !wDepth ? at(kZ) : 0;
    int x = sr.x0;
    const int end = sr.x1;
    covered += static_cast<uint64_t>(end - x);

    // The level is chosen per 8 x 4 pixels: at the first pixel drawn in a
    // row and again at the first drawn from every eighth pixel on.
    bool lodDue = true;
    for (; x < end; x += 4, oow += stepOow, sw0 += stepS0, tw0 += stepT0, sw1 += stepS1, tw1 += stepT1, z += stepZ) {
        const int n = end - x < 4 ? end - x : 4;
        const bool whole = x + 4 <= tg.width;
        const F4 w4 = Recip(AtLeast(Set4(oow) + rampOow, 1e-30f));
        I4 wv = Set4i(0), zv = Set4i(0);
        if (needW)
            wv = EncodeW4(w4);
        if (kDepth && !wDepth)
            zv = Trunc(Clamp4((Set4(z) + rampZ) * Set4(65535.0f) + Set4(0.5f), 0.0f, 65535.0f));
        if (((x - sr.x0) & 7) == 0 && x > sr.x0)
            lodDue = true;
        // The depth test of the four pixels first: hidden ones cost no
        // texture work. Four values are read whenever the row holds them,
        // the ones past the span's end being masked off.
        unsigned live = (1u << n) - 1;
        if (kDepth) {
            const I4 stored = whole ? LoadDepth4(zrow + x) : LoadDepthPart(zrow + x, n);
            live &= DepthPass(cx, wDepth ? wv : zv, stored);
            fails += static_cast<uint64_t>(n) - Count4(live);
        }
        if (!live) {
            col.Step();
            col.Step();
            continue;
        }
        QuadWork& w = work[queued];
        if (kTex) {
            if (s0.mipmap && lodDue)
                l0 = s0.LevelFor(First(w4), sw0, tw0, dx, pl.dy, kS0, kT0);
            s0.template Address<kTex == 2>(*l0, Set4(sw0) + rampS0, Set4(tw0) + rampT0, w4, w.q[0]);
            w.texels[0] = l0->texels;
        }
        if (kTwo) {
            if (s1.mipmap && lodDue)
                l1 = s1.LevelFor(First(w4), sw1, tw1, dx, pl.dy, kS1, kT1);
            if (s1.bilinear)
                s1.template Address<true>(*l1, Set4(sw1) + rampS1, Set4(tw1) + rampT1, w4, w.q[1]);
            else
                s1.template Address<false>(*l1, Set4(sw1) + rampS1, Set4(tw1) + rampT1, w4, w.q[1]);
            w.texels[1] = l1->texels;
        }
        lodDue = false;
        w.col[0] = col.Get();
        col.Step();
        w.col[1] = col.Get();
        col.Step();
        w.colour = crow ? crow + x : nullptr;
        w.depth = kDepth ? zrow + x : nullptr;
        w.live = live;
        w.n = n;
        w.whole = whole;
        if (kDepth)
            Store(w.value, wDepth ? wv : zv);
        if (kFog)
            Store(w.fogW, wv);
        if (++queued == kQuadBatch) {
            DrawQuads<kTex, kTwo, kBlend, kFog, kMod>(cx, st, work, queued);
            queued = 0;
        }
    }
    }
    if (queued)
        DrawQuads<kTex, kTwo, kBlend, kFog, kMod>(cx, st, work, queued);
    in.stats->pixelsIn += covered;
    in.stats->pixelsDepthFail += fails;
    in.stats->pixelsOut += covered - fails;
}

template <int kTex, bool kTwo, bool kDepth, bool kBlend, bool kFog>
SpanFn PickMod(bool mod)
{
    return mod ? &SpanT<kTex, kTwo, kDepth, kBlend, kFog, true> : &SpanT<kTex, kTwo, kDepth, kBlend, kFog, false>;
}

template <int kTex, bool kTwo, bool kDepth, bool kBlend>
SpanFn PickFog(bool fog, bool mod)
{
    return fog ? PickMod<kTex, kTwo, kDepth, kBlend, true>(mod) : PickMod<kTex, kTwo, kDepth, kBlend, false>(mod);
}

template <int kTex, bool kTwo, bool kDepth>
SpanFn PickBlend(bool blend, bool fog, bool mod)
{
    return blend ? PickFog<kTex, kTwo, kDepth, true>(fog, mod) : PickFog<kTex, kTwo, kDepth, false>(fog, mod);
}

template <int kTex, bool kTwo>
SpanFn PickDepth(bool depth, bool blend, bool fog, bool mod)
{
    return depth ? PickBlend<kTex, kTwo, true>(blend, fog, mod) : PickBlend<kTex, kTwo, false>(blend, fog, mod);
}

bool Usable(const Sampler& s)
{
    return s.texture && s.texture->levelCount > 0 && s.texture->level[0].texels;
}

} // namespace

SpanContext* CreateSpanContext() { return new SpanContext; }

void DestroySpanContext(SpanContext* context) { delete context; }

unsigned PrepareSpanContext(SpanContext* cx, const RasterState& st, bool hasDepth, bool hasColour)
{
    const bool depth = hasDepth && st.depthMode != DepthMode::Off;
    const bool blend = !(st.srcBlend == Blend::One && st.dstBlend == Blend::Zero);
    const bool fog = st.fogMode == FogMode::Table;
    const bool tex = st.texOp != TexOp::None && Usable(st.sampler[0]);
    const bool two = tex && st.texOp == TexOp::Lighten && Usable(st.sampler[1]);
    const bool mod = (st.colourOp == ColourOp::Modulate || st.colourOp == ColourOp::Zero) &&
                     (st.alphaOp == AlphaOp::Modulate || st.alphaOp == AlphaOp::Zero);
    if (!tex)
        cx->fn = PickDepth<0, false>(depth, blend, fog, mod);
    else if (st.sampler[0].bilinear)
        cx->fn = two ? PickDepth<2, true>(depth, blend, fog, mod) : PickDepth<2, false>(depth, blend, fog, mod);
    else
        cx->fn = two ? PickDepth<1, true>(depth, blend, fog, mod) : PickDepth<1, false>(depth, blend, fog, mod);

    if (tex)
        cx->s0.Init(st.sampler[0]);
    if (two)
        cx->s1.Init(st.sampler[1]);
    cx->combine.Init(st.colourOp, st.alphaOp);
    const Compare c = st.depthCompare;
    auto mask = [](bool pass) { return Set4i(pass ? -1 : 0); };
    cx->passLess = mask(c == Compare::Less || c == Compare::LessEqual || c == Compare::NotEqual || c == Compare::Always);
    cx->passEqual = mask(c == Compare::Equal || c == Compare::LessEqual || c == Compare::GreaterEqual || c == Compare::Always);
    cx->passGreater = mask(c == Compare::Greater || c == Compare::GreaterEqual || c == Compare::NotEqual || c == Compare::Always);
    cx->fogPx = Dup(st.fogColour);
    cx->writeColour = st.colourWrite && hasColour;
    cx->writeDepth = depth && st.depthWrite;
    cx->wDepth = st.depthMode == DepthMode::WBuffer;
    cx->iterated = st.colourSource == ColourSource::Iterated;
    const uint32_t k = st.constantColour;
    const float constant[4] = {float(k & 0xff), float((k >> 8) & 0xff), float((k >> 16) & 0xff), float(k >> 24)};
    cx->constant.Init(Load4(constant), Load4(constant), 1);
    return (cx->iterated ? kGroupColour : 0) | kGroupBase | (two ? kGroupTwo : 0);
}

void RunSpans(const SpanInput& in) { in.context->fn(in); }

} // namespace pl::raster
