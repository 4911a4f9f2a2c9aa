#include "platform/raster/RasterTiles.h"

#include "platform/raster/RasterBounds.h"
#include "platform/raster/RasterCore.h"
#include "platform/raster/RasterTriangle.h"

#include <algorithm>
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
// How long a thread out of work watches for more before it sleeps. Waking
// a sleeping thread can take from tens of microseconds to milliseconds
// (much more where the processor is virtual, its idle cores halted), and
// the drawing of a flush follows its binning at once. After the drawing a
// thread sleeps straight away: the next flush comes only when the caller
// has recorded more (the rest of a frame, the next frame), milliseconds
// away, and a thread that watched for it would only take a core from the
// caller's own work or anyone else's.
constexpr std::chrono::microseconds kSpin(1000);

static_assert(RasterTiles::kTileSize % (2 * RasterBounds::kSize) == 0, "tiles hold whole blocks and pixel groups");
static_assert(RasterTiles::kTileSize % 64 == 0, "tiles hold whole 64 x 64 groups of the bounds' blocks (see BoundsIndex)");

void AddStats(RasterStats& to, const RasterStats& from)
{
    to.pixelsIn += from.pixelsIn;
    to.pixelsDepthFail += from.pixelsDepthFail;
    to.pixelsOut += from.pixelsOut;
}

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
    // would only take the cores from those with work.
    spin_ = threadCount_ <= MachineThreads();
    for (int i = 0; i < threadCount_; ++i)
        workers_.push_back(std::make_unique<Worker>());
    for (int i = 1; i < threadCount_; ++i)
        threads_.emplace_back(&RasterTiles::ThreadMain, this, i);
}

RasterTiles::~RasterTiles()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        announced_.fetch_add(1, std::memory_order_release);
    }
    start_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

void RasterTiles::SetTarget(const Target& target, RasterBounds* bounds)
{
    target_ = target;
    bounds_ = bounds;
    tilesX_ = (target.width + kTileSize - 1) >> kTileShift;
    tilesY_ = (target.height + kTileSize - 1) >> kTileShift;
    const size_t bins = size_t(threadCount_) * size_t(tilesX_) * size_t(tilesY_);
    if (bins_.size() < bins)
        bins_.resize(bins);
    for (auto& w : workers_)
        w->core.SetTarget(&target_, bounds_);
}

SpanContext& RasterTiles::NewState(const int* clip)
{
    // A state nothing was drawn with is simply replaced.
    if (stateCount_ == 0 || stateUsed_) {
        if (stateCount_ == states_.size())
            states_.push_back(std::make_unique<State>());
        ++stateCount_;
        stateUsed_ = false;
    }
    State& s = *states_[stateCount_ - 1];
    for (int i = 0; i < 4; ++i)
        s.clip[i] = clip[i];
    return s.context;
}

void RasterTiles::Add(Kind kind, uint32_t index, unsigned groups)
{
    commands_.push_back({kind, uint32_t(stateCount_ - 1), index, groups});
    stateUsed_ = true;
    if (commands_.size() >= kMaxCommands) {
        RasterStats counted;
        Flush(counted);
        AddStats(counted_, counted);
    }
}

void RasterTiles::AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c, unsigned groups)
{
    const uint32_t index = uint32_t(corners_.size() / 3);
    corners_.push_back(a);
    corners_.push_back(b);
    corners_.push_back(c);
    Add(kTriangle, index, groups);
}

void RasterTiles::AddLine(const Vertex& a, const Vertex& b)
{
    const uint32_t index = uint32_t(vertices_.size());
    vertices_.push_back(a);
    vertices_.push_back(b);
    Add(kLine, index);
}

void RasterTiles::AddPoint(const Vertex& v)
{
    const uint32_t index = uint32_t(vertices_.size());
    vertices_.push_back(v);
    Add(kPoint, index);
}

void RasterTiles::AddClear(bool depth, uint32_t value, int x0, int y0, int x1, int y1)
{
    const uint32_t index = uint32_t(clears_.size());
    clears_.push_back({value, {x0, y0, x1, y1}});
    Add(depth ? kClearDepth : kClearColour, index);
}

