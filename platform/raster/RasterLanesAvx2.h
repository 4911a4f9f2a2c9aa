// Eight pixels in AVX2 registers, for RasterKernel.h. Included inside the
// instruction set's own namespace after <immintrin.h>; see
// RasterLanesPortable.h for what each operation means.
//
// 16-bit pixel lanes follow the 128-bit halves of the registers: lo holds
// pixels 0, 1 | 4, 5 and hi pixels 2, 3 | 6, 7, which is how unpacking a
// register of eight pixels leaves them and how packing puts them back.

struct Lanes {
    static constexpr int W = 8;
    static constexpr bool kPairLoads = true;   // FetchBilinear loads texel pairs
    static constexpr bool kMarkGather = false;   // no AllMarked
    struct F {
        __m256 v;
    };
    struct I {
        __m256i v;
    };
    struct P {
        // Each half holds four pixels as four 16-bit channels, blue lowest and alpha highest, the
        // order Make and FromChannels build.
        __m256i lo, hi;
    };

    static F SetF(float x) { return {_mm256_set1_ps(x)}; }
    static F Ramp(int first)
    {
        // One add a lane: the same values as adding 1, 2, ... to the
        // converted start one by one.
        return {_mm256_add_ps(_mm256_set1_ps(float(first)), _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7))};
    }
    static F Add(F a, F b) { return {_mm256_add_ps(a.v, b.v)}; }
    static F Sub(F a, F b) { return {_mm256_sub_ps(a.v, b.v)}; }
    static F Mul(F a, F b) { return {_mm256_mul_ps(a.v, b.v)}; }
    static F Div(F a, F b) { return {_mm256_div_ps(a.v, b.v)}; }
    // The bound must stay the second operand: the maximum returns that one for NaN, so NaN becomes
    // lo.
    static F AtLeast(F a, float lo) { return {_mm256_max_ps(a.v, _mm256_set1_ps(lo))}; }
    static F Clamp(F a, float lo, float hi)
    {
        // The maximum comes first, so NaN has already turned into lo when the minimum sees it.
        return {_mm256_min_ps(_mm256_max_ps(a.v, _mm256_set1_ps(lo)), _mm256_set1_ps(hi))};
    }
    // Rounds toward zero, so -0.5 gives 0 and not -1; NaN and values outside the int range give
    // INT_MIN.
    static I Trunc(F a) { return {_mm256_cvttps_epi32(a.v)}; }
    static I Bits(F a) { return {_mm256_castps_si256(a.v)}; }

    // The ordered comparison is false for NaN, which leaves that lane zero.
    static I Less(F a, F b) { return {_mm256_castps_si256(_mm256_cmp_ps(a.v, b.v, _CMP_LT_OQ))}; }
    static I LessEqual(F a, F b) { return {_mm256_castps_si256(_mm256_cmp_ps(a.v, b.v, _CMP_LE_OQ))}; }
    // The blend looks at the top bit of each byte, so m must hold all-ones or zero lanes; a bare
    // sign bit would take only the top byte from a.
    static I Select(I m, I a, I b) { return {_mm256_blendv_epi8(b.v, a.v, m.v)}; }
    static F Load(const float* p) { return {_mm256_loadu_ps(p)}; }
    static float First(F a) { return _mm256_cvtss_f32(a.v); }

    // Unlike the integer Select, this one looks only at each lane's sign bit.
    static F Select(I m, F a, F b) { return {_mm256_blendv_ps(b.v, a.v, _mm256_castsi256_ps(m.v))}; }
    static I SetI(int x) { return {_mm256_set1_epi32(x)}; }
    static I Add(I a, I b) { return {_mm256_add_epi32(a.v, b.v)}; }
    static I Sub(I a, I b) { return {_mm256_sub_epi32(a.v, b.v)}; }
    static I And(I a, I b) { return {_mm256_and_si256(a.v, b.v)}; }
    static I Or(I a, I b) { return {_mm256_or_si256(a.v, b.v)}; }
    template <int n> static I Sra(I a) { return {_mm256_srai_epi32(a.v, n)}; }
    template <int n> static I Srl(I a) { return {_mm256_srli_epi32(a.v, n)}; }
    // A run-time count goes through a vector register; a count above 31 clears the lanes instead
    // of wrapping.
    static I Sll(I a, int n) { return {_mm256_sll_epi32(a.v, _mm_cvtsi32_si128(n))}; }
    template <int n> static I Sll(I a) { return {_mm256_slli_epi32(a.v, n)}; }
    static I CmpGt(I a, I b) { return {_mm256_cmpgt_epi32(a.v, b.v)}; }
    static I CmpEq(I a, I b) { return {_mm256_cmpeq_epi32(a.v, b.v)}; }
    static I Min(I a, I b) { return {_mm256_min_epi32(a.v, b.v)}; }
    static I Max0(I a) { return {_mm256_max_epi32(a.v, _mm256_setzero_si256())}; }
    // Multiplies 16-bit halves and keeps the low 16 bits of each product, so operands must be
    // non-negative and the product below 65536: 255 * 255 = 65025 fits, 256 * 256 gives 0.
    static I MulSmall(I a, I b) { return {_mm256_mullo_epi16(a.v, b.v)}; }
    // Adds the products of the low and high halves. Both values must fit in signed 16 bits and at
    // least one must be non-negative: -3 * 5 gives -15 + (-1 * 0), but -3 * -5 gives 15 + (-1 *
    // -1) = 16.
    static I MulSigned16(I a, I b) { return {_mm256_madd_epi16(a.v, b.v)}; }
    static unsigned GreaterBits(I a, I b) { return Mask(CmpGt(a, b)); }
    // Lane 0's sign bit becomes bit 0 and lane 7's bit 7; FromBits is the way back.
    static unsigned Mask(I a) { return unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(a.v))); }
    static I FromBits(unsigned bits)
    {
        const __m256i lane = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
        // Every lane tests its own bit, so bits = 5 sets lanes 0 and 2 to all ones. Bits above the
        // eighth are ignored.
        return {_mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(int(bits)), lane), lane)};
    }
    // Loads one by one: on the processors at hand that beats the gather
    // instruction for texels that are mostly in the first-level cache.
    template <class T> static I Gather(const T* base, I idx)
    {
        // The aligned store below faults unless this array is on a 32-byte boundary.
        alignas(32) int i[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(i), idx.v);
        // All eight indices are read, so even a lane the caller later masks out needs a valid
        // index.
        __m128i lo = _mm_cvtsi32_si128(int(base[i[0]]));
        lo = _mm_insert_epi32(lo, int(base[i[1]]), 1);
        lo = _mm_insert_epi32(lo, int(base[i[2]]), 2);
        lo = _mm_insert_epi32(lo, int(base[i[3]]), 3);
        __m128i hi = _mm_cvtsi32_si128(int(base[i[4]]));
        hi = _mm_insert_epi32(hi, int(base[i[5]]), 1);
        hi = _mm_insert_epi32(hi, int(base[i[6]]), 2);
        hi = _mm_insert_epi32(hi, int(base[i[7]]), 3);
        return {_mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1)};
    }

    static I LoadDepth(const uint16_t* p)
    {
        // Zero extension keeps depths at 0..65535, so the signed lane comparisons order them
        // correctly.
        return {_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)))};
    }
    static I LoadDepth(const uint16_t* p, int n)
    {
        // Reads only n values, for a row's end, and leaves the other lanes zero; n must not exceed
        // 8.
        alignas(16) uint16_t t[8] = {};
        for (int i = 0; i < n; ++i)
            t[i] = p[i];
        return LoadDepth(t);
    }
    static void StoreDepth(uint16_t* p, I value, I keep)
    {
        __m128i* o = reinterpret_cast<__m128i*>(p);
        // Packing works per 128-bit half: the halves are put in order after.
        const __m256i v = _mm256_permute4x64_epi64(_mm256_packus_epi32(value.v, value.v), 0x08);
        // The mask needs the signed pack, which keeps -1 as 0xffff; the unsigned pack used for the
        // values would turn it into 0. 0x08 brings 64-bit quarters 0 and 2 together in the low
        // half.
        const __m256i k = _mm256_permute4x64_epi64(_mm256_packs_epi32(keep.v, keep.v), 0x08);
        const __m128i v16 = _mm256_castsi256_si128(v), k16 = _mm256_castsi256_si128(k);
        // All eight depths are read and written back, the unkept ones with their old value, so p
        // needs eight writable entries even when few lanes are kept.
        const __m128i old = _mm_loadu_si128(o);
        _mm_storeu_si128(o, _mm_or_si128(_mm_and_si128(k16, v16), _mm_andnot_si128(k16, old)));
    }
    static I LoadColour(const uint32_t* p) { return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))}; }
    static void StoreColour(uint32_t* p, I value, I keep)
    {
        __m256i* o = reinterpret_cast<__m256i*>(p);
        // As in StoreDepth, the whole group is rewritten: unkept pixels get back the value just
        // loaded.
        _mm256_storeu_si256(o, _mm256_blendv_epi8(_mm256_loadu_si256(o), value.v, keep.v));
    }
    static void Store(float* out, F a) { _mm256_storeu_ps(out, a.v); }
    static void Store(int* out, I a) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), a.v); }
    static I Load(const int* p) { return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))}; }

    static P Unpack(I argb)
    {
        const __m256i z = _mm256_setzero_si256();
        return {_mm256_unpacklo_epi8(argb.v, z), _mm256_unpackhi_epi8(argb.v, z)};
    }
    // Lanes are taken as signed and clamped to 0..255: 300 becomes 255, but anything from 32768 up
    // counts as negative and becomes 0.
    static I Pack(P p) { return {_mm256_packus_epi16(p.lo, p.hi)}; }
    static P Splat(int x)
    {
        const __m256i v = _mm256_set1_epi16(short(x));
        return {v, v};
    }
    static P Make(const int* bgra)
    {
        // The cast to uint16_t stops a negative channel's sign bits from spilling into the
        // channels above it.
        const __m256i v = _mm256_set1_epi64x(int64_t(uint16_t(bgra[0])) | int64_t(uint16_t(bgra[1])) << 16 |
                                             int64_t(uint16_t(bgra[2])) << 32 | int64_t(uint16_t(bgra[3])) << 48);
        return {v, v};
    }
    static P And(P a, P b) { return {_mm256_and_si256(a.lo, b.lo), _mm256_and_si256(a.hi, b.hi)}; }
    static P Or(P a, P b) { return {_mm256_or_si256(a.lo, b.lo), _mm256_or_si256(a.hi, b.hi)}; }
    // Saturates at 65535, not at 255: 200 + 100 stays 300 until Pack clamps it.
    static P Add(P a, P b) { return {_mm256_adds_epu16(a.lo, b.lo), _mm256_adds_epu16(a.hi, b.hi)}; }
    // Stops at 0 instead of wrapping, so 10 - 20 gives 0.
    static P Sub(P a, P b) { return {_mm256_subs_epu16(a.lo, b.lo), _mm256_subs_epu16(a.hi, b.hi)}; }
    static __m256i Mul255(__m256i a, __m256i b)
    {
        // a * b / 255 rounded to nearest, for inputs 0..255, without a division: 200 * 100 + 128 =
        // 20128, plus its own upper byte 78 is 20206, and the shift gives 78. The largest case,
        // 65153 + 254 = 65407, still fits in 16 bits.
        const __m256i p = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(128));
        return _mm256_srli_epi16(_mm256_add_epi16(p, _mm256_srli_epi16(p, 8)), 8);
    }
    static P Mul255(P a, P b) { return {Mul255(a.lo, b.lo), Mul255(a.hi, b.hi)}; }
    static __m256i MulFast(__m256i a, __m256i b)
    {
        // One step shorter than Mul255 and sometimes one higher: 200 * 100 + 255 = 20255 gives 79.
        // Multiplying by 0 or by 255 stays exact.
        return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(255)), 8);
    }
    static P MulFast(P a, P b) { return {MulFast(a.lo, b.lo), MulFast(a.hi, b.hi)}; }
    static P Scale256(P a, P f)
    {
        // The factor runs 0..256, as ToFactor makes it: 255 * 256 = 65280 still fits and gives
        // back 255.
        return {_mm256_srli_epi16(_mm256_mullo_epi16(a.lo, f.lo), 8), _mm256_srli_epi16(_mm256_mullo_epi16(a.hi, f.hi), 8)};
    }
    static __m256i Lerp256(__m256i a, __m256i b, __m256i f)
    {
        // With f in 0..256 both ends are exact, 0 giving a and 256 giving b; a = 100, b = 200, f =
        // 64 gives (19200 + 12800) >> 8 = 125.
        const __m256i inv = _mm256_sub_epi16(_mm256_set1_epi16(256), f);
        return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, inv), _mm256_mullo_epi16(b, f)), 8);
    }
    static P Lerp256(P a, P b, P f) { return {Lerp256(a.lo, b.lo, f.lo), Lerp256(a.hi, b.hi, f.hi)}; }
    // Copies the fourth word of every pixel over its four channels; two shuffles are needed
    // because each handles only one pixel of a 128-bit half.
    static __m256i AlphaOf(__m256i a) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(a, 0xff), 0xff); }
    static P AlphaOf(P a) { return {AlphaOf(a.lo), AlphaOf(a.hi)}; }
    static P WithAlpha(P c, P a)
    {
        // 0x88 picks words 3 and 7, the alphas of the two pixels in each 128-bit half.
        return {_mm256_blend_epi16(c.lo, a.lo, 0x88), _mm256_blend_epi16(c.hi, a.hi, 0x88)};
    }
    static P ToFactor(P a)
    {
        // Stretches 0..255 to 0..256 so that full alpha scales by exactly one: 127 stays 127, 128
        // becomes 129 and 255 becomes 256.
        return {_mm256_add_epi16(a.lo, _mm256_srli_epi16(a.lo, 7)), _mm256_add_epi16(a.hi, _mm256_srli_epi16(a.hi, 7))};
    }

    // The weighted sums of pixels 0, 1 | 4, 5 (a01 from the upper row, b01
    // from the lower) and 2, 3 | 6, 7 (a23, b23), each pixel's two texels of
    // a row interleaved byte by byte.
    static P WeightedSums(__m256i a01, __m256i a23, __m256i b01, __m256i b23, I top, I bottom)
    {
        const __m256i z = _mm256_setzero_si256();
        // Each 32-bit lane of top and bottom holds one pixel's two 16-bit weights, the left
        // texel's in the low half. The shuffle repeats pixel 0's (and 4's) lane across the four
        // channels, and the multiply-add joins left and right.
        const __m256i s0 = _mm256_add_epi32(
            _mm256_madd_epi16(_mm256_unpacklo_epi8(a01, z), _mm256_shuffle_epi32(top.v, 0x00)),
            _mm256_madd_epi16(_mm256_unpacklo_epi8(b01, z), _mm256_shuffle_epi32(bottom.v, 0x00)));
        const __m256i s1 = _mm256_add_epi32(
            _mm256_madd_epi16(_mm256_unpackhi_epi8(a01, z), _mm256_shuffle_epi32(top.v, 0x55)),
            _mm256_madd_epi16(_mm256_unpackhi_epi8(b01, z), _mm256_shuffle_epi32(bottom.v, 0x55)));
        const __m256i s2 = _mm256_add_epi32(
            _mm256_madd_epi16(_mm256_unpacklo_epi8(a23, z), _mm256_shuffle_epi32(top.v, 0xaa)),
            _mm256_madd_epi16(_mm256_unpacklo_epi8(b23, z), _mm256_shuffle_epi32(bottom.v, 0xaa)));
        const __m256i s3 = _mm256_add_epi32(
            _mm256_madd_epi16(_mm256_unpackhi_epi8(a23, z), _mm256_shuffle_epi32(top.v, 0xff)),
            _mm256_madd_epi16(_mm256_unpackhi_epi8(b23, z), _mm256_shuffle_epi32(bottom.v, 0xff)));
        // Four weights that add up to 16384 make this an average, rounded down: texels 0, 100,
        // 100, 200 at 4096 each sum to 1638400, and the shift gives 100. Packing then sets the
        // pixels side by side in P's order.
        return {_mm256_packs_epi32(_mm256_srli_epi32(s0, 14), _mm256_srli_epi32(s1, 14)),
                _mm256_packs_epi32(_mm256_srli_epi32(s2, 14), _mm256_srli_epi32(s3, 14))};
    }
    // The texels of pixels p and q, each with its right-hand neighbour.
    static __m128i Pairs(const uint32_t* t, const int* at, int p, int q)
    {
        // Reads eight bytes, the texel at the index and the one after it, so the last index used
        // must still have a readable texel behind it.
        const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t + at[p]));
        return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(a), reinterpret_cast<const double*>(t + at[q])));
    }
    static __m256i Pairs(const uint32_t* t, const int* at, int p, int q, int r, int s)
    {
        // Each pixel's two texels byte by byte interleaved, as the weighted
        // sums take them.
        const __m256i order = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1, 5, 2, 6,
                                               3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
        // The byte shuffle stays within 128-bit halves, hence the order pattern given twice.
        return _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(Pairs(t, at, p, q)), Pairs(t, at, r, s), 1),
                                   order);
    }
    // A texel's right-hand neighbour lies next to it (see Texture): one
    // load takes both.
    __attribute__((always_inline)) static P FetchBilinear(const uint32_t* t, I i00, I i01, I top, I bottom)
    {
        // Here i00 indexes the left texel in the upper row and i01 the left texel in the lower
        // one; the right-hand texels need no index.
        alignas(32) int a[8], b[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(a), i00.v);
        _mm256_store_si256(reinterpret_cast<__m256i*>(b), i01.v);
        // The pixel order 0, 1, 4, 5 and 2, 3, 6, 7 must match the weight lanes WeightedSums picks
        // and the layout of P.
        return WeightedSums(Pairs(t, a, 0, 1, 4, 5), Pairs(t, a, 2, 3, 6, 7), Pairs(t, b, 0, 1, 4, 5),
                            Pairs(t, b, 2, 3, 6, 7), top, bottom);
    }
    static P FromChannels(I b, I g, I r, I a)
    {
        const __m256i bg = _mm256_packs_epi32(b.v, g.v), ra = _mm256_packs_epi32(r.v, a.v);
        // A transpose from one register per channel to whole pixels: x holds b0 r0 b1 r1 ..., y
        // holds g0 a0 g1 a1 ..., and interleaving the two gives b0 g0 r0 a0.
        const __m256i x = _mm256_unpacklo_epi16(bg, ra), y = _mm256_unpackhi_epi16(bg, ra);
        return {_mm256_unpacklo_epi16(x, y), _mm256_unpackhi_epi16(x, y)};
    }
    static P Grey(I f)
    {
        const __m256i w = _mm256_packs_epi32(f.v, f.v);
        const __m256i d = _mm256_unpacklo_epi16(w, w);
        const __m256i m = _mm256_set1_epi64x(0x0000ffffffffffffLL);
        // Doubling twice gives four copies of each pixel's value, and the mask clears the fourth,
        // so alpha comes out 0.
        return {_mm256_and_si256(_mm256_unpacklo_epi32(d, d), m), _mm256_and_si256(_mm256_unpackhi_epi32(d, d), m)};
    }
};
