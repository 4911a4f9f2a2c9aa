// The span routines of lit, textured surfaces and of their light-map
// layers, written once against a lane set like the general one
// (RasterKernel.h, whose helpers they use, and after which this is
// included). Both have the texture bilinear, the colour times the texture
// in every channel and one texture; the depth is tested greater-or-equal
// against a Z buffer (the Direct3D driver's), or less or less-or-equal
// against a W buffer with or without table fog (the Glide driver's); a
// surface stores its result and its depth, a layer lights the surface
// drawn before it, adding its result over the target as target + result x
// (1 - target), and leaves the depth alone. The game draws more of these
// pixels than of anything else; these routines have none of the general
// one's choices left in their loops (tests, writes, combine, blend), so
// that what is left is the depth test and the fetch, the multiply and the
// store or blend of each pixel. They compute every value in the same
// operations as the general routine: the pixels are the same, bit for bit.

// Every lane of a group, as live bits.
constexpr unsigned kAllLanes = W >= 32 ? ~0u : (1u << W) - 1u;

// Reads and writes of a group's lanes in [xMin, xMax) alone. The wide
// set masks them in one instruction; the others read and write a group
// that is not wholly in that range lane by lane.
#if defined(__AVX512F__) && defined(__AVX512BW__) && defined(__AVX512VL__)
inline I LayerDepth(const uint16_t* row, int x, unsigned lanes, int, int)
{
    return {_mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi16(__mmask16(lanes), row + x))};
}
inline I LayerColour(const uint32_t* row, int x, unsigned lanes, int, int)
{
    return {_mm512_maskz_loadu_epi32(__mmask16(lanes), row + x)};
}
inline void LayerStore(uint32_t* row, int x, I value, unsigned lanes, int, int)
{
    _mm512_mask_storeu_epi32(row + x, __mmask16(lanes), value.v);
}
inline void LayerStore(uint16_t* row, int x, I value, unsigned lanes, int, int)
{
    _mm256_mask_storeu_epi16(row + x, __mmask16(lanes), _mm512_cvtepi32_epi16(value.v));
}
#else
inline I LayerDepth(const uint16_t* row, int x, unsigned, int xMin, int xMax)
{
    return x >= xMin && x + W <= xMax ? Lanes::LoadDepth(row + x) : LoadPart(row, x, xMin, xMax);
}
inline I LayerColour(const uint32_t* row, int x, unsigned, int xMin, int xMax)
{
    return x >= xMin && x + W <= xMax ? Lanes::LoadColour(row + x) : LoadPart(row, x, xMin, xMax);
}
inline void LayerStore(uint32_t* row, int x, I value, unsigned lanes, int xMin, int xMax)
{
    if (x >= xMin && x + W <= xMax)
        Lanes::StoreColour(row + x, value, Lanes::FromBits(lanes));
    else
        StorePart(row, x, value, lanes);
}
inline void LayerStore(uint16_t* row, int x, I value, unsigned lanes, int xMin, int xMax)
{
    if (x >= xMin && x + W <= xMax)
        Lanes::StoreDepth(row + x, value, Lanes::FromBits(lanes));
    else
        StorePart(row, x, value, lanes);
}
#endif

