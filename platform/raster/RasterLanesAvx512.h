// Sixteen pixels in AVX-512 registers (F, BW, DQ and VL), for
// RasterKernel.h. Included inside the instruction set's own namespace after
// <immintrin.h>; see RasterLanesPortable.h for what each operation means.
//
// Lane masks stay whole registers of all-ones or zero lanes, as on the
// other sets, so that the kernel combines them with plain bit operations;
// the comparisons and stores go through the mask registers.
//
// 16-bit pixel lanes follow the 128-bit quarters of the registers: lo holds
// pixels 0, 1 | 4, 5 | 8, 9 | 12, 13 and hi pixels 2, 3 | 6, 7 | 10, 11 |
// 14, 15, which is how unpacking a register of sixteen pixels leaves them
// and how packing puts them back.

struct Lanes {
    static constexpr int W = 16;
    static constexpr bool kPairLoads = true;   // FetchBilinear loads texel pairs
    static constexpr bool kMarkGather = true;    // AllMarked gathers footprint marks
    struct F {
        __m512 v;
    };
    struct I {
        __m512i v;
    };
    struct P {
        __m512i lo, hi;
    };

    static __m512i FromMask(__mmask16 m) { return _mm512_movm_epi32(m); }
    static __mmask16 ToMask(__m512i m) { return _mm512_movepi32_mask(m); }

    static F SetF(float x) { return {_mm512_set1_ps(x)}; }
    static F Ramp(int first)
    {
        // One add a lane: the same values as adding 1, 2, ... to the
        // converted start one by one.
        return {_mm512_add_ps(_mm512_set1_ps(float(first)),
                              _mm512_setr_ps(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15))};
    }
    static F Add(F a, F b) { return {_mm512_add_ps(a.v, b.v)}; }
    static F Sub(F a, F b) { return {_mm512_sub_ps(a.v, b.v)}; }
    static F Mul(F a, F b) { return {_mm512_mul_ps(a.v, b.v)}; }
    static F Div(F a, F b) { return {_mm512_div_ps(a.v, b.v)}; }
    // The maximum and minimum give their second operand for NaN, as the
    // narrower sets' do.
    static F AtLeast(F a, float lo) { return {_mm512_max_ps(a.v, _mm512_set1_ps(lo))}; }
    static F Clamp(F a, float lo, float hi)
    {
        return {_mm512_min_ps(_mm512_max_ps(a.v, _mm512_set1_ps(lo)), _mm512_set1_ps(hi))};
    }
    static I Trunc(F a) { return {_mm512_cvttps_epi32(a.v)}; }
    static I Bits(F a) { return {_mm512_castps_si512(a.v)}; }

    static I Less(F a, F b) { return {FromMask(_mm512_cmp_ps_mask(a.v, b.v, _CMP_LT_OQ))}; }
    static I LessEqual(F a, F b) { return {FromMask(_mm512_cmp_ps_mask(a.v, b.v, _CMP_LE_OQ))}; }
    // Bit by bit, m ? a : b.
    static I Select(I m, I a, I b) { return {_mm512_ternarylogic_epi32(m.v, a.v, b.v, 0xca)}; }
    static F Load(const float* p) { return {_mm512_loadu_ps(p)}; }
    static float First(F a) { return _mm512_cvtss_f32(a.v); }

