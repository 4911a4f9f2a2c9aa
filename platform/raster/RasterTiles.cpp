#include "platform/raster/RasterTiles.h"

#include "platform/raster/RasterBounds.h"
#include "platform/raster/RasterCore.h"
#include "platform/raster/RasterTriangle.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>

namespace pl::raster {
namespace {

constexpr int kBinPhase = 1, kDrawPhase = 2;
// Recording flushes by itself beyond this many commands, so that a frame
// that never ends cannot grow without bound.
constexpr size_t kMaxCommands = size_t(1) << 18;
// How many commands of a bin ahead of drawing their set-ups are fetched.
constexpr size_t kAhead = 4;
// A triangle's state per command (triangleOk_): nothing to draw, set up
// while binning, or set up by the thread that draws its only tile.
constexpr uint8_t kNoTriangle = 0, kSetUp = 1, kSetUpWhenDrawn = 2;
// OneTile's answers besides a tile.
constexpr int kSeveralTiles = -1, kNoTile = -2;
// What a command costs a tile beyond its pixels, in pixels: the set-up,
// the edge walk and the call, whatever it covers.
constexpr uint64_t kCommandCost = 48;

// The pixels of [x0, x1) x [y0, y1) within tile (tx, ty) of tiles 1 << shift
// pixels wide.
uint64_t AreaInTile(int shift, int tx, int ty, int x0, int y0, int x1, int y1)
{
    const int w = std::min(x1, (tx + 1) << shift) - std::max(x0, tx << shift);
    const int h = std::min(y1, (ty + 1) << shift) - std::max(y0, ty << shift);
    return w > 0 && h > 0 ? uint64_t(w) * uint64_t(h) : 0;
}
// How long a thread that waits for the others to finish binning watches
// for them before it sleeps: binning takes a fraction of a millisecond, and
// waking a sleeping thread can take from tens of microseconds to
// milliseconds (much more where the processor is virtual, its idle cores
// halted). Out of work, a thread sleeps straight away: the next batch comes
// only when the caller has recorded more, and a thread that watched for it
// would only take a core from the caller's own work or anyone else's. The
// caller watches a moment for a batch it waits for whose last tiles are
// being drawn.
constexpr std::chrono::microseconds kSpin(200);

static_assert(RasterTiles::kSmallTileSize % (2 * RasterBounds::kSize) == 0 &&
                  RasterTiles::kTileSize % RasterTiles::kSmallTileSize == 0,
              "tiles hold whole blocks and pixel groups");
static_assert(RasterTiles::kSmallTileSize % 64 == 0,
              "tiles hold whole 64 x 64 groups of the bounds' blocks (see BoundsIndex)");

// A double to int within the reach of any target.
int Clamped(double v) { return int(std::max(-1048576.0, std::min(1048576.0, v))); }

} // namespace

// Aligned so that no two threads' counters share a cache line.
struct alignas(64) RasterTiles::Worker {
    RasterCore core;
};

RasterTiles::RasterTiles(int threads) : threadCount_(threads < 1 ? 1 : threads)
{
    // Threads that wait busily on a machine with fewer cores than threads
    // (the caller's included) would only take the cores from those with work.
    spin_ = threadCount_ < MachineThreads();
    for (auto& b : batches_)
        b = std::make_unique<Batch>();
    for (int i = 0; i < threadCount_; ++i)
        workers_.push_back(std::make_unique<Worker>());
    for (int i = 0; i < threadCount_; ++i)
        threads_.emplace_back(&RasterTiles::ThreadMain, this, i);
}

// Draws what is still recorded before the threads go.
RasterTiles::~RasterTiles()
{
    RasterStats ignored;
    Flush(ignored);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    start_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

void RasterTiles::SetTarget(const Target& target, RasterBounds* bounds)
{
    assert(Idle());
    bounds_ = bounds;
    const auto across = [](int pixels, int shift) { return (pixels + (1 << shift) - 1) >> shift; };
    int shift = kTileShift;
    if (across(target.width, shift) * across(target.height, shift) < kTilesPerThread * threadCount_)
        shift = kSmallTileShift;
    const int tilesX = across(target.width, shift);
    const int tilesY = across(target.height, shift);
    const size_t bins = size_t(threadCount_) * size_t(tilesX) * size_t(tilesY);
    for (auto& b : batches_) {
        b->target = target;
        b->shift = shift;
        b->tilesX = tilesX;
        b->tilesY = tilesY;
        if (b->bins.size() < bins)
            b->bins.resize(bins);
        if (b->costs.size() < bins)
            b->costs.resize(bins, 0);
        b->order.resize(size_t(tilesX) * size_t(tilesY));
    }
}

void RasterTiles::Batch::Put(int worker, int tile, uint32_t command, uint64_t pixels)
{
    BinOf(worker, tile).push_back(command);
    CostOf(worker, tile) += pixels + kCommandCost;
}

// The tiles costliest first (ties by position, so the order is the same
// run after run), their costs emptied for the batch's next use.
void RasterTiles::Order(Batch& b, int workers)
{
    const int tiles = b.tilesX * b.tilesY;
    b.totals.resize(size_t(tiles));
    for (int tile = 0; tile < tiles; ++tile) {
        uint64_t sum = 0;
        for (int w = 0; w < workers; ++w) {
            uint64_t& c = b.CostOf(w, tile);
            sum += c;
            c = 0;
        }
        b.totals[size_t(tile)] = sum;
        b.order[size_t(tile)] = tile;
    }
    const std::vector<uint64_t>& totals = b.totals;
    std::sort(b.order.begin(), b.order.begin() + tiles, [&totals](int p, int q) {
        return totals[size_t(p)] != totals[size_t(q)] ? totals[size_t(p)] > totals[size_t(q)] : p < q;
    });
}

void RasterTiles::SetColour(uint32_t* colour)
{
    if (!Recording().commands.empty())
        Hand();
    Recording().target.colour = colour;
}

SpanContext& RasterTiles::NewState(const int* clip)
{
    Batch& b = Recording();
    // A state nothing was drawn with is simply replaced.
    if (b.stateCount == 0 || b.stateUsed) {
        if (b.stateCount == b.states.size())
            b.states.push_back(std::make_unique<State>());
        ++b.stateCount;
        b.stateUsed = false;
    }
    State& s = *b.states[b.stateCount - 1];
    for (int i = 0; i < 4; ++i)
        s.clip[i] = clip[i];
    return s.context;
}

void RasterTiles::Add(Kind kind, uint32_t index, unsigned groups)
{
    Batch& b = Recording();
    b.commands.push_back({kind, uint32_t(b.stateCount - 1), index, groups});
    b.stateUsed = true;
    // A frame that never ends must not grow without bound.
    if (b.commands.size() >= kMaxCommands)
        Hand();
}

void RasterTiles::AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c, unsigned groups)
{
    Batch& r = Recording();
    const uint32_t index = uint32_t(r.corners.size() / 3);
    r.corners.push_back(a);
    r.corners.push_back(b);
    r.corners.push_back(c);
    Add(kTriangle, index, groups);
}

void RasterTiles::AddLine(const Vertex& a, const Vertex& b)
{
    Batch& r = Recording();
    const uint32_t index = uint32_t(r.vertices.size());
    r.vertices.push_back(a);
    r.vertices.push_back(b);
    Add(kLine, index);
}

void RasterTiles::AddPoint(const Vertex& v)
{
    Batch& r = Recording();
    const uint32_t index = uint32_t(r.vertices.size());
    r.vertices.push_back(v);
    Add(kPoint, index);
}

void RasterTiles::AddClear(bool depth, uint32_t value, int x0, int y0, int x1, int y1)
{
    Batch& r = Recording();
    const uint32_t index = uint32_t(r.clears.size());
    r.clears.push_back({value, {x0, y0, x1, y1}});
    Add(depth ? kClearDepth : kClearColour, index);
}

void RasterTiles::Submit(RasterStats& stats)
{
    Hand();
    stats += collected_;
    collected_ = RasterStats();
}

void RasterTiles::Hand()
{
    Batch& b = Recording();
    if (b.commands.empty() || b.tilesX <= 0 || b.tilesY <= 0) {
        // Nothing is handed over: the batch before is still the last one,
        // and nothing recorded can draw without a pixel to draw into.
        WaitDrawn(submitted_);
        Collect(submitted_);
        if (b.commands.empty())
            return;
    }
    if (b.tilesX > 0 && b.tilesY > 0) {
        // Set-ups go by command, so that drawing can fetch them ahead. A
        // frame that records a few more commands than the last must not
        // grow their room every time (each time a copy and fresh memory
        // written through): the room grows with the commands' own storage,
        // at least doubling. It is left unwritten: only the set-ups of this
        // batch's triangles are written, and read, at all.
        if (b.triangleRoom < b.commands.size()) {
            b.triangleRoom = std::max(b.commands.size(),
                                      std::min(std::max(b.commands.capacity(), 2 * b.triangleRoom), kMaxCommands));
            b.triangles.reset(new RasterTriangle[b.triangleRoom]);
            b.triangleOk.resize(b.triangleRoom);
        }
        b.nextTile.store(0, std::memory_order_relaxed);
        b.binned.store(0, std::memory_order_relaxed);
        b.ordered.store(false, std::memory_order_relaxed);
        b.drawn.store(0, std::memory_order_relaxed);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++submitted_;
        }
        start_.notify_all();
        // Recording goes on in the other batch once the threads are done
        // with it: it was handed over before this one.
        WaitDrawn(submitted_ - 1);
        Collect(submitted_ - 1);
    } else {
        // No pixel to draw into: forgotten at once.
        b.commands.clear();
        b.corners.clear();
        b.vertices.clear();
        b.clears.clear();
        if (b.stateCount > 1)
            std::swap(b.states[0], b.states[b.stateCount - 1]);
        b.stateCount = b.stateCount > 0 ? 1 : 0;
        b.stateUsed = false;
        return;
    }
    Batch& next = Recording();
    next.commands.clear();
    next.corners.clear();
    next.vertices.clear();
    next.clears.clear();
    next.target = b.target;
    next.shift = b.shift;
    next.tilesX = b.tilesX;
    next.tilesY = b.tilesY;
    // The state in force carries over as the first of the next batch.
    if (next.states.empty())
        next.states.push_back(std::make_unique<State>());
    *next.states[0] = *b.states[b.stateCount - 1];
    next.stateCount = 1;
    next.stateUsed = false;
}