void RasterTiles::Flush(RasterStats& stats)
{
    if (!commands_.empty() && tilesX_ > 0 && tilesY_ > 0) {
        // Set-ups go by command, so that drawing can fetch them ahead.
        if (triangles_.size() < commands_.size()) {
            triangles_.resize(commands_.size());
            triangleOk_.resize(commands_.size());
        }
        Run(kBinPhase);
        nextTile_.store(0, std::memory_order_relaxed);
        Run(kDrawPhase);
        for (auto& w : workers_) {
            AddStats(counted_, w->core.stats);
            w->core.stats = RasterStats();
        }
        const size_t bins = size_t(threadCount_) * size_t(tilesX_) * size_t(tilesY_);
        for (size_t i = 0; i < bins; ++i)
            bins_[i].clear();
    }
    commands_.clear();
    corners_.clear();
    vertices_.clear();
    clears_.clear();
    // The state in force carries over as the first of the next batch.
    if (stateCount_ > 1)
        std::swap(states_[0], states_[stateCount_ - 1]);
    stateCount_ = stateCount_ > 0 ? 1 : 0;
    stateUsed_ = false;
    AddStats(stats, counted_);
    counted_ = RasterStats();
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

// Runs a phase on every thread, the caller's included, and waits for all.
void RasterTiles::Run(int phase)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        phase_ = phase;
        pending_ = threadCount_ - 1;
        remaining_.store(pending_, std::memory_order_relaxed);
        ++generation_;
        announced_.store(generation_, std::memory_order_release);
    }
    start_.notify_all();
    Work(0);
    Spin([this] { return remaining_.load(std::memory_order_acquire) == 0; });
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return pending_ == 0; });
}

void RasterTiles::ThreadMain(int index)
{
    uint64_t seen = 0;
    int phase = 0;   // of the work done last
    for (;;) {
        if (phase == kBinPhase)
            Spin([&] { return announced_.load(std::memory_order_acquire) != seen; });
        {
            std::unique_lock<std::mutex> lock(mutex_);
            start_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_)
                return;
            seen = generation_;
            phase = phase_;
        }
        Work(index);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            remaining_.store(--pending_, std::memory_order_release);
            if (pending_ == 0)
                done_.notify_one();
        }
    }
}

void RasterTiles::Work(int index)
{
    if (phase_ == kBinPhase) {
        Bin(index);
        return;
    }
    const int tiles = tilesX_ * tilesY_;
    RasterCore& core = workers_[size_t(index)]->core;
    for (int tile = nextTile_.fetch_add(1, std::memory_order_relaxed); tile < tiles;
         tile = nextTile_.fetch_add(1, std::memory_order_relaxed))
        DrawTile(core, tile);
}

// Adds a command to the bins of the tiles that [x0, x1) x [y0, y1) meets
// within the clip rectangle.
void RasterTiles::BinRect(int worker, uint32_t command, const int* clip, double x0, double y0, double x1, double y1)
{
    const int ix0 = std::max(clip[0], Clamped(std::floor(x0))), iy0 = std::max(clip[1], Clamped(std::floor(y0)));
    const int ix1 = std::min(clip[2], Clamped(std::ceil(x1))), iy1 = std::min(clip[3], Clamped(std::ceil(y1)));
    if (ix0 >= ix1 || iy0 >= iy1)
        return;
    const int tx0 = ix0 >> kTileShift, ty0 = iy0 >> kTileShift;
    const int tx1 = (ix1 - 1) >> kTileShift, ty1 = (iy1 - 1) >> kTileShift;
    for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx)
            BinOf(worker, ty * tilesX_ + tx).push_back(command);
}

// Adds a triangle to the bins of the tiles its box meets within the clip
// rectangle, leaving out tiles that lie wholly outside one of its edges.
void RasterTiles::BinTriangle(int worker, uint32_t command, const int* clip, const RasterTriangle& t)
{
    const int ix0 = std::max(clip[0], t.box[0]), iy0 = std::max(clip[1], t.box[1]);
    const int ix1 = std::min(clip[2], t.box[2]), iy1 = std::min(clip[3], t.box[3]);
    if (ix0 >= ix1 || iy0 >= iy1)
        return;
    const int tx0 = ix0 >> kTileShift, ty0 = iy0 >> kTileShift;
    const int tx1 = (ix1 - 1) >> kTileShift, ty1 = (iy1 - 1) >> kTileShift;
    if (tx0 == tx1 && ty0 == ty1) {
        BinOf(worker, ty0 * tilesX_ + tx0).push_back(command);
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
                const int64_t x0 = 16 * int64_t(tx << kTileShift) + 8, x1 = x0 + 16 * (kTileSize - 1);
                const int64_t y0 = 16 * int64_t(ty << kTileShift) + 8, y1 = y0 + 16 * (kTileSize - 1);
                bool outside = false;
                for (int i = 0; i < 3 && !outside; ++i) {
                    const int64_t x = ey[i] < 0 ? x1 : x0, y = ex[i] > 0 ? y1 : y0;
                    outside = ex[i] * (y - py[i]) - ey[i] * (x - px[i]) < 0;
                }
                if (outside)
                    continue;
            }
            BinOf(worker, ty * tilesX_ + tx).push_back(command);
        }
}

// The tile a triangle can only touch, from its corners alone: the box of
// pixels whose centres it may cover, widened by a pixel for the rounding to
// 28.4, cut to the clip rectangle. kNoTile when that leaves nothing,
// kSeveralTiles when it meets more than one tile or the corners are not
// plain numbers near the target.
int RasterTiles::OneTile(const Vertex* v, const int* clip) const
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
    const int tx = ix0 >> kTileShift, ty = iy0 >> kTileShift;
    if (tx != (ix1 - 1) >> kTileShift || ty != (iy1 - 1) >> kTileShift)
        return kSeveralTiles;
    return ty * tilesX_ + tx;
}

