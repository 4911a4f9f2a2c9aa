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
    int idx[4];
    int ox[4];
    int oy[4];
    int top[4];      // bilinear weights, see Bilerp
    int bottom[4];
};

// One sampler: its texture, filter and wrap, and the level in use.
struct SamplerView {
    const Texture* texture;
    float width0, height0;   // level 0 in texels
    int lastLevel;
    int biasTwice;
    bool mipmap;
    bool bilinear;
    bool clampS, clampT;
    int current;
    // the level in use
    const uint32_t* texels;
    int widthLog2;
    int maskS, maskT;
    float scaleS, scaleT;   // normalised coordinate to 24.8 texels

    void Init(const Sampler& s)
    {
        texture = s.texture;
        width0 = float(1 << texture->level[0].widthLog2);
        height0 = float(1 << texture->level[0].heightLog2);
        lastLevel = texture->levelCount - 1;
        mipmap = s.mipmap && lastLevel > 0;
        bilinear = s.bilinear;
        clampS = s.clampS;
        clampT = s.clampT;
        float b = s.lodBias * 2.0f;
        biasTwice = b > 64 ? 64 : (b < -64 ? -64 : static_cast<int>(b));
        current = -1;
        Select(0);
    }

    inline void Select(int n)
    {
        if (n == current)
            return;
        current = n;
        const Texture::Level& l = texture->level[n];
        texels = l.texels;
        widthLog2 = l.widthLog2;
        maskS = (1 << l.widthLog2) - 1;
        maskT = (1 << l.heightLog2) - 1;
        scaleS = float(256 << l.widthLog2);
        scaleT = float(256 << l.heightLog2);
    }

    // Nearest mip level from the texel footprint at one pixel (w = 1/oow).
    __attribute__((always_inline)) inline void SelectFor(float w, float s, float t, const float* dx, const float* dy, int ks, int kt)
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
        Select(n < lastLevel ? n : lastLevel);
    }

    inline I4 Wrap(I4 x, bool clamp, int mask) const { return clamp ? MinI(Max0(x), Set4i(mask)) : x & Set4i(mask); }

    // Addresses for four pixels from their s/oow, t/oow and 1/oow.
    template <bool kBilinear>
    inline void Address(F4 s4, F4 t4, F4 w4, TexQuad& q) const
    {
        const float half = kBilinear ? 128.0f : 0.0f;
        const I4 ui = Trunc(Clamp4(s4 * w4 * Set4(scaleS) - Set4(half), -kCoordLimit, kCoordLimit));
        const I4 vi = Trunc(Clamp4(t4 * w4 * Set4(scaleT) - Set4(half), -kCoordLimit, kCoordLimit));
        const I4 x0 = Sra(ui, 8), y0 = Sra(vi, 8);
        if (!kBilinear) {
            Store(q.idx, Sll(Wrap(y0, clampT, maskT), widthLog2) + Wrap(x0, clampS, maskS));
            return;
        }
        const I4 one = Set4i(1);
        const I4 xa = Wrap(x0, clampS, maskS), xb = Wrap(x0 + one, clampS, maskS);
        const I4 ya = Wrap(y0, clampT, maskT), yb = Wrap(y0 + one, clampT, maskT);
        Store(q.idx, Sll(ya, widthLog2) + xa);
        Store(q.ox, xb - xa);
        Store(q.oy, Sll(yb - ya, widthLog2));
        // 7-bit fractions keep each weight product within 16 bits.
        const I4 fx = Srl(ui & Set4i(255), 1), fy = Srl(vi & Set4i(255), 1);
        const I4 gx = Set4i(128) - fx, gy = Set4i(128) - fy;
        Store(q.top, MulSmall(gx, gy) | Sll(MulSmall(fx, gy), 16));
        Store(q.bottom, MulSmall(gx, fy) | Sll(MulSmall(fx, fy), 16));
    }

    template <bool kBilinear>
    inline Px Fetch(const TexQuad& q, int i) const
    {
        const uint32_t* p = texels + q.idx[i];
        if (!kBilinear)
            return Unpack(*p);
        return Bilerp(p[0], p[q.ox[i]], p[q.oy[i]], p[q.ox[i] + q.oy[i]], q.top[i], q.bottom[i]);
    }
};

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
    __m128i c, d;
    __attribute__((always_inline)) inline void Init(const float* first, const float* last, int count)
    {
        int cv[4], dv[4];
        const float inv = count > 1 ? 1.0f / float(count - 1) : 0.0f;
        for (int i = 0; i < 4; ++i)
            Channel(first[i], last[i], count, inv, &cv[i], &dv[i]);
        c = _mm_setr_epi16(short(cv[0]), short(cv[1]), short(cv[2]), short(cv[3]), 0, 0, 0, 0);
        d = _mm_setr_epi16(short(dv[0]), short(dv[1]), short(dv[2]), short(dv[3]), 0, 0, 0, 0);
    }
    inline Px Get() const { return Px{_mm_srli_epi16(c, 8)}; }
    inline void Step() { c = _mm_add_epi16(c, d); }
    inline void Skip(int n) { c = _mm_add_epi16(c, _mm_mullo_epi16(d, _mm_set1_epi16(short(n)))); }
