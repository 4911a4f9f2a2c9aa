// The span routines, written once against a lane set (struct Lanes: W
// pixels at a time) and compiled once per instruction set. Included inside
// that set's own namespace, after the lane set: nothing here may end up
// shared between sets, so everything has internal linkage.
//
// A row is drawn in groups of W pixels counted from its first covered
// pixel. Every value a pixel gets is computed from the primitive and the
// pixel's position alone (see Planes), so the picture does not depend on the
// group width, on where a row was cut (tile edges) or on the instruction
// set.

constexpr float kCoordLimit = 1073741824.0f;   // 2^30: keeps fixed-point texel coordinates in range
constexpr int W = Lanes::W;
static_assert(kRun % W == 0 || W == 2 * kRun, "groups nest in mip runs, or are two of them");
// Mip runs a group covers: its first lane starts the first; with two, lane
// kRun starts the second, whose level may differ.
constexpr int kRunsPerGroup = W > kRun ? W / kRun : 1;
// The lanes of a group's first mip run, as live bits.
constexpr unsigned kLowRun = W > kRun ? (1u << kRun) - 1u : ~0u;
using F = Lanes::F;
using I = Lanes::I;
using P = Lanes::P;

inline int PopCount(unsigned bits)
{
#if defined(__POPCNT__)
    return __builtin_popcount(bits);
#else
    static const unsigned char kBits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
    return kBits[bits & 15] + kBits[(bits >> 4) & 15];
#endif
}

// Nearest mip levels from the texel footprints at W sample pixels (w =
// 1/oow there), one per lane.
inline I LevelsFor(const SamplerView& sv, F w, F s, F t, const float* dx, const float* dy, int ks, int kt)
{
    const F u = Lanes::Mul(s, w), v = Lanes::Mul(t, w);
    const F wo = Lanes::SetF(sv.width0), ho = Lanes::SetF(sv.height0);
    const auto term = [&](float d, F c, float dOow, F scale) {
        return Lanes::Mul(Lanes::Mul(Lanes::Sub(Lanes::SetF(d), Lanes::Mul(c, Lanes::SetF(dOow))), w), scale);
    };
    const F ux = term(dx[ks], u, dx[kOow], wo), vx = term(dx[kt], v, dx[kOow], ho);
    const F uy = term(dy[ks], u, dy[kOow], wo), vy = term(dy[kt], v, dy[kOow], ho);
    const F rx = Lanes::Add(Lanes::Mul(ux, ux), Lanes::Mul(vx, vx)), ry = Lanes::Add(Lanes::Mul(uy, uy), Lanes::Mul(vy, vy));
    const F rho2 = Lanes::Mul(Lanes::Select(Lanes::Less(ry, rx), rx, ry), Lanes::SetF(2.0f));
    const I e = Lanes::Sub(Lanes::And(Lanes::Srl<23>(Lanes::Bits(rho2)), Lanes::SetI(255)), Lanes::SetI(127 - sv.biasTwice));
    const I n = Lanes::Min(Lanes::Sra<1>(Lanes::Max0(e)), Lanes::SetI(sv.lastLevel));
    // No footprint: the largest level; an infinite or undefined one: the
    // smallest.
    const I inRange = Lanes::And(Lanes::Less(Lanes::SetF(0.0f), rho2), Lanes::Less(rho2, Lanes::SetF(1e30f)));
    const I none = Lanes::LessEqual(rho2, Lanes::SetF(0.0f));
    return Lanes::Select(inRange, n, Lanes::Select(none, Lanes::SetI(0), Lanes::SetI(sv.lastLevel)));
}

// Texel addresses of a group: the nearest texel, or the four around the
// sample with their weights (7-bit fractions keep each product in 16 bits;
// the four weights sum to 16384). The right-hand texels t10 and t11 lie
// next to t00 and t01 (see Texture).
struct TexAddr {
    I i00, i01;      // the texel at or left of the sample, and the one below
    I top, bottom;   // weights of t00 | t10 << 16 and t01 | t11 << 16
};

// A texel coordinate wrapped (repeat: keep the low bits) or clamped to the
// level: min(max(x & keep, 0), mask), keep being the mask itself or all
// ones. Repeating needs the mask alone, the clamps doing nothing then.
inline I Wrap(I x, bool clamp, int mask)
{
    return clamp ? Lanes::Min(Lanes::Max0(x), Lanes::SetI(mask)) : Lanes::And(x, Lanes::SetI(mask));
}