void RasterTiles::WaitDrawn(uint64_t generation)
{
    if (drawn_.load(std::memory_order_acquire) >= generation)
        return;
    Spin([&] { return drawn_.load(std::memory_order_acquire) >= generation; });
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return drawn_.load(std::memory_order_relaxed) >= generation; });
}

void RasterTiles::Collect(uint64_t generation)
{
    assert(drawn_.load(std::memory_order_acquire) >= generation);
    // A batch's storage takes every other generation; its counts are taken
    // before it is handed over again.
    RasterStats& counted = batches_[size_t(generation) & 1]->counted;
    collected_ += counted;
    counted = RasterStats();
}

void RasterTiles::Wait() { WaitDrawn(submitted_); }

void RasterTiles::Flush(RasterStats& stats)
{
    Hand();
    WaitDrawn(submitted_);
    Collect(submitted_);
    stats += collected_;
    collected_ = RasterStats();
}

bool RasterTiles::Idle() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return drawn_.load(std::memory_order_relaxed) == submitted_ &&
           batches_[size_t(submitted_ + 1) & 1]->commands.empty();
}

// Watches for ready() for a while (see kSpin), when the threads may.
template <class Ready>
void RasterTiles::Spin(Ready ready) const
{
    if (!spin_)
        return;
    const auto until = std::chrono::steady_clock::now() + kSpin;
    while (!ready()) {
        for (int i = 0; i < 64; ++i) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        if (std::chrono::steady_clock::now() > until)
            return;
    }
}