#else
    int c[4];
    int d[4];
    void Init(const float* first, const float* last, int count)
    {
        const float inv = count > 1 ? 1.0f / float(count - 1) : 0.0f;
        for (int i = 0; i < 4; ++i)
            Channel(first[i], last[i], count, inv, &c[i], &d[i]);
    }
    inline Px Get() const { return Px{{c[0] >> 8, c[1] >> 8, c[2] >> 8, c[3] >> 8}}; }
    inline void Step()
    {
        for (int i = 0; i < 4; ++i)
            c[i] = (c[i] + d[i]) & 0xffff;
    }
    inline void Skip(int n)
    {
        for (int i = 0; i < 4; ++i)
            c[i] = (c[i] + d[i] * n) & 0xffff;
    }
#endif
};

} // namespace

// Everything the span routines need from the state, prepared once.
struct SpanContext {
    SpanFn fn = nullptr;
    SamplerView s0, s1;
    Combine combine;
    bool pass[3] = {true, true, true};   // indexed by (value > stored) + (value >= stored)
    Px fogPx;
    bool writeColour = false;
    bool writeDepth = false;
    bool wDepth = false;
    bool iterated = true;
    float constant[4] = {0, 0, 0, 0};    // B, G, R, A
};

namespace {

// kMod: colour and alpha are each the product c x t or zero.
template <int kTex, bool kTwo, bool kDepth, bool kBlend, bool kFog, bool kMod>
void SpanT(const SpanInput& in)
{
    const SpanContext& cx = *in.context;
    const RasterState& st = *in.state;
    const Target& tg = *in.target;
    const bool writeColour = cx.writeColour;
    const bool writeDepth = kDepth && cx.writeDepth;
    const bool wDepth = cx.wDepth;
    const bool needW = kFog || (kDepth && wDepth);
    const bool* pass = cx.pass;
    const Px fogPx = cx.fogPx;
    const Combine& combine = cx.combine;
    SamplerView s0 = cx.s0, s1 = cx.s1;

    const Planes& pl = *in.planes;
    const float* dx = pl.dx;
    const bool iterated = cx.iterated;
    uint64_t fails = 0, written = 0, covered = 0;
    TexQuad q0, q1;

    for (int row = 0; row < in.rowCount; ++row) {
    const SpanRow& sr = in.rows[row];
    const float px = float(sr.x0) + 0.5f - pl.ox, py = float(sr.y) + 0.5f - pl.oy;
    auto at = [&](int a) { return pl.at[a] + dx[a] * px + pl.dy[a] * py; };
    ColourIter col;
    if (iterated) {
        const float last = float(sr.x1 - sr.x0 - 1);
        const float first[4] = {at(kB), at(kG), at(kR), at(kA)};
        const float end[4] = {first[0] + dx[kB] * last, first[1] + dx[kG] * last, first[2] + dx[kR] * last,
                              first[3] + dx[kA] * last};
        col.Init(first, end, sr.x1 - sr.x0);
    } else {
        col.Init(cx.constant, cx.constant, 1);
    }
    // The rows ahead are known: start fetching their pixels now.
    if (row + 2 < in.rowCount) {
        const SpanRow& ahead = in.rows[row + 2];
        if (tg.colour)
            __builtin_prefetch(tg.colour + static_cast<ptrdiff_t>(ahead.y) * tg.colourPitch + ahead.x0, 1);
        if (kDepth)
            __builtin_prefetch(tg.depth + static_cast<ptrdiff_t>(ahead.y) * tg.depthPitch + ahead.x0, 1);
    }
    uint32_t* crow = tg.colour ? tg.colour + static_cast<ptrdiff_t>(sr.y) * tg.colourPitch : nullptr;
    uint16_t* zrow = kDepth ? tg.depth + static_cast<ptrdiff_t>(sr.y) * tg.depthPitch : nullptr;
    float oow = at(kOow);
    float sw0 = kTex ? at(kS0) : 0, tw0 = kTex ? at(kT0) : 0;
    float sw1 = kTwo ? at(kS1) : 0, tw1 = kTwo ? at(kT1) : 0;
    float z = kDepth && !wDepth ? at(kZ) : 0;
    int x = sr.x0;
    const int end = sr.x1;
    covered += static_cast<uint64_t>(end - x);

    bool lodDue = true;
    while (x < end) {
        const int n = end - x < 4 ? end - x : 4;
        const F4 w4 = Recip(AtLeast(Ramp4(oow, dx[kOow]), 1e-30f));
        int wv[4] = {0, 0, 0, 0}, zv[4] = {0, 0, 0, 0};
        if (needW)
            Store(wv, MinI(Max0(Srl(Bits(w4), 11) - Set4i(127 << 12)), Set4i(0xffff)));
        if (kDepth && !wDepth)
            Store(zv, Trunc(Clamp4(Ramp4(z, dx[kZ]) * Set4(65535.0f) + Set4(0.5f), 0.0f, 65535.0f)));
        // The level is chosen per 8 x 4 pixels: every eighth pixel of every
        // fourth row of the batch (or the next four that are drawn).
        if (((x - sr.x0) & 7) == 0 && ((row & 3) == 0 || x > sr.x0))
            lodDue = true;
        // The depth test of the four pixels first: hidden ones cost no
        // texture work.
        unsigned live = 0xf;
        if (kDepth) {
            live = 0;
            for (int i = 0; i < n; ++i) {
                const unsigned v = unsigned(wDepth ? wv[i] : zv[i]), old = zrow[x + i];
                live |= unsigned(pass[(v > old) + (v >= old)]) << i;
            }
            if (!live) {
                fails += static_cast<uint64_t>(n);
                x += n;
                col.Skip(n);
                oow += dx[kOow] * 4.0f;
                sw0 += dx[kS0] * 4.0f;
                tw0 += dx[kT0] * 4.0f;
                sw1 += dx[kS1] * 4.0f;
                tw1 += dx[kT1] * 4.0f;
                z += dx[kZ] * 4.0f;
                continue;
            }
        }
        if (kTex) {
            if (s0.mipmap && lodDue) {
                float w[4];
                Store(w, w4);
                s0.SelectFor(w[0], sw0, tw0, dx, pl.dy, kS0, kT0);
            }
            s0.template Address<kTex == 2>(Ramp4(sw0, dx[kS0]), Ramp4(tw0, dx[kT0]), w4, q0);
        }
        if (kTwo) {
            if (s1.mipmap && lodDue) {
                float w[4];
                Store(w, w4);
                s1.SelectFor(w[0], sw1, tw1, dx, pl.dy, kS1, kT1);
            }
            if (s1.bilinear)
                s1.template Address<true>(Ramp4(sw1, dx[kS1]), Ramp4(tw1, dx[kT1]), w4, q1);
            else
                s1.template Address<false>(Ramp4(sw1, dx[kS1]), Ramp4(tw1, dx[kT1]), w4, q1);
        }
        lodDue = false;

        for (int i = 0; i < n; ++i, ++x, col.Step()) {
            unsigned dv = 0;
            if (kDepth) {
                if (!((live >> i) & 1)) {
                    ++fails;
                    continue;
                }
                dv = unsigned(wDepth ? wv[i] : zv[i]);
            }
            Px t = Splat(255);
            if (kTex) {
                t = s0.template Fetch<kTex == 2>(q0, i);
                if (kTwo) {
                    Px t1 = s1.bilinear ? s1.template Fetch<true>(q1, i) : s1.template Fetch<false>(q1, i);
                    t = WithAlpha(Sub(Add(t, t1), Mul255(t, t1)), t);
                }
            }
            Px out = kMod ? And(MulFast(col.Get(), t), combine.keep) : combine.Apply(col.Get(), t);
            if (kFog) {
                const int idx = wv[i] >> 10;
                const int f0 = st.fogTable[idx], f1 = st.fogTable[idx < 63 ? idx + 1 : 63];
                int f = f0 + (((f1 - f0) * ((wv[i] >> 2) & 0xff)) >> 8);
                f += f >> 7;
                out = Lerp256(out, fogPx, Make(f, f, f, 0));
            }
            if (writeColour) {
                if (kBlend) {
                    Px d = Unpack(crow[x]);
                    out = Add(Scale256(out, BlendFactor(st.srcBlend, out, d)),
                              Scale256(d, BlendFactor(st.dstBlend, out, d)));
                }
                crow[x] = PackPx(out);
            }
            if (writeDepth)
                zrow[x] = static_cast<uint16_t>(dv);
            ++written;
        }
        oow += dx[kOow] * 4.0f;
        sw0 += dx[kS0] * 4.0f;
        tw0 += dx[kT0] * 4.0f;
        sw1 += dx[kS1] * 4.0f;
        tw1 += dx[kT1] * 4.0f;
        z += dx[kZ] * 4.0f;
    }
    }
    in.stats->pixelsIn += covered;
    in.stats->pixelsDepthFail += fails;
    in.stats->pixelsOut += written;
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

void PrepareSpanContext(SpanContext* cx, const RasterState& st, bool hasDepth, bool hasColour)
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
    cx->pass[0] = c == Compare::Less || c == Compare::LessEqual || c == Compare::NotEqual || c == Compare::Always;
    cx->pass[1] = c == Compare::Equal || c == Compare::LessEqual || c == Compare::GreaterEqual || c == Compare::Always;
    cx->pass[2] = c == Compare::Greater || c == Compare::GreaterEqual || c == Compare::NotEqual || c == Compare::Always;
    cx->fogPx = Unpack(st.fogColour);
    cx->writeColour = st.colourWrite && hasColour;
    cx->writeDepth = depth && st.depthWrite;
    cx->wDepth = st.depthMode == DepthMode::WBuffer;
    cx->iterated = st.colourSource == ColourSource::Iterated;
    const uint32_t k = st.constantColour;
    cx->constant[0] = float(k & 0xff);
    cx->constant[1] = float((k >> 8) & 0xff);
    cx->constant[2] = float((k >> 16) & 0xff);
    cx->constant[3] = float(k >> 24);
}

void RunSpans(const SpanInput& in) { in.context->fn(in); }

} // namespace pl::raster