template <bool kBilinear>
inline void Address(const SamplerView& sv, const LevelView& l, F s, F t, F w, TexAddr& q)
{
    const float half = kBilinear ? 128.0f : 0.0f;
    const I ui = Lanes::Trunc(Lanes::Clamp(Lanes::Sub(Lanes::Mul(Lanes::Mul(s, w), Lanes::SetF(l.scaleS)), Lanes::SetF(half)),
                                           -kCoordLimit, kCoordLimit));
    const I vi = Lanes::Trunc(Lanes::Clamp(Lanes::Sub(Lanes::Mul(Lanes::Mul(t, w), Lanes::SetF(l.scaleT)), Lanes::SetF(half)),
                                           -kCoordLimit, kCoordLimit));
    const I x0 = Lanes::Sra<8>(ui), y0 = Lanes::Sra<8>(vi);
    const bool cs = sv.clampS, ct = sv.clampT;
    // A row's first texel: rows hold one texel more than the level is wide.
    const auto rowStart = [&](I y) { return Lanes::Add(Lanes::Sll(y, l.widthLog2), y); };
    if (!kBilinear) {
        q.i00 = Lanes::Add(rowStart(Wrap(y0, ct, l.maskT)), Wrap(x0, cs, l.maskS));
        return;
    }
    const I xa = Wrap(x0, cs, l.maskS);
    const I ya = rowStart(Wrap(y0, ct, l.maskT));
    const I yb = rowStart(Wrap(Lanes::Add(y0, Lanes::SetI(1)), ct, l.maskT));
    q.i00 = Lanes::Add(ya, xa);
    q.i01 = Lanes::Add(yb, xa);
    I fx = Lanes::Srl<1>(Lanes::And(ui, Lanes::SetI(255)));
    const I fy = Lanes::Srl<1>(Lanes::And(vi, Lanes::SetI(255)));
    // Clamped outside [0, mask), both texels of a row are the same one:
    // all its weight on the first gives the same sum and leaves the second,
    // which is not that texel, out.
    if (cs)
        fx = Lanes::And(fx, Lanes::And(Lanes::CmpGt(x0, Lanes::SetI(-1)), Lanes::CmpGt(Lanes::SetI(l.maskS), x0)));
    const I gx = Lanes::Sub(Lanes::SetI(128), fx), gy = Lanes::Sub(Lanes::SetI(128), fy);
    q.top = Lanes::Or(Lanes::MulSmall(gx, gy), Lanes::Sll<16>(Lanes::MulSmall(fx, gy)));
    q.bottom = Lanes::Or(Lanes::MulSmall(gx, fy), Lanes::Sll<16>(Lanes::MulSmall(fx, fy)));
}

// The four texels of a bilinear sample: by pairs where the lane set loads
// a texel with its right-hand neighbour at once, else one by one, the
// right-hand ones lying next to t00 and t01 (see Texture).
template <class L>
__attribute__((always_inline)) inline typename L::P FetchBilinear(const uint32_t* texels, const TexAddr& q)
{
    if constexpr (L::kPairLoads) {
        return L::FetchBilinear(texels, q.i00, q.i01, q.top, q.bottom);
    } else {
        const I one = L::SetI(1);
        return L::Bilerp(L::Gather(texels, q.i00), L::Gather(texels, L::Add(q.i00, one)), L::Gather(texels, q.i01),
                         L::Gather(texels, L::Add(q.i01, one)), q.top, q.bottom);
    }
}

// Pixels from kRun on taken from high: a group of two mip runs whose
// levels differ is fetched once per level.
template <class L>
__attribute__((always_inline)) inline typename L::P JoinRuns(typename L::P low, typename L::P high)
{
    if constexpr (L::W > kRun)
        return L::Halves(low, high);
    else
        return high;
}

template <bool kBilinear>
__attribute__((always_inline)) inline P Fetch(const uint32_t* texels, const TexAddr& q)
{
    if (!kBilinear)
        return Lanes::Unpack(Lanes::Gather(texels, q.i00));
    return FetchBilinear<Lanes>(texels, q);
}

__attribute__((always_inline)) inline P BlendFactor(Blend b, P s, P d)
{
    switch (b) {
    case Blend::Zero: return Lanes::Splat(0);
    case Blend::One: return Lanes::Splat(256);
    case Blend::SrcColour: return Lanes::ToFactor(s);
    case Blend::OneMinusSrcColour: return Lanes::Sub(Lanes::Splat(256), Lanes::ToFactor(s));
    case Blend::SrcAlpha: return Lanes::ToFactor(Lanes::AlphaOf(s));
    case Blend::OneMinusSrcAlpha: return Lanes::Sub(Lanes::Splat(256), Lanes::ToFactor(Lanes::AlphaOf(s)));
    case Blend::DstColour: return Lanes::ToFactor(d);
    case Blend::OneMinusDstColour: return Lanes::Sub(Lanes::Splat(256), Lanes::ToFactor(d));
    case Blend::DstAlpha: return Lanes::ToFactor(Lanes::AlphaOf(d));
    case Blend::OneMinusDstAlpha: return Lanes::Sub(Lanes::Splat(256), Lanes::ToFactor(Lanes::AlphaOf(d)));
    }
    return Lanes::Splat(0);
}

// x scaled by a blend factor. A factor of one or zero needs no multiply:
// x x 256 / 256 is x itself, every channel being at most 255.
__attribute__((always_inline)) inline P Blended(Blend b, P x, P s, P d)
{
    if (b == Blend::One)
        return x;
    if (b == Blend::Zero)
        return Lanes::Splat(0);
    return Lanes::Scale256(x, BlendFactor(b, s, d));
}

// 1/oow as stored in a W buffer (see EncodeW); w is positive and finite.
inline I EncodeW(F w)
{
    return Lanes::Min(Lanes::Max0(Lanes::Sub(Lanes::Srl<11>(Lanes::Bits(w)), Lanes::SetI(127 << 12))), Lanes::SetI(0xffff));
}

