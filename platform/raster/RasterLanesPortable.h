// Four pixels in the compiler's generic vectors (GCC and Clang), for
// RasterKernel.h, computing bit for bit what the SIMD lane sets compute on
// any processor. Included inside the instruction set's own namespace.
//
// F: floats, one per pixel. I: 32-bit integers, one per pixel. P: a pixel's
// four channels B, G, R, A as 16-bit values that wrap like the SIMD lanes
// (0..255 for colours, 0..256 for factors), kept here one vector per
// channel.

struct Lanes {
    // The vector sizes, the brace lists and the lane bits in FromBits are all written for four
    // lanes, so this number cannot change alone.
    static constexpr int W = 4;
    static constexpr bool kPairLoads = false;   // no FetchBilinear (see RasterKernel.h)
    static constexpr bool kMarkGather = false;   // no AllMarked
    typedef float VF __attribute__((vector_size(16)));
    typedef int32_t VI __attribute__((vector_size(16)));
    typedef uint32_t VU __attribute__((vector_size(16)));
    typedef uint16_t VH __attribute__((vector_size(8)));
    typedef int16_t VS __attribute__((vector_size(8)));

    struct F {
        VF v;
    };
    struct I {
        VI v;
    };
    struct P {
        VH c[4];   // B, G, R, A
    };

    // Each mask lane must be all ones or all zeros, as a vector comparison gives; a mixed lane
    // would merge bits of a and b.
    static VI Select(VI mask, VI a, VI b) { return (mask & a) | (~mask & b); }
    static VH Select(VS mask, VH a, VH b) { return (VH(mask) & a) | (~VH(mask) & b); }

    static F SetF(float x) { return {VF{x, x, x, x}}; }
    static F Ramp(int first)
    {
        const float f = float(first);
        return {VF{f, f + 1, f + 2, f + 3}};
    }
    static F Add(F a, F b) { return {a.v + b.v}; }
    static F Sub(F a, F b) { return {a.v - b.v}; }
    static F Mul(F a, F b) { return {a.v * b.v}; }
    static F Div(F a, F b) { return {a.v / b.v}; }
    // NaN gives lo, as the SIMD maximum does.
    static F AtLeast(F a, float lo)
    {
        const VF l = SetF(lo).v;
        return {VF(Select(VI(a.v > l), VI(a.v), VI(l)))};
    }
    static F Clamp(F a, float lo, float hi)
    {
        const VF m = AtLeast(a, lo).v, h = SetF(hi).v;
        // AtLeast must come first: it turns NaN into lo, where this comparison alone would turn it
        // into hi.
        return {VF(Select(VI(m < h), VI(m), VI(h)))};
    }
    // Out of range and NaN give the SIMD conversion's 0x80000000.
    static I Trunc(F a)
    {
        I r;
        for (int i = 0; i < W; ++i) {
            const float f = a.v[i];
            // 2147483648.0f is one past the largest int32_t, so the upper test is strict; a cast
            // outside the range would be undefined. The fraction is dropped towards zero, -1.7
            // giving -1.
            r.v[i] = f >= -2147483648.0f && f < 2147483648.0f ? static_cast<int32_t>(f) : INT32_MIN;
        }
        return r;
    }
    static I Bits(F a) { return {VI(a.v)}; }

    static I Less(F a, F b) { return {VI(a.v < b.v)}; }
    static I LessEqual(F a, F b) { return {VI(a.v <= b.v)}; }
    static I Select(I m, I a, I b) { return {Select(m.v, a.v, b.v)}; }
    static float First(F a) { return a.v[0]; }
    static F Load(const float* p)
    {
        F r;
        std::memcpy(&r.v, p, sizeof r.v);
        return r;
    }

