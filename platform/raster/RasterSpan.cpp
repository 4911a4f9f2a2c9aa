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

inline float ClampCoord(float x)
{
    // NaN compares false both ways and becomes 0.
    if (x > -kCoordLimit && x < kCoordLimit)
        return x;
    return x > 0 ? kCoordLimit : (x < 0 ? -kCoordLimit : 0.0f);
}

inline uint32_t FloatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// 1/oow (already computed) to the stored W value.
inline uint16_t WFromDistance(float w)
{
    int v = static_cast<int>(FloatBits(w) >> 11) - (127 << 12);
    return static_cast<uint16_t>(v < 0 ? 0 : (v > 0xffff ? 0xffff : v));
}

inline bool DepthPass(Compare c, unsigned value, unsigned stored)
{
    switch (c) {
    case Compare::Never: return false;
    case Compare::Less: return value < stored;
    case Compare::Equal: return value == stored;
    case Compare::LessEqual: return value <= stored;
    case Compare::Greater: return value > stored;
    case Compare::NotEqual: return value != stored;
    case Compare::GreaterEqual: return value >= stored;
    case Compare::Always: return true;
    }
    return true;
}

// One sampler's level for the current four pixels.
struct LevelView {
    const uint32_t* texels;
    int widthLog2;
    int widthMask;
    int heightMask;
    float scaleS;   // normalised coordinate to 24.8 texels
    float scaleT;
};

struct SamplerView {
    const Texture* texture;
    float width0, height0;   // level 0 in texels
    int lastLevel;
    int biasTwice;
    bool mipmap;
    bool bilinear;
    bool clampS, clampT;
    LevelView level;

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
        Select(0);
    }

    void Select(int n)
    {
        const Texture::Level& l = texture->level[n];
        level.texels = l.texels;
        level.widthLog2 = l.widthLog2;
        level.widthMask = (1 << l.widthLog2) - 1;
        level.heightMask = (1 << l.heightLog2) - 1;
        level.scaleS = float(256 << l.widthLog2);
        level.scaleT = float(256 << l.heightLog2);
    }

    // Nearest mip level from the texel footprint at one pixel.
    void SelectFor(float oow, float s, float t, float dOowX, float dSX, float dTX, float dOowY, float dSY,
                   float dTY)
    {
        float w = 1.0f / oow;
        float u = s * w, v = t * w;
        float ux = (dSX - u * dOowX) * w * width0, vx = (dTX - v * dOowX) * w * height0;
        float uy = (dSY - u * dOowY) * w * width0, vy = (dTY - v * dOowY) * w * height0;
        float rx = ux * ux + vx * vx, ry = uy * uy + vy * vy;
        float rho2 = (rx > ry ? rx : ry) * 2.0f;
        int n = 0;
        if (rho2 > 0 && rho2 < 1e30f) {
            int e = static_cast<int>((FloatBits(rho2) >> 23) & 0xff) - 127 + biasTwice;
            n = e > 0 ? e >> 1 : 0;
        } else if (!(rho2 <= 0)) {
            n = lastLevel;   // infinite or undefined footprint: the smallest level
        }
        Select(n < lastLevel ? n : lastLevel);
    }

    inline int WrapS(int x) const
    {
        if (clampS)
            return x < 0 ? 0 : (x > level.widthMask ? level.widthMask : x);
        return x & level.widthMask;
    }
    inline int WrapT(int y) const
    {
        if (clampT)
            return y < 0 ? 0 : (y > level.heightMask ? level.heightMask : y);
        return y & level.heightMask;
    }

    // s and t in 24.8 texels; for bilinear already shifted by half a texel.
    template <bool kBilinear>
    inline uint32_t Fetch(int s, int t) const
    {
        if (!kBilinear) {
            int x = WrapS(s >> 8), y = WrapT(t >> 8);
            return level.texels[(y << level.widthLog2) + x];
        }
        int x0 = s >> 8, y0 = t >> 8;
        int x1 = WrapS(x0 + 1), y1 = WrapT(y0 + 1);
        x0 = WrapS(x0);
        y0 = WrapT(y0);
        const uint32_t* r0 = level.texels + (y0 << level.widthLog2);
        const uint32_t* r1 = level.texels + (y1 << level.widthLog2);
        return Bilerp(r0[x0], r0[x1], r1[x0], r1[x1], s & 0xff, t & 0xff);
    }

    inline uint32_t FetchAny(int s, int t) const { return bilinear ? Fetch<true>(s, t) : Fetch<false>(s, t); }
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