    static F Select(I m, F a, F b)
    {
        return {_mm512_castsi512_ps(_mm512_ternarylogic_epi32(m.v, _mm512_castps_si512(a.v), _mm512_castps_si512(b.v), 0xca))};
    }
    static I SetI(int x) { return {_mm512_set1_epi32(x)}; }
    static I Add(I a, I b) { return {_mm512_add_epi32(a.v, b.v)}; }
    static I Sub(I a, I b) { return {_mm512_sub_epi32(a.v, b.v)}; }
    static I And(I a, I b) { return {_mm512_and_si512(a.v, b.v)}; }
    static I Or(I a, I b) { return {_mm512_or_si512(a.v, b.v)}; }
    template <int n> static I Sra(I a) { return {_mm512_srai_epi32(a.v, n)}; }
    template <int n> static I Srl(I a) { return {_mm512_srli_epi32(a.v, n)}; }
    static I Sll(I a, int n) { return {_mm512_sll_epi32(a.v, _mm_cvtsi32_si128(n))}; }
    template <int n> static I Sll(I a) { return {_mm512_slli_epi32(a.v, n)}; }
    static I CmpGt(I a, I b) { return {FromMask(_mm512_cmpgt_epi32_mask(a.v, b.v))}; }
    static I CmpEq(I a, I b) { return {FromMask(_mm512_cmpeq_epi32_mask(a.v, b.v))}; }
    static I Min(I a, I b) { return {_mm512_min_epi32(a.v, b.v)}; }
    static I Max0(I a) { return {_mm512_max_epi32(a.v, _mm512_setzero_si512())}; }
    static I MulSmall(I a, I b) { return {_mm512_mullo_epi16(a.v, b.v)}; }
    static I MulSigned16(I a, I b) { return {_mm512_madd_epi16(a.v, b.v)}; }
    static unsigned Mask(I a) { return unsigned(ToMask(a.v)); }
    // Straight from the comparison's mask register: by way of a lane mask
    // the test of a group waits two more steps.
    static unsigned GreaterBits(I a, I b) { return unsigned(_mm512_cmpgt_epi32_mask(a.v, b.v)); }
    static I FromBits(unsigned bits) { return {FromMask(__mmask16(bits))}; }
    // Loads one by one, as the AVX2 set does: the texels are mostly in the
    // first-level cache, where the gather instruction is no faster.
    template <class T> static __m128i Four(const T* base, const int* i)
    {
        __m128i r = _mm_cvtsi32_si128(int(base[i[0]]));
        r = _mm_insert_epi32(r, int(base[i[1]]), 1);
        r = _mm_insert_epi32(r, int(base[i[2]]), 2);
        return _mm_insert_epi32(r, int(base[i[3]]), 3);
    }
    static __m512i Quarters(__m128i a, __m128i b, __m128i c, __m128i d)
    {
        const __m256i ab = _mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1);
        const __m256i cd = _mm256_inserti128_si256(_mm256_castsi128_si256(c), d, 1);
        return _mm512_inserti64x4(_mm512_castsi256_si512(ab), cd, 1);
    }
    template <class T> static I Gather(const T* base, I idx)
    {
        alignas(64) int i[16];
        _mm512_store_si512(i, idx.v);
        return {Quarters(Four(base, i), Four(base, i + 4), Four(base, i + 8), Four(base, i + 12))};
    }

    // Lane i's value.
    static int Lane(I a, int i)
    {
        return _mm_cvtsi128_si32(_mm512_castsi512_si128(_mm512_permutexvar_epi32(_mm512_set1_epi32(i), a.v)));
    }
    // Whether every live lane's mark (see Texture) has the bit: one gather
    // of each mark with the three after it, which the marks' slack keeps
    // within them.
    static bool AllMarked(const uint8_t* marks, uint8_t bit, I at, unsigned live)
    {
        static_assert(Texture::kFootprintSlack >= 3, "a mark is read with the three after it");
        const __mmask16 m = __mmask16(live);
        const __m512i got = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), m, at.v, marks, 1);
        return _mm512_mask_test_epi32_mask(m, got, _mm512_set1_epi32(bit)) == m;
    }

    static I LoadDepth(const uint16_t* p)
    {
        return {_mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)))};
    }
    static I LoadDepth(const uint16_t* p, int n)
    {
        // Only the first n values are read: the rest may lie past the row.
        const __mmask16 m = __mmask16(n >= 16 ? 0xffffu : (1u << n) - 1u);
        return {_mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi16(m, p))};
    }
    static void StoreDepth(uint16_t* p, I value, I keep)
    {
        _mm256_mask_storeu_epi16(p, ToMask(keep.v), _mm512_cvtepi32_epi16(value.v));
    }
    static I LoadColour(const uint32_t* p) { return {_mm512_loadu_si512(p)}; }
    static void StoreColour(uint32_t* p, I value, I keep) { _mm512_mask_storeu_epi32(p, ToMask(keep.v), value.v); }
    static void Store(float* out, F a) { _mm512_storeu_ps(out, a.v); }
    static void Store(int* out, I a) { _mm512_storeu_si512(out, a.v); }
    static I Load(const int* p) { return {_mm512_loadu_si512(p)}; }

    static P Unpack(I argb)
    {
        const __m512i z = _mm512_setzero_si512();
        return {_mm512_unpacklo_epi8(argb.v, z), _mm512_unpackhi_epi8(argb.v, z)};
    }
    static I Pack(P p) { return {_mm512_packus_epi16(p.lo, p.hi)}; }
    static P Splat(int x)
    {
        const __m512i v = _mm512_set1_epi16(short(x));
        return {v, v};
    }
    static P Make(const int* bgra)
    {
        const __m512i v = _mm512_set1_epi64(int64_t(uint16_t(bgra[0])) | int64_t(uint16_t(bgra[1])) << 16 |
                                            int64_t(uint16_t(bgra[2])) << 32 | int64_t(uint16_t(bgra[3])) << 48);
        return {v, v};
    }
    static P And(P a, P b) { return {_mm512_and_si512(a.lo, b.lo), _mm512_and_si512(a.hi, b.hi)}; }
    static P Or(P a, P b) { return {_mm512_or_si512(a.lo, b.lo), _mm512_or_si512(a.hi, b.hi)}; }
    static P Add(P a, P b) { return {_mm512_adds_epu16(a.lo, b.lo), _mm512_adds_epu16(a.hi, b.hi)}; }
    static P Sub(P a, P b) { return {_mm512_subs_epu16(a.lo, b.lo), _mm512_subs_epu16(a.hi, b.hi)}; }
    static __m512i Mul255(__m512i a, __m512i b)
    {
        const __m512i p = _mm512_add_epi16(_mm512_mullo_epi16(a, b), _mm512_set1_epi16(128));
        return _mm512_srli_epi16(_mm512_add_epi16(p, _mm512_srli_epi16(p, 8)), 8);
    }
    static P Mul255(P a, P b) { return {Mul255(a.lo, b.lo), Mul255(a.hi, b.hi)}; }
    static __m512i MulFast(__m512i a, __m512i b)
    {
        return _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(a, b), _mm512_set1_epi16(255)), 8);
    }
    static P MulFast(P a, P b) { return {MulFast(a.lo, b.lo), MulFast(a.hi, b.hi)}; }
    static P Scale256(P a, P f)
    {
        return {_mm512_srli_epi16(_mm512_mullo_epi16(a.lo, f.lo), 8), _mm512_srli_epi16(_mm512_mullo_epi16(a.hi, f.hi), 8)};
    }
    static __m512i Lerp256(__m512i a, __m512i b, __m512i f)
    {
        const __m512i inv = _mm512_sub_epi16(_mm512_set1_epi16(256), f);
        return _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(a, inv), _mm512_mullo_epi16(b, f)), 8);
    }
    static P Lerp256(P a, P b, P f) { return {Lerp256(a.lo, b.lo, f.lo), Lerp256(a.hi, b.hi, f.hi)}; }
    static __m512i AlphaOf(__m512i a) { return _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(a, 0xff), 0xff); }
    static P AlphaOf(P a) { return {AlphaOf(a.lo), AlphaOf(a.hi)}; }
    static P WithAlpha(P c, P a)
    {
        // Every fourth 16-bit lane (alpha) from a.
        const __mmask32 alpha = 0x88888888u;
        return {_mm512_mask_blend_epi16(alpha, c.lo, a.lo), _mm512_mask_blend_epi16(alpha, c.hi, a.hi)};
    }
    static P ToFactor(P a)
    {
        return {_mm512_add_epi16(a.lo, _mm512_srli_epi16(a.lo, 7)), _mm512_add_epi16(a.hi, _mm512_srli_epi16(a.hi, 7))};
    }
    // Pixels 0..7 from a, 8..15 from b: the pixels of a group's first and
    // second halves are the low and high 256 bits of both registers.
    static P Halves(P a, P b)
    {
        return {_mm512_mask_blend_epi64(0xf0, a.lo, b.lo), _mm512_mask_blend_epi64(0xf0, a.hi, b.hi)};
    }
    static I Halves(I a, I b) { return {_mm512_mask_blend_epi64(0xf0, a.v, b.v)}; }

    // The weighted sums of pixels 0, 1 | 4, 5 | 8, 9 | 12, 13 (a01 from the
    // upper row, b01 from the lower) and 2, 3 | 6, 7 | 10, 11 | 14, 15 (a23,
    // b23), each pixel's two texels of a row interleaved byte by byte.
    // One pixel of each quarter (the weights' dword pick): its texels of
    // both rows, weighted and summed, to 8 bits.
    template <_MM_PERM_ENUM pick> static __m512i Sum(__m512i a, __m512i b, I top, I bottom)
    {
        return _mm512_srli_epi32(_mm512_add_epi32(_mm512_madd_epi16(a, _mm512_shuffle_epi32(top.v, pick)),
                                                  _mm512_madd_epi16(b, _mm512_shuffle_epi32(bottom.v, pick))),
                                 14);
    }
    static P WeightedSums(__m512i a01, __m512i a23, __m512i b01, __m512i b23, I top, I bottom)
    {
        const __m512i z = _mm512_setzero_si512();
        const __m512i s0 = Sum<_MM_PERM_AAAA>(_mm512_unpacklo_epi8(a01, z), _mm512_unpacklo_epi8(b01, z), top, bottom);
        const __m512i s1 = Sum<_MM_PERM_BBBB>(_mm512_unpackhi_epi8(a01, z), _mm512_unpackhi_epi8(b01, z), top, bottom);
        const __m512i s2 = Sum<_MM_PERM_CCCC>(_mm512_unpacklo_epi8(a23, z), _mm512_unpacklo_epi8(b23, z), top, bottom);
        const __m512i s3 = Sum<_MM_PERM_DDDD>(_mm512_unpackhi_epi8(a23, z), _mm512_unpackhi_epi8(b23, z), top, bottom);
        return {_mm512_packs_epi32(s0, s1), _mm512_packs_epi32(s2, s3)};
    }
    // The texels of pixels p and p + 1, each with its right-hand neighbour.
    static __m128i TwoPairs(const uint32_t* t, const int* at, int p)
    {
        const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t + at[p]));
        return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(a), reinterpret_cast<const double*>(t + at[p + 1])));
    }
    // Pixels p, p + 1 | p + 4, p + 5 | p + 8, p + 9 | p + 12, p + 13, each
    // pixel's two texels byte by byte interleaved, as the weighted sums take
    // them.
    static __m512i Pairs(const uint32_t* t, const int* at, int p)
    {
        const __m512i order = _mm512_broadcast_i32x4(_mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15));
        return _mm512_shuffle_epi8(Quarters(TwoPairs(t, at, p), TwoPairs(t, at, p + 4), TwoPairs(t, at, p + 8), TwoPairs(t, at, p + 12)),
                                   order);
    }
    // A texel's right-hand neighbour lies next to it (see Texture): one
    // load takes both.
    __attribute__((always_inline)) static P FetchBilinear(const uint32_t* t, I i00, I i01, I top, I bottom)
    {
        alignas(64) int a[16], b[16];
        _mm512_store_si512(a, i00.v);
        _mm512_store_si512(b, i01.v);
        return WeightedSums(Pairs(t, a, 0), Pairs(t, a, 2), Pairs(t, b, 0), Pairs(t, b, 2), top, bottom);
    }
    static P FromChannels(I b, I g, I r, I a)
    {
        const __m512i bg = _mm512_packs_epi32(b.v, g.v), ra = _mm512_packs_epi32(r.v, a.v);
        const __m512i x = _mm512_unpacklo_epi16(bg, ra), y = _mm512_unpackhi_epi16(bg, ra);
        return {_mm512_unpacklo_epi16(x, y), _mm512_unpackhi_epi16(x, y)};
    }
    static P Grey(I f)
    {
        const __m512i w = _mm512_packs_epi32(f.v, f.v);
        const __m512i d = _mm512_unpacklo_epi16(w, w);
        const __m512i m = _mm512_set1_epi64(0x0000ffffffffffffLL);
        return {_mm512_and_si512(_mm512_unpacklo_epi32(d, d), m), _mm512_and_si512(_mm512_unpackhi_epi32(d, d), m)};
    }
};