    static F Select(I m, F a, F b) { return {VF(Select(m.v, VI(a.v), VI(b.v)))}; }
    static I SetI(int x) { return {VI{x, x, x, x}}; }
    // Added as unsigned, because signed overflow is undefined: 0x7fffffff + 1 must wrap to
    // 0x80000000 as it does in the SIMD lanes.
    static I Add(I a, I b) { return {VI(VU(a.v) + VU(b.v))}; }
    static I Sub(I a, I b) { return {VI(VU(a.v) - VU(b.v))}; }
    static I And(I a, I b) { return {a.v & b.v}; }
    static I Or(I a, I b) { return {a.v | b.v}; }
    template <int n> static I Sra(I a) { return {a.v >> n}; }
    template <int n> static I Srl(I a) { return {VI(VU(a.v) >> n)}; }
    // A C++ shift by 32 or more is undefined, so those counts are answered with the zero the SIMD
    // shift gives. n must not be negative.
    static I Sll(I a, int n) { return n > 31 ? SetI(0) : I{VI(VU(a.v) << VU{unsigned(n), unsigned(n), unsigned(n), unsigned(n)})}; }
    template <int n> static I Sll(I a) { return {VI(VU(a.v) << n)}; }
    static I CmpGt(I a, I b) { return {VI(a.v > b.v)}; }
    static I CmpEq(I a, I b) { return {VI(a.v == b.v)}; }
    static I Min(I a, I b) { return {Select(VI(a.v < b.v), a.v, b.v)}; }
    static I Max0(I a) { return {Select(VI(a.v > VI{0, 0, 0, 0}), a.v, VI{0, 0, 0, 0})}; }
    // The 16-bit halves multiplied, each product cut to 16 bits, as the
    // SIMD 16-bit multiply gives them.
    static I MulSmall(I a, I b)
    {
        const VU x = VU(a.v), y = VU(b.v), low = VU{0xffff, 0xffff, 0xffff, 0xffff};
        // 0x00020003 times 0x00040005 gives 2 x 4 = 8 above and 3 x 5 = 15 below, 0x0008000f. No
        // carry passes from the low product to the high one.
        return {VI((((x >> 16) * (y >> 16)) << 16) | (((x & low) * (y & low)) & low))};
    }
    // The low 16 bits of each value, sign-extended.
    static VI Low16(VI v) { return VI(VU(v) << 16) >> 16; }
    // Signed 16-bit halves multiplied and summed.
    static I MulSigned16(I a, I b)
    {
        const VI loA = Low16(a.v), loB = Low16(b.v), hiA = a.v >> 16, hiB = b.v >> 16;
        return {VI(VU(loA * loB) + VU(hiA * hiB))};
    }
    // The lanes where a > b, as live bits.
    static unsigned GreaterBits(I a, I b) { return Mask(CmpGt(a, b)); }
    // Lane i's sign becomes bit i, so lanes -1, 0, -1, 0 give 5. FromBits turns such bits back
    // into a full mask.
    static unsigned Mask(I a)
    {
        unsigned m = 0;
        for (int i = 0; i < W; ++i)
            m |= unsigned(a.v[i] < 0) << i;
        return m;
    }
    static I FromBits(unsigned bits)
    {
        const VI b = VI{int(bits), int(bits), int(bits), int(bits)}, lane = VI{1, 2, 4, 8};
        return {VI((b & lane) == lane)};
    }
    // All four lanes are read, wanted or not, so every index must lie within base.
    static I Gather(const uint32_t* base, I idx)
    {
        return {VI{int32_t(base[idx.v[0]]), int32_t(base[idx.v[1]]), int32_t(base[idx.v[2]]), int32_t(base[idx.v[3]])}};
    }
    static I Gather(const int* base, I idx) { return {VI{base[idx.v[0]], base[idx.v[1]], base[idx.v[2]], base[idx.v[3]]}}; }

    static I LoadDepth(const uint16_t* p) { return {VI{p[0], p[1], p[2], p[3]}}; }
    static I LoadDepth(const uint16_t* p, int n)
    {
        // p[0] is read whatever n is, so n must be at least 1; lanes from n on are zero and their
        // memory is not touched.
        return {VI{p[0], n > 1 ? p[1] : 0, n > 2 ? p[2] : 0, n > 3 ? p[3] : 0}};
    }
    static void StoreDepth(uint16_t* p, I value, I keep)
    {
        for (int i = 0; i < W; ++i)
            if (keep.v[i])
                p[i] = uint16_t(value.v[i]);
    }
    static I LoadColour(const uint32_t* p) { return {VI{int32_t(p[0]), int32_t(p[1]), int32_t(p[2]), int32_t(p[3])}}; }
    static void StoreColour(uint32_t* p, I value, I keep)
    {
        for (int i = 0; i < W; ++i)
            if (keep.v[i])
                p[i] = uint32_t(value.v[i]);
    }
    static void Store(float* out, F a) { std::memcpy(out, &a.v, sizeof a.v); }
    static void Store(int* out, I a) { std::memcpy(out, &a.v, sizeof a.v); }
    static I Load(const int* p)
    {
        I r;
        std::memcpy(&r.v, p, sizeof r.v);
        return r;
    }