void RasterTiles::ThreadMain(int index)
{
    RasterCore& core = workers_[size_t(index)]->core;
    uint64_t seen = 0;   // batches taken
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            start_.wait(lock, [&] { return stop_ || submitted_ != seen; });
            if (submitted_ == seen)
                return;
        }
        ++seen;
        Batch& b = *batches_[size_t(seen) & 1];
        Bin(b, index);
        if (b.binned.fetch_add(1, std::memory_order_acq_rel) + 1 == threadCount_) {
            Order(b, threadCount_);
            std::lock_guard<std::mutex> lock(mutex_);
            b.ordered.store(true, std::memory_order_release);
            binned_.notify_all();
        } else {
            Spin([&] { return b.ordered.load(std::memory_order_acquire); });
            std::unique_lock<std::mutex> lock(mutex_);
            binned_.wait(lock, [&] { return b.ordered.load(std::memory_order_acquire); });
        }
        const int tiles = b.tilesX * b.tilesY;
        core.SetTarget(&b.target, bounds_);
        for (int k = b.nextTile.fetch_add(1, std::memory_order_relaxed); k < tiles;
             k = b.nextTile.fetch_add(1, std::memory_order_relaxed))
            DrawTile(b, core, b.order[size_t(k)]);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            b.counted += core.stats;
        }
        core.stats = RasterStats();
        if (b.drawn.fetch_add(1, std::memory_order_acq_rel) + 1 == threadCount_) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                drawn_.store(seen, std::memory_order_release);
            }
            done_.notify_all();
        }
    }
}

