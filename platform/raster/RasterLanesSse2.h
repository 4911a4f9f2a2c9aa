// Four pixels in SSE2 registers, for RasterKernel.h. Included inside the
// instruction set's own namespace after <emmintrin.h>; see
// RasterLanesPortable.h for what each operation means.

struct Lanes {
    static constexpr int W = 4;
    static constexpr bool kPairLoads = false;   // no FetchBilinear (see RasterKernel.h)
    static constexpr bool kMarkGather = false;   // no AllMarked
    struct F {
        __m128 v;
    };
    struct I {
        __m128i v;
    };
    // Pixels 0-1 in lo, 2-3 in hi; 16-bit channels B, G, R, A per pixel.
    struct P {
        __m128i lo, hi;
    };

    static F SetF(float x) { return {_mm_set1_ps(x)}; }
    static F Ramp(int first)
    {
        return {_mm_add_ps(_mm_set1_ps(float(first)), _mm_setr_ps(0, 1, 2, 3))};
    }
    static F Add(F a, F b) { return {_mm_add_ps(a.v, b.v)}; }
    static F Sub(F a, F b) { return {_mm_sub_ps(a.v, b.v)}; }
    static F Mul(F a, F b) { return {_mm_mul_ps(a.v, b.v)}; }
    static F Div(F a, F b) { return {_mm_div_ps(a.v, b.v)}; }
    // _mm_max_ps returns its second operand when either is NaN, so the bound must stand second for
    // NaN to give lo.
    static F AtLeast(F a, float lo) { return {_mm_max_ps(a.v, _mm_set1_ps(lo))}; }
    static F Clamp(F a, float lo, float hi) { return {_mm_min_ps(_mm_max_ps(a.v, _mm_set1_ps(lo)), _mm_set1_ps(hi))}; }
    static I Trunc(F a) { return {_mm_cvttps_epi32(a.v)}; }
    static I Bits(F a) { return {_mm_castps_si128(a.v)}; }

    static I Less(F a, F b) { return {_mm_castps_si128(_mm_cmplt_ps(a.v, b.v))}; }
    static I LessEqual(F a, F b) { return {_mm_castps_si128(_mm_cmple_ps(a.v, b.v))}; }
    // SSE2 has no blend instruction, so the mask picks bit by bit. _mm_andnot_si128 inverts its
    // first operand, so the mask must stand there.
    static I Select(I m, I a, I b) { return {_mm_or_si128(_mm_and_si128(m.v, a.v), _mm_andnot_si128(m.v, b.v))}; }
    static F Load(const float* p) { return {_mm_loadu_ps(p)}; }
    static float First(F a) { return _mm_cvtss_f32(a.v); }

