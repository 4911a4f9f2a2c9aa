/*
 * Maintains, for blocks of the depth buffer, an upper bound on the stored values, which Hidden
 * compares with a primitive's least depth. Reset must come first: it sizes the arrays and keeps
 * the target the other methods read. Refresh scans a block's pixels when Hidden needs its bound,
 * while Cleared updates bounds from the clear value alone, without reading the buffer.
 */
#include "platform/raster/RasterBounds.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pl::raster {

void RasterBounds::Reset(const Target& target)
{
    target_ = target;
    tilesX_ = target.depth ? (target.width + 63) >> 6 : 0;
    tilesY_ = target.depth ? (target.height + 63) >> 6 : 0;
    const size_t n = size_t(tilesX_) * size_t(tilesY_) * 64;
    // Two bytes of bound and one of state per block, plus room to align the start: 640 x 480 gives
    // 10 x 8 tiles, 5120 blocks, 15424 bytes. As n is a multiple of 64, state_ is aligned too.
    memory_.assign(3 * n + 64, 0);
    uint8_t* base = memory_.data() + (64 - reinterpret_cast<uintptr_t>(memory_.data()) % 64) % 64;
    bound_ = reinterpret_cast<uint16_t*>(base);
    state_ = base + 2 * n;
    std::fill_n(bound_, n, uint16_t(0xffff));
    std::fill_n(state_, n, kUnknown);
}

void RasterBounds::Refresh(size_t i, int bx, int by)
{
    const int x0 = bx << kShift, y0 = by << kShift;
    const int x1 = std::min(x0 + kSize, target_.width), y1 = std::min(y0 + kSize, target_.height);
    uint16_t m = 0;
#if defined(__SSE2__)
    // The load reads eight values at once, so blocks cut by the target's right edge take the
    // scalar loop.
    if (x1 - x0 == kSize) {
        // Unsigned maximum by way of the signed one: flip the top bits.
        const __m128i flip = _mm_set1_epi16(short(0x8000));
        __m128i v = _mm_set1_epi16(short(0x8000));
        for (int y = y0; y < y1; ++y) {
            const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(target_.depth + ptrdiff_t(y) * target_.depthPitch + x0));
            v = _mm_max_epi16(v, _mm_xor_si128(row, flip));
        }
        // Folds halves, then pairs, then neighbours, leaving the greatest of eight in lane 0.
        v = _mm_max_epi16(v, _mm_shuffle_epi32(v, 0x4e));
        v = _mm_max_epi16(v, _mm_shuffle_epi32(v, 0xb1));
        v = _mm_max_epi16(v, _mm_shufflelo_epi16(v, 0xb1));
        bound_[i] = uint16_t(_mm_extract_epi16(v, 0) ^ 0x8000);
        state_[i] = kTight;
        return;
    }
#endif
    for (int y = y0; y < y1; ++y) {
        const uint16_t* row = target_.depth + ptrdiff_t(y) * target_.depthPitch;
        for (int x = x0; x < x1; ++x)
            m = std::max(m, row[x]);
    }
    bound_[i] = m;
    state_[i] = kTight;
}

void RasterBounds::Cleared(uint16_t value, int x0, int y0, int x1, int y1)
{
    if (!Active() || x0 >= x1 || y0 >= y1)
        return;
    const int bx0 = x0 >> kShift, by0 = y0 >> kShift;
    const int bx1 = (x1 - 1) >> kShift, by1 = (y1 - 1) >> kShift;
    for (int by = by0; by <= by1; ++by)
        for (int bx = bx0; bx <= bx1; ++bx) {
            const size_t i = BoundsIndex(bx, by, tilesX_);
            // A block wholly cleared (up to the target's edge) holds the value.
            const bool whole = x0 <= bx << kShift && y0 <= by << kShift &&
                               x1 >= std::min((bx + 1) << kShift, target_.width) &&
                               y1 >= std::min((by + 1) << kShift, target_.height);
            if (whole) {
                bound_[i] = value;
                state_[i] = kTight;
            } else if (state_[i] != kUnknown) {
                // Old values may survive beside the cleared ones, so the bound may rise but not
                // drop: from 500, clearing to 300 keeps 500, to 900 gives 900.
                bound_[i] = std::max(bound_[i], value);
            }
        }
}

} // namespace pl::raster