// Adds a command to the bins of the tiles that [x0, x1) x [y0, y1) meets
// within the clip rectangle.
void RasterTiles::BinRect(Batch& b, int worker, uint32_t command, const int* clip, double x0, double y0, double x1, double y1)
{
    const int ix0 = std::max(clip[0], Clamped(std::floor(x0))), iy0 = std::max(clip[1], Clamped(std::floor(y0)));
    const int ix1 = std::min(clip[2], Clamped(std::ceil(x1))), iy1 = std::min(clip[3], Clamped(std::ceil(y1)));
    if (ix0 >= ix1 || iy0 >= iy1)
        return;
    const int shift = b.shift;
    const int tx0 = ix0 >> shift, ty0 = iy0 >> shift;
    const int tx1 = (ix1 - 1) >> shift, ty1 = (iy1 - 1) >> shift;
    for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx)
            b.Put(worker, ty * b.tilesX + tx, command, AreaInTile(shift, tx, ty, ix0, iy0, ix1, iy1));
}

// Adds a triangle to the bins of the tiles its box meets within the clip
// rectangle, leaving out tiles that lie wholly outside one of its edges.
void RasterTiles::BinTriangle(Batch& b, int worker, uint32_t command, const int* clip, const RasterTriangle& t)
{
    const int ix0 = std::max(clip[0], t.box[0]), iy0 = std::max(clip[1], t.box[1]);
    const int ix1 = std::min(clip[2], t.box[2]), iy1 = std::min(clip[3], t.box[3]);
    if (ix0 >= ix1 || iy0 >= iy1)
        return;
    const int shift = b.shift, size = 1 << shift;
    const int tx0 = ix0 >> shift, ty0 = iy0 >> shift;
    const int tx1 = (ix1 - 1) >> shift, ty1 = (iy1 - 1) >> shift;
    // A triangle covers about half its box.
    if (tx0 == tx1 && ty0 == ty1) {
        b.Put(worker, ty0 * b.tilesX + tx0, command, uint64_t(ix1 - ix0) * uint64_t(iy1 - iy0) / 2);
        return;
    }
    // The edges with the inside on their positive side, in 28.4 fixed point.
    int64_t ex[3], ey[3], px[3], py[3];
    const bool triangle = t.count == 3;
    if (triangle) {
        const int64_t area = int64_t(t.xy[1][0] - t.xy[0][0]) * (t.xy[2][1] - t.xy[0][1]) -
                             int64_t(t.xy[1][1] - t.xy[0][1]) * (t.xy[2][0] - t.xy[0][0]);
        for (int i = 0; i < 3; ++i) {
            const int a = area > 0 ? i : (i + 1) % 3, b = area > 0 ? (i + 1) % 3 : i;
            px[i] = t.xy[a][0];
            py[i] = t.xy[a][1];
            ex[i] = int64_t(t.xy[b][0]) - px[i];
            ey[i] = int64_t(t.xy[b][1]) - py[i];
        }
    }
    for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx) {
            if (triangle) {
                // The tile's pixel centre where each edge's function is
                // largest: below zero there, the tile is outside.
                const int64_t x0 = 16 * int64_t(tx << shift) + 8, x1 = x0 + 16 * (size - 1);
                const int64_t y0 = 16 * int64_t(ty << shift) + 8, y1 = y0 + 16 * (size - 1);
                bool outside = false;
                for (int i = 0; i < 3 && !outside; ++i) {
                    const int64_t x = ey[i] < 0 ? x1 : x0, y = ex[i] > 0 ? y1 : y0;
                    outside = ex[i] * (y - py[i]) - ey[i] * (x - px[i]) < 0;
                }
                if (outside)
                    continue;
            }
            b.Put(worker, ty * b.tilesX + tx, command, AreaInTile(shift, tx, ty, ix0, iy0, ix1, iy1) / 2);
        }
}