// How much of the fog colour a group takes at its stored W (see EncodeW):
// the fog table between its two entries around that W, as the grey weight
// Lerp256 wants.
inline auto TableFogWeight(const SpanContext& cx, I wv)
{
    const I idx = Lanes::Srl<10>(wv);
    const I f0 = Lanes::Gather(cx.fogTable, idx);
    const I f1 = Lanes::Gather(cx.fogTable, Lanes::Min(Lanes::Add(idx, Lanes::SetI(1)), Lanes::SetI(63)));
    const I frac = Lanes::And(Lanes::Srl<2>(wv), Lanes::SetI(255));
    I f = Lanes::Add(f0, Lanes::Sra<8>(Lanes::MulSigned16(Lanes::Sub(f1, f0), frac)));
    f = Lanes::Add(f, Lanes::Sra<7>(f));
    return Lanes::Grey(f);
}

// A group that passed the depth test, queued for drawing. Groups are first
// tested and queued, row after row, then drawn in one go: the test's result
// decides only whether a group is queued, so drawing never waits on a guess
// about it, and the draws of different groups overlap.
struct Queued {
    F col;        // the lanes' columns (see Planes)
    F w;          // 1/oow
    I code;       // depth value to store
    I wv;         // stored W, for fog
    TexAddr q0;   // the first texture's addresses
    int row;      // in the batch's rows
    int x;        // the group's first pixel
    unsigned live;
    int level;       // the first texture's mip level
    int levelHigh;   // that of the group's second mip run (see kRunsPerGroup)
};

// Which footprint bit (see Texture) marks texels whose result leaves the
// target's colour as it is, for a state that reads one texture; 0 when
// none does (see SpanContext::unchangedTexels).
inline uint8_t UnchangedTexels(const SpanContext& cx) { return cx.unchangedTexels; }

// Whether every live lane of a group samples only texels with the bit.
// Most groups of a sprite's body fail at their first live lane: the answer
// is known there, without reading the others' marks.
template <class L>
inline bool FootprintsHold(const uint8_t* marks, uint8_t bit, typename L::I first, unsigned live)
{
    if constexpr (L::kMarkGather) {
        // The first lane's index straight from the register, the rest's
        // marks at once.
        if (!(marks[L::Lane(first, __builtin_ctz(live))] & bit))
            return false;
        return L::AllMarked(marks, bit, first, live);
    }
    alignas(64) int at[L::W];
    L::Store(at, first);
    for (; live; live &= live - 1)
        if (!(marks[at[__builtin_ctz(live)]] & bit))
            return false;
    return true;
}

// Whether the iterated alpha stays below 1 (0 once truncated) over every
// row of the batch, so that under blending that keeps the target where
// alpha is 0 no pixel's colour changes. The bound allows far more than the
// span routines' float rounding.
inline bool AlphaGone(const SpanContext& cx, const Planes& pl, const SpanRow* rows, int count)
{
    if (cx.unchanged != Unchanged::ClearAlpha || !cx.iterated || cx.keep[kA] == 0 || cx.cFill[kA] != 0)
        return false;
    const double at = pl.at[kA], dx = pl.dx[kA], dy = pl.dy[kA];
    for (int r = 0; r < count; ++r) {
        const double fy = double(rows[r].y) + 0.5 - pl.oy;
        const int ends[2] = {rows[r].x0, rows[r].x1 - 1};
        for (const int x : ends) {
            const double fx = double(x) + 0.5 - pl.ox;
            const double v = at + dy * fy + dx * fx;
            const double slack = (__builtin_fabs(at) + __builtin_fabs(dy * fy) + __builtin_fabs(dx * fx)) * 1e-4 + 1e-3;
            if (!(v + slack < 1.0))
                return false;
        }
    }
    return true;
}

// The mip level of every run of a batch of a primitive whose 1/w is the
// same at every pixel (see SpanT), or -1 when a texture coordinate the
// batch can meet might overflow, which would make its footprint undefined.
inline int FlatLevel(const SamplerView& sv, const Planes& pl, const SpanInput& in)
{
    const double fy0 = double(in.rows[0].y) + 0.5 - pl.oy, fy1 = double(in.rows[in.rowCount - 1].y) + 0.5 - pl.oy;
    const double fy = __builtin_fmax(__builtin_fabs(fy0), __builtin_fabs(fy1));
    // Groups reach up to W pixels past the columns drawn.
    const double col = __builtin_fmax(__builtin_fabs(double(in.xMin) - pl.ox), __builtin_fabs(double(in.xMax) - pl.ox)) + W + 2;
    const float oow = pl.at[kOow] > 1e-30f ? pl.at[kOow] : 1e-30f;
    const double w = 1.0 / double(oow);
    for (const int a : {kS0, kT0}) {
        const double most = __builtin_fabs(pl.at[a]) + __builtin_fabs(pl.dy[a]) * fy + __builtin_fabs(pl.dx[a]) * col;
        if (!(most * w < 1e37))
            return -1;
    }
    const F wv = Lanes::Div(Lanes::SetF(1.0f), Lanes::AtLeast(Lanes::SetF(pl.at[kOow]), 1e-30f));
    const F zero = Lanes::SetF(0.0f);
    alignas(64) int n[W];
    Lanes::Store(n, LevelsFor(sv, wv, zero, zero, pl.dx, pl.dy, kS0, kT0));
    return n[0];
}

constexpr int kQueue = 32;
constexpr int kRowChunk = 32;

// Up to W values of a row from x on, those outside [lo, hi) read as 0: the
// pixels there belong to someone else (another tile, the clip rectangle's
// outside, beyond the target).
template <class T>
inline I LoadPart(const T* row, int x, int lo, int hi)
{
    alignas(64) int v[W] = {};
    for (int i = x < lo ? lo - x : 0, end = hi - x < W ? hi - x : W; i < end; ++i)
        v[i] = int(row[x + i]);
    return Lanes::Load(v);
}