inline Px Pick(ColourOp op, Px c, Px t)
{
    switch (op) {
    case ColourOp::Zero: return Splat(0);
    case ColourOp::Colour: return c;
    case ColourOp::Texture: return t;
    case ColourOp::Modulate: return Mul255(c, t);
    }
    return c;
}

inline Px Pick(AlphaOp op, Px c, Px t)
{
    switch (op) {
    case AlphaOp::Zero: return Splat(0);
    case AlphaOp::One: return Splat(255);
    case AlphaOp::Colour: return c;
    case AlphaOp::Texture: return t;
    case AlphaOp::Modulate: return Mul255(c, t);
    }
    return c;
}

inline int ToFixed16(float v)
{
    float f = v * 65536.0f;
    if (!(f > -2.0e9f))
        return -2000000000;
    if (f > 2.0e9f)
        return 2000000000;
    return static_cast<int>(f);
}

// Gouraud colour in 16.16 per channel.
struct ColourIter {
    int c[4];
    int d[4];
    void Init(const float* v, const float* dx)
    {
        const int order[4] = {kB, kG, kR, kA};
        for (int i = 0; i < 4; ++i) {
            c[i] = ToFixed16(v[order[i]]);
            d[i] = ToFixed16(dx[order[i]]);
        }
    }
    inline Px Get() const
    {
#if defined(__SSE2__)
        __m128i v = _mm_srai_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c)), 16);
        return ClampByte(Px{_mm_packs_epi32(v, v)});
#else
        return ClampByte(Px{{c[0] >> 16, c[1] >> 16, c[2] >> 16, c[3] >> 16}});
#endif
    }
    inline void Step()
    {
        for (int i = 0; i < 4; ++i)
            c[i] += d[i];
    }
};