// The tile a triangle can only touch, from its corners alone: the box of
// pixels whose centres it may cover, widened by a pixel for the rounding to
// 28.4, cut to the clip rectangle. kNoTile when that leaves nothing,
// kSeveralTiles when it meets more than one tile or the corners are not
// plain numbers near the target.
int RasterTiles::OneTile(const Batch& b, const Vertex* v, const int* clip, uint64_t& pixels)
{
    float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
    for (int k = 1; k < 3; ++k) {
        x0 = std::min(x0, v[k].x);
        x1 = std::max(x1, v[k].x);
        y0 = std::min(y0, v[k].y);
        y1 = std::max(y1, v[k].y);
    }
    // Written so that a NaN fails it.
    const float kNear = 65536.0f;
    if (!(x0 > -kNear && x1 < kNear && y0 > -kNear && y1 < kNear))
        return kSeveralTiles;
    const int ix0 = std::max(clip[0], int(std::floor(x0)) - 1), iy0 = std::max(clip[1], int(std::floor(y0)) - 1);
    const int ix1 = std::min(clip[2], int(std::floor(x1)) + 2), iy1 = std::min(clip[3], int(std::floor(y1)) + 2);
    if (ix0 >= ix1 || iy0 >= iy1)
        return kNoTile;
    const int tx = ix0 >> b.shift, ty = iy0 >> b.shift;
    if (tx != (ix1 - 1) >> b.shift || ty != (iy1 - 1) >> b.shift)
        return kSeveralTiles;
    pixels = uint64_t(ix1 - ix0) * uint64_t(iy1 - iy0) / 2;
    return ty * b.tilesX + tx;
}