    static VH Narrow(VU v) { return __builtin_convertvector(v, VH); }
    static VU Widen(VH v) { return __builtin_convertvector(v, VU); }
    // Signed saturation of 32-bit values to 16 bits.
    static VH Saturate16(VI v)
    {
        const VI lo = VI{-32768, -32768, -32768, -32768}, hi = VI{32767, 32767, 32767, 32767};
        return Narrow(VU(Select(VI(v > hi), hi, Select(VI(v < lo), lo, v))));
    }
    static P Unpack(I argb)
    {
        const VU v = VU(argb.v), m = VU{255, 255, 255, 255};
        return {{Narrow(v & m), Narrow((v >> 8) & m), Narrow((v >> 16) & m), Narrow(v >> 24)}};
    }
    // A 16-bit lane as signed, to 0..255.
    static VU PackByte(VH lane)
    {
        // Read as signed before widening, so 0xffff is -1 and packs to 0, while 300 packs to 255.
        const VI v = VI(__builtin_convertvector(VS(lane), VI));
        const VI zero = VI{0, 0, 0, 0}, top = VI{255, 255, 255, 255};
        return VU(Select(VI(v < zero), zero, Select(VI(v > top), top, v)));
    }
    static I Pack(P p)
    {
        return {VI(PackByte(p.c[0]) | PackByte(p.c[1]) << 8 | PackByte(p.c[2]) << 16 | PackByte(p.c[3]) << 24)};
    }
    static VH Splat16(int x)
    {
        const uint16_t h = uint16_t(x);
        return VH{h, h, h, h};
    }
    static P Splat(int x) { return {{Splat16(x), Splat16(x), Splat16(x), Splat16(x)}}; }
    static P Make(const int* bgra) { return {{Splat16(bgra[0]), Splat16(bgra[1]), Splat16(bgra[2]), Splat16(bgra[3])}}; }
// Holds a whole function body, its return included. expr is worked out once per channel k, and
// must not name anything else k or r, which the macro declares itself.
#define VO_CHANNELS(expr)             \
    P r;                              \
    for (int k = 0; k < 4; ++k)       \
        r.c[k] = (expr);              \
    return r
    static P And(P a, P b) { VO_CHANNELS(a.c[k] & b.c[k]); }
    static P Or(P a, P b) { VO_CHANNELS(a.c[k] | b.c[k]); }
    static VH AddSat(VH a, VH b)
    {
        const VH s = a + b;
        // A wrapped sum is smaller than either operand: 0xfff0 + 0x20 leaves 0x10, below a, and
        // becomes 0xffff.
        return Select(VS(s < a), Splat16(0xffff), s);
    }
    static VH SubSat(VH a, VH b) { return Select(VS(a > b), VH(a - b), Splat16(0)); }
    static P Add(P a, P b) { VO_CHANNELS(AddSat(a.c[k], b.c[k])); }
    static P Sub(P a, P b) { VO_CHANNELS(SubSat(a.c[k], b.c[k])); }
    static VH Mul255(VH a, VH b)
    {
        // a x b / 255 to the nearest, without a division: 255 x 255 + 128 = 65153, plus 254 is
        // 65407, and its high byte is 255. Operands up to 255 stay within 16 bits.
        const VH p = VH(a * b) + Splat16(128);
        return VH(p + (p >> 8)) >> 8;
    }
    static P Mul255(P a, P b) { VO_CHANNELS(Mul255(a.c[k], b.c[k])); }
    // Adding 255 rounds up, so that 255 x 255 stays 255 and no nonzero product of two colours
    // falls to 0; 128 x 128 gives 64.
    static P MulFast(P a, P b) { VO_CHANNELS(VH(VH(a.c[k] * b.c[k]) + Splat16(255)) >> 8); }
    static P Scale256(P a, P f) { VO_CHANNELS(VH(a.c[k] * f.c[k]) >> 8); }
    static P Lerp256(P a, P b, P f)
    {
        // The two weights add up to 256, so for colours the sum is at most 255 x 256 = 65280 and
        // fits. With a = 100, b = 200 and f = 64 it is 19200 + 12800, giving 125.
        VO_CHANNELS(VH(VH(a.c[k] * VH(Splat16(256) - f.c[k])) + VH(b.c[k] * f.c[k])) >> 8);
    }
    static P AlphaOf(P a) { return {{a.c[3], a.c[3], a.c[3], a.c[3]}}; }
    static P WithAlpha(P c, P a) { return {{c.c[0], c.c[1], c.c[2], a.c[3]}}; }
    // Stretches 0..255 to 0..256 so that a full 255 becomes 256, which Scale256 and Lerp256 take
    // as exactly one; 127 stays 127 and 128 becomes 129.
    static P ToFactor(P a) { VO_CHANNELS(VH(a.c[k] + (a.c[k] >> 7))); }

    static P Bilerp(I t00, I t10, I t01, I t11, I top, I bottom)
    {
        const VI w00 = Low16(top.v), w10 = top.v >> 16, w01 = Low16(bottom.v), w11 = bottom.v >> 16;
        P r;
        for (int k = 0; k < 4; ++k) {
            const int s = 8 * k;
            const VI b = VI{255, 255, 255, 255};
            // Weights adding up to 16384 give an average with 14 fraction bits: texels 100, 200,
            // 100, 200 at 4096 each sum to 2457600, which shifted by 14 is 150.
            const VI sum = ((t00.v >> s) & b) * w00 + ((t10.v >> s) & b) * w10 + ((t01.v >> s) & b) * w01 +
                           ((t11.v >> s) & b) * w11;
            r.c[k] = Narrow(VU(sum) >> 14);
        }
        return r;
    }
    static P FromChannels(I b, I g, I r, I a) { return {{Saturate16(b.v), Saturate16(g.v), Saturate16(r.v), Saturate16(a.v)}}; }
    static P Grey(I f)
    {
        const VH g = Saturate16(f.v);
        return {{g, g, g, Splat16(0)}};
    }
#undef VO_CHANNELS
};