    static F Select(I m, F a, F b)
    {
        const __m128 k = _mm_castsi128_ps(m.v);
        return {_mm_or_ps(_mm_and_ps(k, a.v), _mm_andnot_ps(k, b.v))};
    }
    static I SetI(int x) { return {_mm_set1_epi32(x)}; }
    static I Add(I a, I b) { return {_mm_add_epi32(a.v, b.v)}; }
    static I Sub(I a, I b) { return {_mm_sub_epi32(a.v, b.v)}; }
    static I And(I a, I b) { return {_mm_and_si128(a.v, b.v)}; }
    static I Or(I a, I b) { return {_mm_or_si128(a.v, b.v)}; }
    template <int n> static I Sra(I a) { return {_mm_srai_epi32(a.v, n)}; }
    template <int n> static I Srl(I a) { return {_mm_srli_epi32(a.v, n)}; }
    static I Sll(I a, int n) { return {_mm_sll_epi32(a.v, _mm_cvtsi32_si128(n))}; }
    template <int n> static I Sll(I a) { return {_mm_slli_epi32(a.v, n)}; }
    static I CmpGt(I a, I b) { return {_mm_cmpgt_epi32(a.v, b.v)}; }
    static I CmpEq(I a, I b) { return {_mm_cmpeq_epi32(a.v, b.v)}; }
    static I Min(I a, I b)
    {
        const __m128i gt = _mm_cmpgt_epi32(a.v, b.v);
        return {_mm_or_si128(_mm_and_si128(gt, b.v), _mm_andnot_si128(gt, a.v))};
    }
    // The shift gives all ones in a negative lane and zero elsewhere, so the and-not clears -7 and
    // keeps 7.
    static I Max0(I a) { return {_mm_andnot_si128(_mm_srai_epi32(a.v, 31), a.v)}; }
    // Equals the 32-bit product only while both values and their product lie in 0..65535: 300 x
    // 200 gives 60000, but 300 x 300 gives 24464, the low 16 bits of 90000.
    static I MulSmall(I a, I b) { return {_mm_mullo_epi16(a.v, b.v)}; }
    static I MulSigned16(I a, I b) { return {_mm_madd_epi16(a.v, b.v)}; }
    static unsigned GreaterBits(I a, I b) { return Mask(CmpGt(a, b)); }
    static unsigned Mask(I a) { return unsigned(_mm_movemask_ps(_mm_castsi128_ps(a.v))); }
    static I FromBits(unsigned bits)
    {
        const __m128i lane = _mm_setr_epi32(1, 2, 4, 8);
        return {_mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(int(bits)), lane), lane)};
    }
    static I Gather(const uint32_t* base, I idx)
    {
        // The indices go through memory because SSE2 has no gather; _mm_store_si128 needs the
        // 16-byte alignment and may fault without it.
        alignas(16) int i[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(i), idx.v);
        return {_mm_setr_epi32(int(base[i[0]]), int(base[i[1]]), int(base[i[2]]), int(base[i[3]]))};
    }
    static I Gather(const int* base, I idx)
    {
        alignas(16) int i[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(i), idx.v);
        return {_mm_setr_epi32(base[i[0]], base[i[1]], base[i[2]], base[i[3]])};
    }

    static I LoadDepth(const uint16_t* p)
    {
        return {_mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128())};
    }
    static I LoadDepth(const uint16_t* p, int n)
    {
        // This clears the rest of the register, so the words not inserted are zero. Words 2, 4 and
        // 6 are the low halves of lanes 1 to 3, and p[1] to p[3] are read only when n reaches
        // them.
        __m128i v = _mm_cvtsi32_si128(p[0]);
        if (n > 1)
            v = _mm_insert_epi16(v, p[1], 2);
        if (n > 2)
            v = _mm_insert_epi16(v, p[2], 4);
        if (n > 3)
            v = _mm_insert_epi16(v, p[3], 6);
        return {v};
    }
    static void StoreDepth(uint16_t* p, I value, I keep)
    {
        __m128i* o = reinterpret_cast<__m128i*>(p);
        // SSE2 packs 32-bit lanes only with signed saturation, which would turn a depth of 40000
        // into 32767. Sign-extended first, it is -25536, and packs to the same 16 bits as 40000.
        const __m128i v = _mm_srai_epi32(_mm_slli_epi32(value.v, 16), 16);
        const __m128i k = _mm_packs_epi32(keep.v, keep.v), old = _mm_loadl_epi64(o);
        // All four depths are written, those not kept with the value just read, so all eight bytes
        // must be the caller's to read and write, and no other thread may write them meanwhile.
        _mm_storel_epi64(o, _mm_or_si128(_mm_and_si128(k, _mm_packs_epi32(v, v)), _mm_andnot_si128(k, old)));
    }
    static I LoadColour(const uint32_t* p) { return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))}; }
    static void StoreColour(uint32_t* p, I value, I keep)
    {
        __m128i* o = reinterpret_cast<__m128i*>(p);
        const __m128i old = _mm_loadu_si128(o);
        // As with the depths, the whole group is written back; the lanes of keep must be full
        // masks, since the bits are merged singly.
        _mm_storeu_si128(o, _mm_or_si128(_mm_and_si128(keep.v, value.v), _mm_andnot_si128(keep.v, old)));
    }
    static void Store(float* out, F a) { _mm_storeu_ps(out, a.v); }
    static void Store(int* out, I a) { _mm_storeu_si128(reinterpret_cast<__m128i*>(out), a.v); }
    static I Load(const int* p) { return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))}; }

    static P Unpack(I argb)
    {
        const __m128i z = _mm_setzero_si128();
        return {_mm_unpacklo_epi8(argb.v, z), _mm_unpackhi_epi8(argb.v, z)};
    }
    // Lanes are read as signed and saturated to 0..255: a sum of 300 from Add packs to 255, but
    // 0x8000 and above packs to 0.
    static I Pack(P p) { return {_mm_packus_epi16(p.lo, p.hi)}; }
    static P Splat(int x)
    {
        const __m128i v = _mm_set1_epi16(short(x));
        return {v, v};
    }
    static P Make(const int* bgra)
    {
        const __m128i v = _mm_setr_epi16(short(bgra[0]), short(bgra[1]), short(bgra[2]), short(bgra[3]), short(bgra[0]),
                                         short(bgra[1]), short(bgra[2]), short(bgra[3]));
        return {v, v};
    }
    static P And(P a, P b) { return {_mm_and_si128(a.lo, b.lo), _mm_and_si128(a.hi, b.hi)}; }
    static P Or(P a, P b) { return {_mm_or_si128(a.lo, b.lo), _mm_or_si128(a.hi, b.hi)}; }
    static P Add(P a, P b) { return {_mm_adds_epu16(a.lo, b.lo), _mm_adds_epu16(a.hi, b.hi)}; }
    static P Sub(P a, P b) { return {_mm_subs_epu16(a.lo, b.lo), _mm_subs_epu16(a.hi, b.hi)}; }
    static __m128i Mul255(__m128i a, __m128i b)
    {
        const __m128i p = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
        // Both shifts are logical, since a product such as 255 x 255 has its top bit set and an
        // arithmetic shift would spread it. 200 x 100 gives 20128, then 20206, then 78.
        return _mm_srli_epi16(_mm_add_epi16(p, _mm_srli_epi16(p, 8)), 8);
    }
    static P Mul255(P a, P b) { return {Mul255(a.lo, b.lo), Mul255(a.hi, b.hi)}; }
    static __m128i MulFast(__m128i a, __m128i b)
    {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(255)), 8);
    }
    static P MulFast(P a, P b) { return {MulFast(a.lo, b.lo), MulFast(a.hi, b.hi)}; }
    static P Scale256(P a, P f) { return {_mm_srli_epi16(_mm_mullo_epi16(a.lo, f.lo), 8), _mm_srli_epi16(_mm_mullo_epi16(a.hi, f.hi), 8)}; }
    static __m128i Lerp256(__m128i a, __m128i b, __m128i f)
    {
        const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(256), f);
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, inv), _mm_mullo_epi16(b, f)), 8);
    }
    static P Lerp256(P a, P b, P f) { return {Lerp256(a.lo, b.lo, f.lo), Lerp256(a.hi, b.hi, f.hi)}; }
    // 0xff copies word 3 to all four places, and each shuffle reaches only one half of the
    // register, so both are needed for its two pixels.
    static __m128i AlphaOf(__m128i a) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, 0xff), 0xff); }
    static P AlphaOf(P a) { return {AlphaOf(a.lo), AlphaOf(a.hi)}; }
    static P WithAlpha(P c, P a)
    {
        // _mm_set_epi16 lists the highest word first, so the ones fall on words 7 and 3, the
        // alphas of the two pixels.
        const __m128i m = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
        return {_mm_or_si128(_mm_andnot_si128(m, c.lo), _mm_and_si128(m, a.lo)),
                _mm_or_si128(_mm_andnot_si128(m, c.hi), _mm_and_si128(m, a.hi))};
    }
    static P ToFactor(P a) { return {_mm_add_epi16(a.lo, _mm_srli_epi16(a.lo, 7)), _mm_add_epi16(a.hi, _mm_srli_epi16(a.hi, 7))}; }

    // Sum of four texels by their weights: t00 and t10 weigh the low and
    // high halves of top, t01 and t11 those of bottom.
    static P Bilerp(I t00, I t10, I t01, I t11, I top, I bottom)
    {
        const __m128i z = _mm_setzero_si128();
        // Interleaving puts the same channel of t00 and t10 side by side, so that _mm_madd_epi16
        // with the pixel's weight pair gives t00 x low + t10 x high in one 32-bit lane per
        // channel.
        const __m128i a01 = _mm_unpacklo_epi8(t00.v, t10.v), a23 = _mm_unpackhi_epi8(t00.v, t10.v);
        const __m128i b01 = _mm_unpacklo_epi8(t01.v, t11.v), b23 = _mm_unpackhi_epi8(t01.v, t11.v);
        // The shuffles 0x00, 0x55, 0xaa and 0xff repeat the weight pair of pixel 0, 1, 2 and 3
        // across the register, one for each sum.
        const __m128i s0 = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(a01, z), _mm_shuffle_epi32(top.v, 0x00)),
                                         _mm_madd_epi16(_mm_unpacklo_epi8(b01, z), _mm_shuffle_epi32(bottom.v, 0x00)));
        const __m128i s1 = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi8(a01, z), _mm_shuffle_epi32(top.v, 0x55)),
                                         _mm_madd_epi16(_mm_unpackhi_epi8(b01, z), _mm_shuffle_epi32(bottom.v, 0x55)));
        const __m128i s2 = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(a23, z), _mm_shuffle_epi32(top.v, 0xaa)),
                                         _mm_madd_epi16(_mm_unpacklo_epi8(b23, z), _mm_shuffle_epi32(bottom.v, 0xaa)));
        const __m128i s3 = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi8(a23, z), _mm_shuffle_epi32(top.v, 0xff)),
                                         _mm_madd_epi16(_mm_unpackhi_epi8(b23, z), _mm_shuffle_epi32(bottom.v, 0xff)));
        // With weights adding up to 16384 each shifted sum is at most 255, so the signed pack
        // changes nothing.
        return {_mm_packs_epi32(_mm_srli_epi32(s0, 14), _mm_srli_epi32(s1, 14)),
                _mm_packs_epi32(_mm_srli_epi32(s2, 14), _mm_srli_epi32(s3, 14))};
    }
    static P FromChannels(I b, I g, I r, I a)
    {
        const __m128i bg = _mm_packs_epi32(b.v, g.v), ra = _mm_packs_epi32(r.v, a.v);
        // A transpose: x holds B0 R0 B1 R1 and so on, y holds G0 A0 G1 A1, and interleaving them
        // gives B0 G0 R0 A0, then the next pixel.
        const __m128i x = _mm_unpacklo_epi16(bg, ra), y = _mm_unpackhi_epi16(bg, ra);
        return {_mm_unpacklo_epi16(x, y), _mm_unpackhi_epi16(x, y)};
    }
    // A factor per pixel in its colour channels, zero in alpha.
    static P Grey(I f)
    {
        const __m128i w = _mm_packs_epi32(f.v, f.v);
        // Doubles each factor, f0 f0 f1 f1, so that the 32-bit interleave below repeats it four
        // times, once per channel, before m clears the alpha.
        const __m128i d = _mm_unpacklo_epi16(w, w);
        const __m128i m = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
        return {_mm_and_si128(_mm_unpacklo_epi32(d, d), m), _mm_and_si128(_mm_unpackhi_epi32(d, d), m)};
    }
};