// Sets up and bins this thread's share of the commands, a contiguous run so
// that every bin keeps submission order. A triangle within one tile is set
// up by the thread that draws the tile: its set-up is then never written
// out and read back by another thread.
void RasterTiles::Bin(Batch& b, int worker)
{
    const size_t n = b.commands.size();
    const size_t first = n * size_t(worker) / size_t(threadCount_);
    const size_t last = n * size_t(worker + 1) / size_t(threadCount_);
    for (size_t i = first; i < last; ++i) {
        const Command& c = b.commands[i];
        const int* clip = b.states[c.state]->clip;
        const uint32_t command = uint32_t(i);
        switch (c.kind) {
        case kTriangle: {
            const Vertex* v = &b.corners[size_t(c.index) * 3];
            uint64_t pixels = 0;
            const int tile = OneTile(b, v, clip, pixels);
            if (tile >= 0) {
                b.triangleOk[i] = kSetUpWhenDrawn;
                b.Put(worker, tile, command, pixels);
                break;
            }
            if (tile == kNoTile) {
                b.triangleOk[i] = kNoTriangle;
                break;
            }
            RasterTriangle& t = b.triangles[i];
            const bool ok = t.Setup(v[0], v[1], v[2], c.groups);
            b.triangleOk[i] = ok ? kSetUp : kNoTriangle;
            if (ok)
                BinTriangle(b, worker, command, clip, t);
            break;
        }
        case kLine: {
            const Vertex& p = b.vertices[c.index];
            const Vertex& q = b.vertices[c.index + 1];
            if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(q.x) && std::isfinite(q.y))
                BinRect(b, worker, command, clip, std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x) + 1,
                        std::max(p.y, q.y) + 1);
            break;
        }
        case kPoint: {
            const Vertex& v = b.vertices[c.index];
            if (std::isfinite(v.x) && std::isfinite(v.y))
                BinRect(b, worker, command, clip, v.x, v.y, double(v.x) + 1, double(v.y) + 1);
            break;
        }
        case kClearColour:
        case kClearDepth: {
            const int* r = b.clears[c.index].rect;
            BinRect(b, worker, command, clip, r[0], r[1], r[2], r[3]);
            break;
        }
        }
    }
}

void RasterTiles::DrawTile(Batch& b, RasterCore& core, int tile)
{
    const int tx = tile % b.tilesX, ty = tile / b.tilesX;
    const int shift = b.shift;
    core.SetTile(tx << shift, ty << shift, (tx + 1) << shift, (ty + 1) << shift);
    uint32_t current = UINT32_MAX;
    RasterTriangle scratch;   // the set-up of a triangle of this tile alone
    for (int w = 0; w < threadCount_; ++w) {
        std::vector<uint32_t>& bin = b.BinOf(w, tile);
        for (size_t j = 0; j < bin.size(); ++j) {
            // The set-ups were written by whichever thread binned them:
            // fetched a few commands ahead, they arrive in time.
            if (j + kAhead < bin.size()) {
                const uint32_t ahead = bin[j + kAhead];
                __builtin_prefetch(&b.commands[ahead]);
                if (b.triangleOk[ahead] == kSetUpWhenDrawn) {
                    const char* corners = reinterpret_cast<const char*>(&b.corners[size_t(b.commands[ahead].index) * 3]);
                    for (size_t line = 0; line < 3 * sizeof(Vertex); line += 64)
                        __builtin_prefetch(corners + line);
                } else {
                    const char* setup = reinterpret_cast<const char*>(&b.triangles[ahead]);
                    for (size_t line = 0; line < sizeof(RasterTriangle); line += 64)
                        __builtin_prefetch(setup + line);
                }
            }
            const uint32_t i = bin[j];
            const Command& c = b.commands[i];
            if (c.state != current) {
                current = c.state;
                core.SetState(&b.states[current]->context, b.states[current]->clip);
            }
            switch (c.kind) {
            case kTriangle:
                if (b.triangleOk[i] == kSetUp) {
                    core.DrawTriangle(b.triangles[i]);
                } else if (b.triangleOk[i] == kSetUpWhenDrawn) {
                    const Vertex* v = &b.corners[size_t(c.index) * 3];
                    if (scratch.Setup(v[0], v[1], v[2], c.groups))
                        core.DrawTriangle(scratch);
                }
                break;
            case kLine: core.DrawLine(b.vertices[c.index], b.vertices[c.index + 1]); break;
            case kPoint: core.DrawPoint(b.vertices[c.index]); break;
            case kClearColour: {
                const Clear& k = b.clears[c.index];
                core.ClearColour(k.value, k.rect[0], k.rect[1], k.rect[2], k.rect[3]);
                break;
            }
            case kClearDepth: {
                const Clear& k = b.clears[c.index];
                core.ClearDepth(uint16_t(k.value), k.rect[0], k.rect[1], k.rect[2], k.rect[3]);
                break;
            }
            }
        }
        bin.clear();   // emptied for the batch's next use, the storage kept
    }
}

} // namespace pl::raster