// Sets up and bins this thread's share of the commands, a contiguous run so
// that every bin keeps submission order. A triangle within one tile is set
// up by the thread that draws the tile: its set-up is then never written
// out and read back by another thread.
void RasterTiles::Bin(int worker)
{
    const size_t n = commands_.size();
    const size_t first = n * size_t(worker) / size_t(threadCount_);
    const size_t last = n * size_t(worker + 1) / size_t(threadCount_);
    for (size_t i = first; i < last; ++i) {
        const Command& c = commands_[i];
        const int* clip = states_[c.state]->clip;
        const uint32_t command = uint32_t(i);
        switch (c.kind) {
        case kTriangle: {
            const Vertex* v = &corners_[size_t(c.index) * 3];
            const int tile = OneTile(v, clip);
            if (tile >= 0) {
                triangleOk_[i] = kSetUpWhenDrawn;
                BinOf(worker, tile).push_back(command);
                break;
            }
            if (tile == kNoTile) {
                triangleOk_[i] = kNoTriangle;
                break;
            }
            RasterTriangle& t = triangles_[i];
            const bool ok = t.Setup(v[0], v[1], v[2], c.groups);
            triangleOk_[i] = ok ? kSetUp : kNoTriangle;
            if (ok)
                BinTriangle(worker, command, clip, t);
            break;
        }
        case kLine: {
            const Vertex& a = vertices_[c.index];
            const Vertex& b = vertices_[c.index + 1];
            if (std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y))
                BinRect(worker, command, clip, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1,
                        std::max(a.y, b.y) + 1);
            break;
        }
        case kPoint: {
            const Vertex& v = vertices_[c.index];
            if (std::isfinite(v.x) && std::isfinite(v.y))
                BinRect(worker, command, clip, v.x, v.y, double(v.x) + 1, double(v.y) + 1);
            break;
        }
        case kClearColour:
        case kClearDepth: {
            const int* r = clears_[c.index].rect;
            BinRect(worker, command, clip, r[0], r[1], r[2], r[3]);
            break;
        }
        }
    }
}

void RasterTiles::DrawTile(RasterCore& core, int tile)
{
    const int tx = tile % tilesX_, ty = tile / tilesX_;
    core.SetTile(tx << kTileShift, ty << kTileShift, (tx + 1) << kTileShift, (ty + 1) << kTileShift);
    uint32_t current = UINT32_MAX;
    RasterTriangle scratch;   // the set-up of a triangle of this tile alone
    for (int w = 0; w < threadCount_; ++w) {
        const std::vector<uint32_t>& bin = BinOf(w, tile);
        for (size_t j = 0; j < bin.size(); ++j) {
            // The set-ups were written by whichever thread binned them:
            // fetched a few commands ahead, they arrive in time.
            if (j + kAhead < bin.size()) {
                const uint32_t ahead = bin[j + kAhead];
                __builtin_prefetch(&commands_[ahead]);
                if (triangleOk_[ahead] == kSetUpWhenDrawn) {
                    const char* corners = reinterpret_cast<const char*>(&corners_[size_t(commands_[ahead].index) * 3]);
                    for (size_t line = 0; line < 3 * sizeof(Vertex); line += 64)
                        __builtin_prefetch(corners + line);
                } else {
                    const char* setup = reinterpret_cast<const char*>(&triangles_[ahead]);
                    for (size_t line = 0; line < sizeof(RasterTriangle); line += 64)
                        __builtin_prefetch(setup + line);
                }
            }
            const uint32_t i = bin[j];
            const Command& c = commands_[i];
            if (c.state != current) {
                current = c.state;
                core.SetState(&states_[current]->context, states_[current]->clip);
            }
            switch (c.kind) {
            case kTriangle:
                if (triangleOk_[i] == kSetUp) {
                    core.DrawTriangle(triangles_[i]);
                } else if (triangleOk_[i] == kSetUpWhenDrawn) {
                    const Vertex* v = &corners_[size_t(c.index) * 3];
                    if (scratch.Setup(v[0], v[1], v[2], c.groups))
                        core.DrawTriangle(scratch);
                }
                break;
            case kLine: core.DrawLine(vertices_[c.index], vertices_[c.index + 1]); break;
            case kPoint: core.DrawPoint(vertices_[c.index]); break;
            case kClearColour: {
                const Clear& k = clears_[c.index];
                core.ClearColour(k.value, k.rect[0], k.rect[1], k.rect[2], k.rect[3]);
                break;
            }
            case kClearDepth: {
                const Clear& k = clears_[c.index];
                core.ClearDepth(uint16_t(k.value), k.rect[0], k.rect[1], k.rect[2], k.rect[3]);
                break;
            }
            }
        }
    }
}

} // namespace pl::raster