template <class T>
inline void StorePart(T* row, int x, I value, unsigned live)
{
    alignas(64) int v[W];
    Lanes::Store(v, value);
    for (; live; live &= live - 1) {
        const int i = __builtin_ctz(live);
        row[x + i] = T(v[i]);
    }
}

// A batch's rows as the queued groups find them: each row's attribute
// values at column 0 (see Planes), the column of its first covered pixel,
// and the rows themselves, which a group's row number counts into.
struct BatchRows {
    const float (*base)[kPlanes];
    const float* col;
    const SpanRow* rows;
};

// Every plane's value on row y, the first count of them (a whole number of
// lane sets).
inline void RowValues(const Planes& pl, int y, int count, float* out)
{
    const F fyv = Lanes::SetF((float(y) + 0.5f) - pl.oy);
    for (int a = 0; a < count; a += W)
        Lanes::Store(out + a, Lanes::Add(Lanes::Load(pl.at + a), Lanes::Mul(Lanes::Load(pl.dy + a), fyv)));
}

// The stored depth of the next row is asked for while this one is tested:
// a tile's buffers outgrow the first-level cache, and the test would wait
// on every line of them.
inline void AskForDepth(const Target& tg, const SpanRow& next)
{
    const uint16_t* znext = tg.depth + static_cast<ptrdiff_t>(next.y) * tg.depthPitch;
    for (int x = next.x0; x < next.x1; x += 32)
        __builtin_prefetch(znext + x);
    __builtin_prefetch(znext + next.x1 - 1);
}

// 1/oow at a group's columns, never below the least value.
inline F GroupW(const float* rb, const float* dx, F col)
{
    const F o = Lanes::Add(Lanes::SetF(rb[kOow]), Lanes::Mul(Lanes::SetF(dx[kOow]), col));
    return Lanes::Div(Lanes::SetF(1.0f), Lanes::AtLeast(o, 1e-30f));
}

// A group's first-texture addresses at one of its levels.
template <bool kBilinear>
__attribute__((always_inline)) inline void GroupAddress(const SamplerView& sv, const LevelView& l, const float* rb,
                                                        const float* dx, F col, F w, TexAddr& q)
{
    const F s = Lanes::Add(Lanes::SetF(rb[kS0]), Lanes::Mul(Lanes::SetF(dx[kS0]), col));
    const F t = Lanes::Add(Lanes::SetF(rb[kT0]), Lanes::Mul(Lanes::SetF(dx[kT0]), col));
    Address<kBilinear>(sv, l, s, t, w, q);
}

// Readies the queued groups for drawing, all of them before any is drawn,
// so that neither waits on the other's latency: 1/w for groups whose
// division waited for the depth test (divide), the target's colour lines
// for groups that will read them (readTarget), and for a textured state
// (texture) the mip level of every run and the first texture's addresses
// at it. A run's level is chosen at its first pixel, worked out for W runs
// at a time, or is flatLevel for all when that is not negative.
template <bool kBilinear>
__attribute__((always_inline)) inline void ReadyGroups(Queued* queue, int count, const BatchRows& br, const Planes& pl,
                                                       const SamplerView& s0, const Target& tg, bool divide,
                                                       bool readTarget, bool texture, int flatLevel)
{
    const float* dx = pl.dx;
    if (divide)
        for (int k = 0; k < count; ++k) {
            Queued& g = queue[k];
            g.w = GroupW(br.base[g.row], dx, g.col);
        }
    if (readTarget) {
        // The lines are asked for now, while the addresses and texels are
        // worked out, rather than at each group's blend, where the group's
        // work would wait on them.
        for (int k = 0; k < count; ++k) {
            const Queued& g = queue[k];
            const uint32_t* crow = tg.colour + static_cast<ptrdiff_t>(br.rows[g.row].y) * tg.colourPitch;
            __builtin_prefetch(crow + g.x + __builtin_ctz(g.live));
            __builtin_prefetch(crow + g.x + 31 - __builtin_clz(g.live));
        }
    }
    if (!texture)
        return;
    const bool mip = s0.mipmap;
    if (mip && flatLevel >= 0) {
        for (int k = 0; k < count; ++k)
            queue[k].level = queue[k].levelHigh = flatLevel;
    } else if (mip) {
        constexpr int kMost = kQueue * kRunsPerGroup + W;
        alignas(64) float cols[kMost], ws[kMost], ss[kMost], ts[kMost];
        alignas(64) int levels[kMost];
        for (int k = 0; k < count; ++k) {
            const Queued& g = queue[k];
            const float* rb = br.base[g.row];
            for (int h = 0; h < kRunsPerGroup; ++h) {
                const int e = k * kRunsPerGroup + h;
                if constexpr (W == kRun) {
                    // A group is a run: its first lane holds the run's
                    // column and w.
                    cols[e] = Lanes::First(g.col);
                    ws[e] = Lanes::First(g.w);
                } else if constexpr (W > kRun) {
                    // Each run starts at a lane: its column and w.
                    alignas(64) float c[W], w[W];
                    Lanes::Store(c, g.col);
                    Lanes::Store(w, g.w);
                    cols[e] = c[h * kRun];
                    ws[e] = w[h * kRun];
                } else {
                    cols[e] = br.col[g.row] + float((g.x - br.rows[g.row].xLod) & -kRun);
                    ws[e] = rb[kOow];   // 1/w at the row's start, for now
                }
                ss[e] = rb[kS0];
                ts[e] = rb[kT0];
            }
        }
        const int entries = count * kRunsPerGroup;
        for (int k = entries; k < ((entries + W - 1) & -W); ++k)
            cols[k] = ws[k] = ss[k] = ts[k] = 0.0f;
        for (int k = 0; k < entries; k += W) {
            const F c = Lanes::Load(cols + k);
            F w = Lanes::Load(ws + k);
            if constexpr (W < kRun)
                w = Lanes::Div(Lanes::SetF(1.0f), Lanes::AtLeast(Lanes::Add(w, Lanes::Mul(Lanes::SetF(dx[kOow]), c)), 1e-30f));
            const F s = Lanes::Add(Lanes::Load(ss + k), Lanes::Mul(Lanes::SetF(dx[kS0]), c));
            const F t = Lanes::Add(Lanes::Load(ts + k), Lanes::Mul(Lanes::SetF(dx[kT0]), c));
            Lanes::Store(levels + k, LevelsFor(s0, w, s, t, dx, pl.dy, kS0, kT0));
        }
        for (int k = 0; k < count; ++k) {
            Queued& g = queue[k];
            g.level = levels[k * kRunsPerGroup];
            g.levelHigh = levels[k * kRunsPerGroup + kRunsPerGroup - 1];
            // A run with no live pixel takes the other's level: no second
            // fetch for nothing.
            if (!(g.live & kLowRun))
                g.level = g.levelHigh;
            else if (!(g.live & ~kLowRun))
                g.levelHigh = g.level;
        }
    }
    for (int k = 0; k < count; ++k) {
        Queued& g = queue[k];
        if (!mip)
            g.level = g.levelHigh = 0;
        GroupAddress<kBilinear>(s0, s0.level[g.level], br.base[g.row], dx, g.col, g.w, g.q0);
    }
}

