#pragma once

// Internal to the rasterizer: the tiled back end. Calls are recorded with
// a snapshot of the state they use; at Flush the threads first set up and
// bin the recorded primitives (each thread a contiguous share, so every
// tile's bins stay in submission order), then draw whole tiles, each tile
// taking its work in submission order. Tiles are multiples of the 8 x 8
// blocks of the depth bounds and of every group of pixels a span routine
// touches, so no two threads ever write the same memory. Everything is
// allocated once and reused.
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
    static constexpr int kTileShift = 7;   // 128 x 128 pixels
    static constexpr int kTileSize = 1 << kTileShift;

    explicit RasterTiles(int threads);
    ~RasterTiles();
    RasterTiles(const RasterTiles&) = delete;
    RasterTiles& operator=(const RasterTiles&) = delete;

    // Only with nothing recorded (the caller flushes first). Both stay the
    // caller's.
    void SetTarget(const Target& target, RasterBounds* bounds);
    // The state for work recorded from now on, with its clip rectangle
    // (already cut to the target); the caller fills the context returned.
    SpanContext& NewState(const int* clip);

    void AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c, unsigned groups);
    void AddLine(const Vertex& a, const Vertex& b);
    void AddPoint(const Vertex& v);
    void AddClear(bool depth, uint32_t value, int x0, int y0, int x1, int y1);

    // Draws everything recorded and adds what it counted to stats.
    void Flush(RasterStats& stats);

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
    struct Worker;

    void Add(Kind kind, uint32_t index, unsigned groups = 0);
    template <class Ready>
    void Spin(Ready ready) const;
    void Run(int phase);
    void Work(int index);
    void Bin(int worker);
    void BinRect(int worker, uint32_t command, const int* clip, double x0, double y0, double x1, double y1);
    void BinTriangle(int worker, uint32_t command, const int* clip, const RasterTriangle& t);
    int OneTile(const Vertex* v, const int* clip) const;
    // The commands a worker binned for a tile (tiles numbered row by row).
    std::vector<uint32_t>& BinOf(int worker, int tile)
    {
        return bins_[size_t(worker) * size_t(tilesX_) * size_t(tilesY_) + size_t(tile)];
    }
    void DrawTile(RasterCore& core, int tile);
    void ThreadMain(int index);

    const int threadCount_;
    Target target_;
    RasterBounds* bounds_ = nullptr;
    int tilesX_ = 0, tilesY_ = 0;

    std::vector<std::unique_ptr<State>> states_;
    size_t stateCount_ = 0;
    bool stateUsed_ = false;
    std::vector<Command> commands_;
    std::vector<Vertex> corners_;    // three per triangle
    std::vector<Vertex> vertices_;   // of lines and points
    std::vector<Clear> clears_;
    std::vector<RasterTriangle> triangles_;   // set up while binning, by command
    // Per command: whether a triangle draws, and whether its set-up waits
    // for the tile (kSetUpWhenDrawn).
    std::vector<uint8_t> triangleOk_;
    RasterStats counted_;   // by flushes the caller has not collected yet
    // Per thread and tile, in that order: the commands that touch the tile.
    std::vector<std::vector<uint32_t>> bins_;

    std::vector<std::unique_ptr<Worker>> workers_;   // one per thread, the caller's first
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable start_, done_;
    uint64_t generation_ = 0;
    int phase_ = 0;
    int pending_ = 0;
    bool stop_ = false;
    std::atomic<int> nextTile_{0};
    // generation_ and pending_ as the threads may watch them without the
    // lock while they wait a moment before sleeping (see Spin).
    std::atomic<uint64_t> announced_{0};
    std::atomic<int> remaining_{0};
    bool spin_ = false;   // only with a core for every thread
};

} // namespace pl::raster
