#pragma once

// Internal to the rasterizer: the tiled back end. Calls are recorded with
// a snapshot of the state they use into one of two batches. Submit hands
// the batch to the drawing threads and recording goes on into the other
// one, so that a frame is drawn while the next is recorded. The threads
// take the batches in the order they came: first each sets up and bins a
// contiguous share of the recorded primitives (so every tile's bins stay in
// submission order), then they draw whole tiles, each tile taking its work
// in submission order. No tile of a batch is drawn before every tile of
// the one before it is done: binning a batch waits for all the threads, and
// a thread bins only once it has no tile of the previous batch left. The
// tiles are taken costliest first, by the pixels binned into them, so that
// the few tiles where primitives pile up start at once and the cheap ones
// fill in around them; the picture does not depend on who draws a tile or
// when. Tiles are multiples of the 8 x 8 blocks of the depth bounds and of every group
// of pixels a span routine touches, so no two threads ever write the same
// memory. Everything is allocated once and reused.
#include "platform/raster/RasterSpan.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace pl::raster {

class RasterBounds;
class RasterCore;
struct RasterTriangle;

class RasterTiles {
public:
    // Tiles are 128 x 128 pixels, or 64 x 64 where the larger ones would
    // leave too few tiles to share among the threads: primitives piled up
    // in one large tile would then keep one thread drawing while the others
    // wait (SetTarget).
    static constexpr int kTileShift = 7;
    static constexpr int kTileSize = 1 << kTileShift;
    static constexpr int kSmallTileShift = 6;
    static constexpr int kSmallTileSize = 1 << kSmallTileShift;
    // At least this many tiles a thread, or the tiles are small.
    static constexpr int kTilesPerThread = 8;

    explicit RasterTiles(int threads);
    ~RasterTiles();
    RasterTiles(const RasterTiles&) = delete;
    RasterTiles& operator=(const RasterTiles&) = delete;

    // Only with nothing recorded or drawing (the caller flushes first).
    // Both stay the caller's.
    void SetTarget(const Target& target, RasterBounds* bounds);
    // Where colour goes from now on; the depth buffer, sizes and pitches
    // stay. What was recorded before is handed over to draw into the buffer
    // it was recorded for.
    void SetColour(uint32_t* colour);
    // The state for work recorded from now on, with its clip rectangle
    // (already cut to the target); the caller fills the context returned.
    SpanContext& NewState(const int* clip);

    void AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c, unsigned groups);
    void AddLine(const Vertex& a, const Vertex& b);
    void AddPoint(const Vertex& v);
    void AddClear(bool depth, uint32_t value, int x0, int y0, int x1, int y1);

    // Hands what was recorded to the threads and returns once the batch
    // handed over before it is drawn (its storage is where recording goes
    // on); adds what that batch counted to stats, and no more: the counts
    // do not depend on how far the threads got with the new batch.
    void Submit(RasterStats& stats);
    // Waits until everything handed over is drawn; what it counted is added
    // by the next Submit or Flush.
    void Wait();
    // Hands over what was recorded, waits until everything is drawn and
    // adds all that was counted to stats.
    void Flush(RasterStats& stats);
    // Nothing recorded and nothing being drawn.
    bool Idle() const;