// Whether every live lane of a group reads only texels with the bit, each
// run at its own level; high: the second run's addresses where its level
// is not the first's, else null.
inline bool GroupHolds(const SamplerView& s0, const Queued& g, const TexAddr* high, uint8_t bit)
{
    if (high)
        return FootprintsHold<Lanes>(s0.level[g.level].footprint, bit, g.q0.i00, g.live & kLowRun) &&
               FootprintsHold<Lanes>(s0.level[g.levelHigh].footprint, bit, high->i00, g.live & ~kLowRun);
    return FootprintsHold<Lanes>(s0.level[g.level].footprint, bit, g.q0.i00, g.live);
}

// The iterated colour at a group's columns, from its row's values; the
// channels no output takes (not in use) are left 0.
__attribute__((always_inline)) inline P IteratedColour(const float* rb, const float* dx, F col, unsigned use)
{
    const auto channel = [&](int a) {
        if (!(use & (1u << a)))
            return Lanes::SetI(0);
        return Lanes::Trunc(Lanes::Clamp(Lanes::Add(Lanes::SetF(rb[a]), Lanes::Mul(Lanes::SetF(dx[a]), col)), 0.0f, 255.0f));
    };
    return Lanes::FromChannels(channel(kB), channel(kG), channel(kR), channel(kA));
}

// The colour of a primitive whose colour planes are flat (see SpanT).
inline P FlatColour(const Planes& pl, unsigned use)
{
    const auto channel = [&](int a) {
        if (!(use & (1u << a)))
            return Lanes::SetI(0);
        return Lanes::Trunc(Lanes::Clamp(Lanes::SetF(pl.at[a]), 0.0f, 255.0f));
    };
    return Lanes::FromChannels(channel(kB), channel(kG), channel(kR), channel(kA));
}

