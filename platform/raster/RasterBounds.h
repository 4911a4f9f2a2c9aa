#pragma once

// Internal to the rasterizer: coarse depth bounds per 8 x 8 block of the
// target, the greatest and the least value stored there, so that a
// primitive wholly behind a block skips it before any per-pixel work.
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
        if ((state_[i] & kUnknown) == kUnknown)
            Refresh(i, bx, by);
        if (orEqual ? minValue > bound_[i] : minValue >= bound_[i])
            return true;
        if ((state_[i] & kUnknown) != kLowered)
            return false;
        Refresh(i, bx, by);
        return orEqual ? minValue > bound_[i] : minValue >= bound_[i];
    }
    // The same for a greater (or greater-or-equal) test with a value of at
    // most maxValue: every stored value is at least the block's least.
    bool HiddenBelow(int bx, int by, int maxValue, bool orEqual)
    {
        const size_t i = BoundsIndex(bx, by, tilesX_);
        if ((state_[i] & kLeastUnknown) == kLeastUnknown)
            Refresh(i, bx, by);
        if (orEqual ? maxValue < least_[i] : maxValue <= least_[i])
            return true;
        if ((state_[i] & kLeastUnknown) != kLeastRaised)
            return false;
        Refresh(i, bx, by);
        return orEqual ? maxValue < least_[i] : maxValue <= least_[i];
    }

    // What depth writes mark, per block: the blocks a primitive's rows may
    // write are marked before they are drawn. A write that can only lower
    // stored values (less, less-or-equal, equal tests) leaves the greatest
    // true, though perhaps no longer tight, and one that can only raise them
    // (greater, greater-or-equal, equal) the least; a bound that values may
    // cross is unknown until worked out again.
    uint8_t* States() { return state_; }
    int Tiles() const { return tilesX_; }
    // A depth clear of [x0, x1) x [y0, y1) (within the target).
    void Cleared(uint16_t value, int x0, int y0, int x1, int y1);

private:
    // Per block, for each bound: tight, may have moved inwards, or not true.
    static constexpr uint8_t kTight = 0, kLowered = kBoundLowered, kUnknown = kBoundUnknown;
    static constexpr uint8_t kLeastRaised = pl::raster::kLeastRaised, kLeastUnknown = pl::raster::kLeastUnknown;
    static constexpr uint8_t kAllUnknown = kUnknown | kLeastUnknown;

    void Refresh(std::size_t i, int bx, int by);

    Target target_;
    int tilesX_ = 0, tilesY_ = 0;
    // The arrays start on a cache line (see BoundsIndex).
    std::vector<uint8_t> memory_;
    uint16_t* bound_ = nullptr;   // the greatest stored value
    uint16_t* least_ = nullptr;
    uint8_t* state_ = nullptr;
};

} // namespace pl::raster