template <LitPass kPass, LitDepth kDepth, bool kFog>
void SpanLit(const SpanInput& in)
{
    constexpr bool kLayer = kPass == LitPass::Layer;
    constexpr bool kW = kDepth != LitDepth::ZGreaterEqual;
    static_assert(kW || !kFog, "table fog reads the W value");
    const SpanContext& cx = *in.context;
    assert(LitFormOf(cx).pass == kPass && LitFormOf(cx).depth == kDepth && LitFormOf(cx).fog == kFog);
    const Target& tg = *in.target;
    const Planes& pl = *in.planes;
    const float* dx = pl.dx;
    const int xMin = in.xMin, xMax = in.xMax;
    const bool iterated = cx.iterated;
    // The colour times the texture in every channel: the colour takes part
    // in all four, known here rather than asked for every group.
    constexpr unsigned use = 0xf;
    assert(cx.colourUse == use);
    const float cx0 = 0.5f - pl.ox;
    // A primitive facing the eye has one 1/w along each row (see SpanT).
    const bool flatOow = dx[kOow] == 0.0f && __builtin_isfinite(cx0);
    bool flatColour = iterated && __builtin_isfinite(cx0);
    for (int a = kB; a <= kA; ++a)
        flatColour = flatColour && dx[a] == 0.0f && pl.dy[a] == 0.0f;
    // A black result adds nothing: groups of a layer reading only black
    // texels are left alone (never under fog, which colours them).
    const uint8_t black = kLayer ? UnchangedTexels(cx) : 0;
    const SamplerView& s0 = cx.s0;
    // Facing the eye throughout (a sprite), every run has one mip level,
    // worked out once (see SpanT).
    const int flatLevel = s0.mipmap && flatOow && pl.dy[kOow] == 0.0f ? FlatLevel(s0, pl, in) : -1;

    alignas(64) Queued queue[kQueue];
    alignas(64) float rowBase[kRowChunk][kPlanes];
    float rowCol[kRowChunk];

    const auto draw = [&](int first, int count) __attribute__((noinline)) {
        const BatchRows br{rowBase, rowCol, in.rows + first};
        // On a W buffer w is worked out for the test itself.
        ReadyGroups<true>(queue, count, br, pl, s0, tg, !kW && !flatOow, kLayer, true, flatLevel);
        const P colour = flatColour ? FlatColour(pl, use) : Lanes::Unpack(Lanes::SetI(int(cx.constant)));
        const bool perPixel = iterated && !flatColour;
        const P one = Lanes::Splat(256);
        const P fogColour = Lanes::Unpack(Lanes::SetI(int(cx.fogColour)));
        for (int k = 0; k < count; ++k) {
            const Queued& g = queue[k];
            const int y = in.rows[first + g.row].y;
            const float* rb = rowBase[g.row];
            const int x = g.x;
            // A group of two runs at different levels: the second run's
            // addresses at its own level.
            const bool split = kRunsPerGroup > 1 && g.levelHigh != g.level;
            TexAddr qHigh;
            if (split)
                GroupAddress<true>(s0, s0.level[g.levelHigh], rb, dx, g.col, g.w, qHigh);
            if (black && GroupHolds(s0, g, split ? &qHigh : nullptr, black))
                continue;
            P t = FetchBilinear<Lanes>(s0.level[g.level].texels, g.q0);
            if (split)
                t = JoinRuns<Lanes>(t, FetchBilinear<Lanes>(s0.level[g.levelHigh].texels, qHigh));
            const P c = perPixel ? IteratedColour(rb, dx, g.col, use) : colour;
            P o = Lanes::MulFast(c, t);
            if constexpr (kFog)
                o = Lanes::Lerp256(o, fogColour, TableFogWeight(cx, g.wv));
            uint32_t* crow = tg.colour + static_cast<ptrdiff_t>(y) * tg.colourPitch;
            if constexpr (kLayer) {
                const P d = Lanes::Unpack(LayerColour(crow, x, g.live, xMin, xMax));
                // The target plus the result scaled by one less the target.
                LayerStore(crow, x, Lanes::Pack(Lanes::Add(Lanes::Scale256(o, Lanes::Sub(one, Lanes::ToFactor(d))), d)),
                           g.live, xMin, xMax);
            } else {
                LayerStore(crow, x, Lanes::Pack(o), g.live, xMin, xMax);
                LayerStore(tg.depth + static_cast<ptrdiff_t>(y) * tg.depthPitch, x, g.code, g.live, xMin, xMax);
            }
        }
    };

    const F dZ = Lanes::SetF(dx[kZ]), dOow = Lanes::SetF(dx[kOow]);
    // z the same along each row: bZ + 0 x col is bZ's own value for any
    // finite column (see flatOow), whatever the column.
    [[maybe_unused]] const bool flatZ = dx[kZ] == 0.0f && __builtin_isfinite(cx0);
    const auto ZCode = [](F z) {
        return Lanes::Trunc(Lanes::Clamp(Lanes::Add(Lanes::Mul(z, Lanes::SetF(65535.0f)), Lanes::SetF(0.5f)), 0.0f, 65535.0f));
    };
    const I one = Lanes::SetI(1);
    uint64_t covered = 0, passed = 0;
    for (int first = 0; first < in.rowCount; first += kRowChunk) {
        const int rows = in.rowCount - first < kRowChunk ? in.rowCount - first : kRowChunk;
        int queued = 0;
        for (int r = 0; r < rows; ++r) {
            const SpanRow& row = in.rows[first + r];
            assert(row.x0 >= xMin && row.x1 <= xMax);
            float* rb = rowBase[r];
            RowValues(pl, row.y, kS1, rb);
            rowCol[r] = float(row.xLod) + cx0;
            const uint16_t* zrow = tg.depth + static_cast<ptrdiff_t>(row.y) * tg.depthPitch;
            if (first + r + 1 < in.rowCount)
                AskForDepth(tg, in.rows[first + r + 1]);
            const F bZ = Lanes::SetF(rb[kZ]), bOow = Lanes::SetF(rb[kOow]);
            const F rowW = flatOow ? Lanes::Div(Lanes::SetF(1.0f), Lanes::AtLeast(bOow, 1e-30f)) : Lanes::SetF(0.0f);
            // The depth code of a row whose depth does not change along it
            // (a sprite's): worked out once, in the same operations.
            const I rowCode = kW ? EncodeW(rowW) : ZCode(Lanes::Add(bZ, Lanes::Mul(dZ, Lanes::SetF(rowCol[r]))));
            covered += uint64_t(row.x1 - row.x0);
            const F rowStart = Lanes::SetF(rowCol[r]);
            const int start = row.xLod + ((row.x0 - row.xLod) & -W);
            // Only the row's first group and its last can be cut.
            unsigned head = kAllLanes & (kAllLanes << (row.x0 - start));
            for (int x = start; x < row.x1; x += W) {
                unsigned inside = head;
                head = kAllLanes;
                if (row.x1 - x < W)
                    inside &= (1u << (row.x1 - x)) - 1u;
                const F col = Lanes::Add(rowStart, Lanes::Ramp(x - row.xLod));
                F w = rowW;
                I code = rowCode;
                if constexpr (kW) {
                    if (!flatOow) {
                        w = Lanes::Div(Lanes::SetF(1.0f), Lanes::AtLeast(Lanes::Add(bOow, Lanes::Mul(dOow, col)), 1e-30f));
                        code = EncodeW(w);
                    }
                } else if (!flatZ) {
                    code = ZCode(Lanes::Add(bZ, Lanes::Mul(dZ, col)));
                }
                const I stored = LayerDepth(zrow, x, inside, xMin, xMax);
                // Both are 16 bits, so adding one never wraps.
                unsigned pass;
                if constexpr (kDepth == LitDepth::ZGreaterEqual)
                    pass = Lanes::GreaterBits(Lanes::Add(code, one), stored);
                else if constexpr (kDepth == LitDepth::WLess)
                    pass = Lanes::GreaterBits(stored, code);
                else
                    pass = Lanes::GreaterBits(Lanes::Add(stored, one), code);
                const unsigned live = pass & inside;
                passed += uint64_t(PopCount(live));
                Queued& g = queue[queued];
                g.col = col;
                g.w = w;
                if (!kLayer)
                    g.code = code;
                if (kFog)
                    g.wv = code;
                g.row = r;
                g.x = x;
                g.live = live;
                queued += live != 0;
                if (queued == kQueue) {
                    draw(first, queued);
                    queued = 0;
                }
            }
        }
        if (queued)
            draw(first, queued);
    }
    in.stats->pixelsIn += covered;
    in.stats->pixelsDepthFail += covered - passed;
    in.stats->pixelsOut += passed;
}