// Instances per filter and depth test, the choices that shape the inner
// loop most; the others (second texture, fog, blending) are branches the
// same way for a whole batch.
//
// A row is drawn in groups of W pixels counted from its first covered
// pixel (SpanRow::xLod): where the groups fall depends on the primitive
// alone, never on where the row was cut, and a group lies within one mip
// run (W of 4 or 8) or is two of them (W of 16).
template <int kTex, bool kDepth>
void SpanT(const SpanInput& in)
{
    const SpanContext& cx = *in.context;
    const Target& tg = *in.target;
    const Planes& pl = *in.planes;
    const float* dx = pl.dx;
    const int xMin = in.xMin, xMax = in.xMax;
    const bool wDepth = cx.wDepth;
    const bool two = kTex && cx.two;
    const bool fog = cx.fog, blend = cx.blend;
    const bool needW = kTex || fog || (kDepth && wDepth);
    const bool needCode = fog || (kDepth && wDepth);
    const bool iterated = cx.iterated;
    const unsigned use = cx.colourUse;
    static_assert(kB == 0 && kG == 1 && kR == 2 && kA == 3, "colour attributes are the channels in order");
    const bool writeColour = cx.writeColour, writeDepth = kDepth && cx.writeDepth;
    const float cx0 = 0.5f - pl.ox;
    // A primitive facing the eye (a sprite) has the same 1/w along its
    // rows: bOow + 0 x col is bOow itself for any finite column (a -0 or a
    // NaN sum ends as the same least value), so the row's one quotient is
    // every group's.
    const bool flatOow = dx[kOow] == 0.0f && __builtin_isfinite(cx0);
    // Where only the texture needs w, each group's division waits for the
    // depth test: groups that fail it, or whose colour is not drawn, never
    // divide.
    const bool wLate = kTex && !needCode && !flatOow;
    // Facing the eye throughout (1/w the same down the columns too), a
    // primitive's texel footprint is the same at every pixel: the
    // footprint's terms d - c x 0 are d for any finite coordinate c, so
    // every run's mip level is the one worked out once here, when no
    // coordinate the batch can meet overflows.
    int flatLevel = -1;
    if (kTex && cx.s0.mipmap && flatOow && pl.dy[kOow] == 0.0f)
        flatLevel = FlatLevel(cx.s0, pl, in);
    static_assert((kS1 % W == 0 || W == kPlanes) && kT1 < kPlanes, "the second texture's planes start a lane set");
    const int planesUsed = two ? kPlanes : kS1;
    // Groups whose colour would come out unchanged: by the texels they read,
    // or, for the whole batch, by an alpha that is 0 throughout. Their
    // colour is neither worked out nor touched; depth is still tested (the
    // counts) and written.
    const uint8_t unchangedTexels = kTex && writeColour ? UnchangedTexels(cx) : 0;
    const bool alphaGone = writeColour && AlphaGone(cx, pl, in.rows, in.rowCount);
    const bool noColour = !writeColour || alphaGone;
    // Clear all over and writing no depth, the batch changes nothing: its
    // pixels are neither worked nor counted (a faded shock wave's).
    if (alphaGone && !writeDepth)
        return;
    // An iterated colour the same at every corner (a line's, a point's, a
    // primitive lit evenly) is the same at every pixel: its planes' steps
    // are zero, and row + 0 x col is the row's value itself for any finite
    // column, as at + 0 x fy is at for the row. Worked out once.
    bool flatColour = iterated && __builtin_isfinite(cx0);
    for (int a = kB; a <= kA; ++a)
        flatColour = flatColour && dx[a] == 0.0f && pl.dy[a] == 0.0f;
    // Every channel the colour times the texture (lit, textured surfaces
    // and their light-map layers): the fills and the keep mask change
    // nothing.
    bool modulateAll = true;
    for (int ch = 0; ch < 4; ++ch)
        modulateAll = modulateAll && cx.cFill[ch] == 0 && cx.tFill[ch] == 0 && cx.keep[ch] == 0xffff;

    alignas(64) Queued queue[kQueue];
    alignas(64) float rowBase[kRowChunk][kPlanes];
    float rowCol[kRowChunk];   // the column of the row's first covered pixel

    // The column of a group's lanes (see Planes).
    const auto columns = [&](int r, int x) { return Lanes::Add(Lanes::SetF(rowCol[r]), Lanes::Ramp(x)); };

    // Draws the queued groups: first every group's texel addresses, then
    // every group's pixels, so that neither waits on the other's latency.
    // Kept out of line: the test loop then has the registers to itself.
    const auto draw = [&](int first, int count) __attribute__((noinline)) {
        const SamplerView& s0 = cx.s0;
        const SamplerView& s1 = cx.s1;
        const bool mip1 = two && s1.mipmap;
        const bool bilinear1 = two && s1.bilinear;
        const BatchRows br{rowBase, rowCol, in.rows + first};
        ReadyGroups<kTex == 2>(queue, count, br, pl, s0, tg, wLate && !noColour, blend && !noColour, kTex && !noColour,
                               flatLevel);
        const P cFill = Lanes::Make(cx.cFill), tFill = Lanes::Make(cx.tFill), keep = Lanes::Make(cx.keep);
        const P colourFlat = flatColour ? FlatColour(pl, use) : Lanes::Splat(0);
        int level1 = 0, level1High = 0, levelRow = -1, levelRun = INT32_MIN;
        for (int k = 0; k < count; ++k) {
            const Queued& g = queue[k];
            const SpanRow& row = in.rows[first + g.row];
            const float* rb = rowBase[g.row];
            const int x = g.x;
            const F col = g.col;
            const bool whole = x >= xMin && x + W <= xMax;
            const I keepLanes = Lanes::FromBits(g.live);
            // A group of two runs at different levels: the second run's
            // addresses at its own level.
            const bool split = kTex && !noColour && kRunsPerGroup > 1 && g.levelHigh != g.level;
            TexAddr qHigh;
            if (split)
                GroupAddress<kTex == 2>(s0, s0.level[g.levelHigh], rb, dx, col, g.w, qHigh);
            bool skip = noColour;
            if (!skip && unchangedTexels)
                skip = GroupHolds(s0, g, split ? &qHigh : nullptr, unchangedTexels);
            if (!skip) {
                P t = Lanes::Splat(255);
                if (kTex) {
                    t = Fetch<kTex == 2>(s0.level[g.level].texels, g.q0);
                    if (split)
                        t = JoinRuns<Lanes>(t, Fetch<kTex == 2>(s0.level[g.levelHigh].texels, qHigh));
                    if (two) {
                        const int run = (x - row.xLod) & -kRun;
                        if (mip1 && (run != levelRun || g.row != levelRow)) {
                            levelRun = run;
                            levelRow = g.row;
                            alignas(64) float cols[W];
                            alignas(64) int n[W];
                            // Each lane the column of the run it lies in.
                            for (int i = 0; i < W; ++i)
                                cols[i] = rowCol[g.row] + float(run + (i & -kRun));
                            const F c = Lanes::Load(cols);
                            const F o = Lanes::Add(Lanes::SetF(rb[kOow]), Lanes::Mul(Lanes::SetF(dx[kOow]), c));
                            const F w = Lanes::Div(Lanes::SetF(1.0f), Lanes::AtLeast(o, 1e-30f));
                            const F s = Lanes::Add(Lanes::SetF(rb[kS1]), Lanes::Mul(Lanes::SetF(dx[kS1]), c));
                            const F tt = Lanes::Add(Lanes::SetF(rb[kT1]), Lanes::Mul(Lanes::SetF(dx[kT1]), c));
                            Lanes::Store(n, LevelsFor(s1, w, s, tt, dx, pl.dy, kS1, kT1));
                            level1 = n[0];
                            level1High = n[W - 1];
                            if (!(g.live & kLowRun))
                                level1 = level1High;
                            else if (!(g.live & ~kLowRun))
                                level1High = level1;
                        }
                        const F s1c = Lanes::Add(Lanes::SetF(rb[kS1]), Lanes::Mul(Lanes::SetF(dx[kS1]), col));
                        const F t1c = Lanes::Add(Lanes::SetF(rb[kT1]), Lanes::Mul(Lanes::SetF(dx[kT1]), col));
                        const auto second = [&](int level) {
                            const LevelView& l1 = s1.level[level];
                            TexAddr q1;
                            if (bilinear1) {
                                Address<true>(s1, l1, s1c, t1c, g.w, q1);
                                return Fetch<true>(l1.texels, q1);
                            }
                            Address<false>(s1, l1, s1c, t1c, g.w, q1);
                            return Fetch<false>(l1.texels, q1);
                        };
                        P t1 = second(mip1 ? level1 : 0);
                        if (mip1 && kRunsPerGroup > 1 && level1High != level1)
                            t1 = JoinRuns<Lanes>(t1, second(level1High));
                        t = Lanes::WithAlpha(Lanes::Sub(Lanes::Add(t, t1), Lanes::Mul255(t, t1)), t);
                    }
                }
                P c;
                if (flatColour) {
                    c = colourFlat;
                } else if (iterated) {
                    c = IteratedColour(rb, dx, col, use);
                } else {
                    c = Lanes::Unpack(Lanes::SetI(int(cx.constant)));
                }
                // The combine stage: (c | cFill) x (t | tFill) / 255, channels
                // kept or zeroed; plain c x t / 255 for the commonest state.
                P o = modulateAll ? Lanes::MulFast(c, t)
                                  : Lanes::And(Lanes::MulFast(Lanes::Or(c, cFill), Lanes::Or(t, tFill)), keep);
                if (fog)
                    o = Lanes::Lerp256(o, Lanes::Unpack(Lanes::SetI(int(cx.fogColour))), TableFogWeight(cx, g.wv));
                // A group whose blend gives every pixel back its own colour
                // is blended and stored all the same: the result is the
                // target's bytes again, and a test of it would be a branch
                // on the whole group's work that no history predicts.
                if (writeColour) {
                    uint32_t* crow = tg.colour + static_cast<ptrdiff_t>(row.y) * tg.colourPitch;
                    if (blend) {
                        const P d = Lanes::Unpack(whole ? Lanes::LoadColour(crow + x) : LoadPart(crow, x, xMin, xMax));
                        o = Lanes::Add(Blended(cx.srcBlend, o, o, d), Blended(cx.dstBlend, d, o, d));
                    }
                    if (whole)
                        Lanes::StoreColour(crow + x, Lanes::Pack(o), keepLanes);
                    else
                        StorePart(crow, x, Lanes::Pack(o), g.live);
                }
            }
            if (writeDepth) {
                uint16_t* zrow = tg.depth + static_cast<ptrdiff_t>(row.y) * tg.depthPitch;
                if (whole)
                    Lanes::StoreDepth(zrow + x, g.code, keepLanes);
                else
                    StorePart(zrow, x, g.code, g.live);
            }
        }
    };

    // The usual functions with a test of their own (reversed depth ranges
    // take the greater ones), the rest by the outcomes that pass.
    enum { kAnyTest, kLessTest, kLessEqualTest, kGreaterTest, kGreaterEqualTest };
    int test = kAnyTest;
    if (kDepth) {
        switch (cx.compare) {
        case Compare::Less: test = kLessTest; break;
        case Compare::LessEqual: test = kLessEqualTest; break;
        case Compare::Greater: test = kGreaterTest; break;
        case Compare::GreaterEqual: test = kGreaterEqualTest; break;
        default: break;
        }
    }
    const I passLess = Lanes::SetI(cx.passLess ? -1 : 0);
    const I passEqual = Lanes::SetI(cx.passEqual ? -1 : 0);
    const I passGreater = Lanes::SetI(cx.passGreater ? -1 : 0);
    const F dOow = Lanes::SetF(dx[kOow]), dZ = Lanes::SetF(dx[kZ]);
    const I lane = Lanes::Trunc(Lanes::Ramp(0));   // 0, 1, 2, ...
    uint64_t covered = 0, passed = 0;
    for (int first = 0; first < in.rowCount; first += kRowChunk) {
        const int rows = in.rowCount - first < kRowChunk ? in.rowCount - first : kRowChunk;
        int queued = 0;
        for (int r = 0; r < rows; ++r) {
            const SpanRow& row = in.rows[first + r];
            float* rb = rowBase[r];
            // The second texture's planes only when there is one.
            RowValues(pl, row.y, planesUsed, rb);
            rowCol[r] = float(row.xLod) + cx0;
            const uint16_t* zrow = kDepth ? tg.depth + static_cast<ptrdiff_t>(row.y) * tg.depthPitch : nullptr;
            if (kDepth && first + r + 1 < in.rowCount)
                AskForDepth(tg, in.rows[first + r + 1]);
            const F bOow = Lanes::SetF(rb[kOow]), bZ = Lanes::SetF(rb[kZ]);
            // 1/oow the same along the row: one division for all of it.
            const F rowW = needW && flatOow ? Lanes::Div(Lanes::SetF(1.0f), Lanes::AtLeast(bOow, 1e-30f)) : Lanes::SetF(0.0f);
            covered += uint64_t(row.x1 - row.x0);
            const I spanFrom = Lanes::SetI(row.x0 - 1), spanTo = Lanes::SetI(row.x1);
            for (int x = row.xLod + ((row.x0 - row.xLod) & -W); x < row.x1; x += W) {
                // The lanes in [x0, x1), as a lane mask that the depth test
                // narrows before it becomes bits.
                const I px = Lanes::Add(Lanes::SetI(x), lane);
                I inside = Lanes::And(Lanes::CmpGt(px, spanFrom), Lanes::CmpGt(spanTo, px));
                const F col = columns(r, x - row.xLod);
                // Worked out in registers and queued last: the next group's
                // work must not wait on whether this one was queued.
                F w = Lanes::SetF(0.0f);
                I wv = Lanes::SetI(0), code = Lanes::SetI(0);
                unsigned passBits = ~0u;   // the usual tests' outcome, as bits
                if (needW && !wLate)
                    w = flatOow ? rowW : Lanes::Div(Lanes::SetF(1.0f), Lanes::AtLeast(Lanes::Add(bOow, Lanes::Mul(dOow, col)), 1e-30f));
                if (needCode)
                    wv = EncodeW(w);
                if (kDepth) {
                    if (wDepth) {
                        code = wv;
                    } else {
                        const F z = Lanes::Add(bZ, Lanes::Mul(dZ, col));
                        code = Lanes::Trunc(Lanes::Clamp(Lanes::Add(Lanes::Mul(z, Lanes::SetF(65535.0f)), Lanes::SetF(0.5f)), 0.0f, 65535.0f));
                    }
                    const I stored = x >= xMin && x + W <= xMax ? Lanes::LoadDepth(zrow + x) : LoadPart(zrow, x, xMin, xMax);
                    // Both values are 16 bits: adding one never wraps.
                    if (test == kLessTest) {
                        passBits = Lanes::GreaterBits(stored, code);
                    } else if (test == kLessEqualTest) {
                        passBits = Lanes::GreaterBits(Lanes::Add(stored, Lanes::SetI(1)), code);
                    } else if (test == kGreaterTest) {
                        passBits = Lanes::GreaterBits(code, stored);
                    } else if (test == kGreaterEqualTest) {
                        passBits = Lanes::GreaterBits(Lanes::Add(code, Lanes::SetI(1)), stored);
                    } else {
                        const I gt = Lanes::CmpGt(code, stored), lt = Lanes::CmpGt(stored, code), eq = Lanes::CmpEq(code, stored);
                        inside = Lanes::And(inside, Lanes::Or(Lanes::Or(Lanes::And(lt, passLess), Lanes::And(eq, passEqual)),
                                                              Lanes::And(gt, passGreater)));
                    }
                }
                const unsigned live = Lanes::Mask(inside) & passBits;
                if (kDepth)
                    passed += uint64_t(PopCount(live));
                Queued& g = queue[queued];
                g.col = col;
                if (kTex)
                    g.w = w;
                if (fog)
                    g.wv = wv;
                if (writeDepth)
                    g.code = code;
                g.row = r;
                g.x = x;
                g.live = live;
                queued += live != 0 && (writeDepth || !noColour);
                if (queued == kQueue) {
                    draw(first, queued);
                    queued = 0;
                }
            }
        }
        if (queued)
            draw(first, queued);
    }
    const uint64_t fails = kDepth ? covered - passed : 0;
    in.stats->pixelsIn += covered;
    in.stats->pixelsDepthFail += fails;
    in.stats->pixelsOut += covered - fails;
}

#include "platform/raster/RasterLit.h"

template <LitPass kPass>
inline SpanFn PickLit(const LitForm& f)
{
    switch (f.depth) {
    case LitDepth::ZGreaterEqual: return &SpanLit<kPass, LitDepth::ZGreaterEqual, false>;
    case LitDepth::WLess: return f.fog ? &SpanLit<kPass, LitDepth::WLess, true> : &SpanLit<kPass, LitDepth::WLess, false>;
    case LitDepth::WLessEqual:
        return f.fog ? &SpanLit<kPass, LitDepth::WLessEqual, true> : &SpanLit<kPass, LitDepth::WLessEqual, false>;
    }
    return nullptr;
}

inline SpanFn PickKernel(const SpanKey& k)
{
    if (k.lit.pass == LitPass::Surface)
        return PickLit<LitPass::Surface>(k.lit);
    if (k.lit.pass == LitPass::Layer)
        return PickLit<LitPass::Layer>(k.lit);
    switch (k.tex) {
    case 1: return k.depth ? &SpanT<1, true> : &SpanT<1, false>;
    case 2: return k.depth ? &SpanT<2, true> : &SpanT<2, false>;
    default: return k.depth ? &SpanT<0, true> : &SpanT<0, false>;
    }
}