template <int kTex, bool kTwo, bool kDepth, bool kBlend, bool kFog>
void SpanT(const SpanInput& in)
{
    const RasterState& st = *in.state;
    const Target& tg = *in.target;
    uint32_t* crow = tg.colour ? tg.colour + static_cast<ptrdiff_t>(in.y) * tg.colourPitch : nullptr;
    uint16_t* zrow = kDepth ? tg.depth + static_cast<ptrdiff_t>(in.y) * tg.depthPitch : nullptr;
    const bool writeColour = st.colourWrite && crow;
    const bool writeDepth = kDepth && st.depthWrite;
    const bool wDepth = st.depthMode == DepthMode::WBuffer;
    const bool needW = kFog || (kDepth && wDepth);
    const Compare cmp = st.depthCompare;
    const bool iterated = st.colourSource == ColourSource::Iterated;
    const Px constant = Unpack(st.constantColour);
    const Px fogPx = Unpack(st.fogColour);
    const ColourOp cop = st.colourOp;
    const AlphaOp aop = st.alphaOp;

    SamplerView s0, s1;
    if (kTex)
        s0.Init(st.sampler[0]);
    if (kTwo)
        s1.Init(st.sampler[1]);

    ColourIter col;
    col.Init(in.v, in.dx);

    const float* dx = in.dx;
    float oow = in.v[kOow], sw0 = in.v[kS0], tw0 = in.v[kT0], sw1 = in.v[kS1], tw1 = in.v[kT1], z = in.v[kZ];
    int x = in.x;
    const int end = in.x + in.count;
    uint64_t fails = 0, written = 0;

    while (x < end) {
        const int n = end - x < 4 ? end - x : 4;
        float oowq[4], wq[4];
        for (int i = 0; i < 4; ++i) {
            float o = oow + dx[kOow] * float(i);
            oowq[i] = o > 1e-30f ? o : 1e-30f;
        }
        for (int i = 0; i < 4; ++i)
            wq[i] = 1.0f / oowq[i];

        int u0[4], v0[4], u1[4], v1[4];
        if (kTex) {
            if (s0.mipmap)
                s0.SelectFor(oowq[0], sw0, tw0, dx[kOow], dx[kS0], dx[kT0], in.dy[kOow], in.dy[kS0], in.dy[kT0]);
            const float half = (kTex == 2) ? 128.0f : 0.0f;
            for (int i = 0; i < 4; ++i) {
                u0[i] = static_cast<int>(ClampCoord((sw0 + dx[kS0] * float(i)) * wq[i] * s0.level.scaleS - half));
                v0[i] = static_cast<int>(ClampCoord((tw0 + dx[kT0] * float(i)) * wq[i] * s0.level.scaleT - half));
            }
        }
        if (kTwo) {
            if (s1.mipmap)
                s1.SelectFor(oowq[0], sw1, tw1, dx[kOow], dx[kS1], dx[kT1], in.dy[kOow], in.dy[kS1], in.dy[kT1]);
            const float half = s1.bilinear ? 128.0f : 0.0f;
            for (int i = 0; i < 4; ++i) {
                u1[i] = static_cast<int>(ClampCoord((sw1 + dx[kS1] * float(i)) * wq[i] * s1.level.scaleS - half));
                v1[i] = static_cast<int>(ClampCoord((tw1 + dx[kT1] * float(i)) * wq[i] * s1.level.scaleT - half));
            }
        }
        uint16_t wv[4] = {0, 0, 0, 0}, zv[4] = {0, 0, 0, 0};
        if (needW) {
            for (int i = 0; i < 4; ++i)
                wv[i] = WFromDistance(wq[i]);
        }
        if (kDepth && !wDepth) {
            for (int i = 0; i < 4; ++i) {
                float f = (z + dx[kZ] * float(i)) * 65535.0f;
                zv[i] = static_cast<uint16_t>(f > 0 ? (f < 65535.0f ? static_cast<int>(f + 0.5f) : 65535) : 0);
            }
        }

        for (int i = 0; i < n; ++i, ++x, col.Step()) {
            uint16_t dv = 0;
            if (kDepth) {
                dv = wDepth ? wv[i] : zv[i];
                if (!DepthPass(cmp, dv, zrow[x])) {
                    ++fails;
                    continue;
                }
            }
            Px c = iterated ? col.Get() : constant;
            Px t = Splat(255);
            if (kTex) {
                uint32_t texel = s0.template Fetch<kTex == 2>(u0[i], v0[i]);
                t = Unpack(texel);
                if (kTwo) {
                    Px t1 = Unpack(s1.FetchAny(u1[i], v1[i]));
                    t = WithAlpha(Sub(Add(t, t1), Mul255(t, t1)), t);
                }
            }
            Px out = WithAlpha(Pick(cop, c, t), Pick(aop, c, t));
            if (kFog) {
                int idx = wv[i] >> 10;
                int f0 = st.fogTable[idx], f1 = st.fogTable[idx < 63 ? idx + 1 : 63];
                int f = f0 + (((f1 - f0) * ((wv[i] >> 2) & 0xff)) >> 8);
                f += f >> 7;
                out = Lerp256(out, fogPx, WithAlpha(Splat(f), Splat(0)));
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
                zrow[x] = dv;
            ++written;
        }
        oow += dx[kOow] * 4.0f;
        sw0 += dx[kS0] * 4.0f;
        tw0 += dx[kT0] * 4.0f;
        sw1 += dx[kS1] * 4.0f;
        tw1 += dx[kT1] * 4.0f;
        z += dx[kZ] * 4.0f;
    }
    in.stats->pixelsIn += static_cast<uint64_t>(in.count);
    in.stats->pixelsDepthFail += fails;
    in.stats->pixelsOut += written;
}

template <int kTex, bool kTwo, bool kDepth, bool kBlend>
SpanFn PickFog(bool fog)
{
    return fog ? &SpanT<kTex, kTwo, kDepth, kBlend, true> : &SpanT<kTex, kTwo, kDepth, kBlend, false>;
}

template <int kTex, bool kTwo, bool kDepth>
SpanFn PickBlend(bool blend, bool fog)
{
    return blend ? PickFog<kTex, kTwo, kDepth, true>(fog) : PickFog<kTex, kTwo, kDepth, false>(fog);
}

template <int kTex, bool kTwo>
SpanFn PickDepth(bool depth, bool blend, bool fog)
{
    return depth ? PickBlend<kTex, kTwo, true>(blend, fog) : PickBlend<kTex, kTwo, false>(blend, fog);
}

bool Usable(const Sampler& s)
{
    return s.texture && s.texture->levelCount > 0 && s.texture->level[0].texels;
}

} // namespace

SpanFn SelectSpan(const RasterState& st, bool hasDepth)
{
    const bool depth = hasDepth && st.depthMode != DepthMode::Off;
    const bool blend = !(st.srcBlend == Blend::One && st.dstBlend == Blend::Zero);
    const bool fog = st.fogMode == FogMode::Table;
    const bool tex = st.texOp != TexOp::None && Usable(st.sampler[0]);
    const bool two = tex && st.texOp == TexOp::Lighten && Usable(st.sampler[1]);
    if (!tex)
        return PickDepth<0, false>(depth, blend, fog);
    if (st.sampler[0].bilinear)
        return two ? PickDepth<2, true>(depth, blend, fog) : PickDepth<2, false>(depth, blend, fog);
    return two ? PickDepth<1, true>(depth, blend, fog) : PickDepth<1, false>(depth, blend, fog);
}

} // namespace pl::raster