private:
    enum Kind : uint8_t { kTriangle, kLine, kPoint, kClearColour, kClearDepth };
    struct Command {
        Kind kind;
        uint32_t state;
        uint32_t index;   // triangle, first vertex of a line or point, or clear
        unsigned groups;  // attribute planes a triangle needs
    };
    struct Clear {
        uint32_t value;
        int rect[4];
    };
    struct State {
        SpanContext context;
        int clip[4];
    };
    // What one submission draws: recorded by the caller, then set up,
    // binned and drawn by the threads.
    struct Batch {
        Target target;
        int shift = kTileShift;   // of the tiles' side
        int tilesX = 0, tilesY = 0;
        std::vector<std::unique_ptr<State>> states;
        size_t stateCount = 0;
        bool stateUsed = false;
        std::vector<Command> commands;
        std::vector<Vertex> corners;    // three per triangle
        std::vector<Vertex> vertices;   // of lines and points
        std::vector<Clear> clears;
        // Set up while binning, by command; room for triangleRoom. Written
        // afresh for every batch, so growing it copies nothing, and room not
        // used yet is never touched (see Hand).
        std::unique_ptr<RasterTriangle[]> triangles;
        size_t triangleRoom = 0;
        // Per command: whether a triangle draws, and whether its set-up
        // waits for the tile (kSetUpWhenDrawn).
        std::vector<uint8_t> triangleOk;
        // Per thread and tile, in that order: the commands that touch the
        // tile. Emptied by the thread that draws the tile.
        std::vector<std::vector<uint32_t>> bins;
        // Per thread and tile, as the bins: what the tile's commands are
        // guessed to cost, in pixels. Emptied when the tiles are ordered.
        std::vector<uint64_t> costs;
        // The tiles in the order they are taken, costliest first; written
        // by the last thread to finish binning, before ordered is set.
        std::vector<int> order;
        std::vector<uint64_t> totals;   // per tile, for the ordering
        std::atomic<int> nextTile{0};
        std::atomic<int> binned{0};   // threads done binning
        std::atomic<bool> ordered{false};
        std::atomic<int> drawn{0};    // threads out of tiles
        // What the threads counted drawing it (added under mutex_); taken
        // by the caller once it is drawn.
        RasterStats counted;

        std::vector<uint32_t>& BinOf(int worker, int tile)
        {
            return bins[size_t(worker) * size_t(tilesX) * size_t(tilesY) + size_t(tile)];
        }
        uint64_t& CostOf(int worker, int tile)
        {
            return costs[size_t(worker) * size_t(tilesX) * size_t(tilesY) + size_t(tile)];
        }
        // Puts a command in a tile's bin with its guessed cost.
        void Put(int worker, int tile, uint32_t command, uint64_t pixels);
    };
    struct Worker;

    Batch& Recording() { return *batches_[size_t(submitted_ + 1) & 1]; }
    void Add(Kind kind, uint32_t index, unsigned groups = 0);
    template <class Ready>
    void Spin(Ready ready) const;
    // Submit without giving out the counts: they wait in collected_.
    void Hand();
    void WaitDrawn(uint64_t generation);
    // Takes what the batch handed over as the generation counted into
    // collected_, once only; it must be drawn.
    void Collect(uint64_t generation);
    void Bin(Batch& b, int worker);
    void BinRect(Batch& b, int worker, uint32_t command, const int* clip, double x0, double y0, double x1, double y1);
    void BinTriangle(Batch& b, int worker, uint32_t command, const int* clip, const RasterTriangle& t);
    static int OneTile(const Batch& b, const Vertex* v, const int* clip, uint64_t& pixels);
    static void Order(Batch& b, int workers);
    void DrawTile(Batch& b, RasterCore& core, int tile);
    void ThreadMain(int index);

    const int threadCount_;
    RasterBounds* bounds_ = nullptr;
    std::unique_ptr<Batch> batches_[2];   // by submission, odd and even
    // Counts of drawn batches not given out yet: batches the tiles handed
    // over themselves (a full batch, a colour buffer change) are counted
    // with the next Submit. The caller's alone.
    RasterStats collected_;

    std::vector<std::unique_ptr<Worker>> workers_;   // one per thread
    std::vector<std::thread> threads_;
    mutable std::mutex mutex_;
    std::condition_variable start_, binned_, done_;
    // Batches handed over and batches drawn, counted from the first; the
    // recording batch is the one after submitted_. Changed under mutex_;
    // drawn_ is also watched without it while the caller waits a moment
    // before sleeping (see Spin).
    uint64_t submitted_ = 0;
    std::atomic<uint64_t> drawn_{0};
    bool stop_ = false;
    bool spin_ = false;   // only with a core for every thread
};

} // namespace pl::raster
