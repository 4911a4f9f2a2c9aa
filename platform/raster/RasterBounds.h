#pragma once

// Internal to the rasterizer: a coarse depth bound per 8 x 8 block of the
// target, so that a primitive wholly behind a block skips it before any
// per-pixel work.
#include "platform/raster/RasterSpan.h"

#include <cstddef>
#include <vector>

namespace pl::raster {

class RasterBounds {
public:
    static constexpr int kShift = 3;
    static constexpr int kSize = 1 << kShift;

    // Every bound unknown, to be worked out from the buffer when first asked.
    void Reset(const Target& target);
    bool Active() const { return target_.depth != nullptr; }

    // True when no pixel of the block can pass a less (or less-or-equal)
    // test with a value of at least minValue: every stored value is at most
    // the block's bound. The bound is worked out again from the buffer when
    // writes may have lowered it enough to matter.
    bool Hidden(int bx, int by, int minValue, bool orEqual)
    {
        const size_t i = BoundsIndex(bx, by, tilesX_);
        if (state_[i] == kUnknown)
            Refresh(i, bx, by);
        if (orEqual ? minValue > bound_[i] : minValue >= bound_[i])
            return true;
        if (state_[i] != kLowered)
            return false;
        Refresh(i, bx, by);
        return orEqual ? minValue > bound_[i] : minValue >= bound_[i];
    }

    // What depth writes mark, per block: the span routines mark the blocks
    // they write (see SpanInput). A write that can only lower stored values
    // (less, less-or-equal, equal tests) leaves the bound true, though
    // perhaps no longer tight; one that may raise them makes it unknown
    // until worked out again.
    uint8_t* States() { return state_; }
    int Tiles() const { return tilesX_; }
    // A depth clear of [x0, x1) x [y0, y1) (within the target).
    void Cleared(uint16_t value, int x0, int y0, int x1, int y1);

private:
    // Per block: the bound is tight, may have dropped, or is not true.
    static constexpr uint8_t kTight = 0, kLowered = kBoundLowered, kUnknown = kBoundUnknown;

    void Refresh(std::size_t i, int bx, int by);

    Target target_;
    int tilesX_ = 0, tilesY_ = 0;
    // Both arrays start on a cache line (see BoundsIndex).
    std::vector<uint8_t> memory_;
    uint16_t* bound_ = nullptr;
    uint8_t* state_ = nullptr;
};

} // namespace pl::raster
