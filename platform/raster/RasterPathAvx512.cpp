// The span routines on AVX-512 (with VL, BW and DQ): the AVX2 routines'
// eight pixels at a time, stored under masks, so that writing part of a
// group needs no read of what is there. This file alone is built for
// AVX-512 (see RasterFlags.cmake); it only runs where the processor says it
// has AVX-512.
#include "platform/raster/RasterSpan.h"

#if defined(__x86_64__) && defined(__AVX512F__) && defined(__AVX512VL__) && defined(__AVX512BW__) && \
    defined(__AVX512DQ__)
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <immintrin.h>

namespace pl::raster {
namespace avx512 {
namespace {
#define Lanes LanesAvx2
#include "platform/raster/RasterLanesAvx2.h"
#undef Lanes

struct Lanes : LanesAvx2 {
    static void StoreColour(uint32_t* p, I value, I keep)
    {
        _mm256_mask_storeu_epi32(p, _mm256_movepi32_mask(keep.v), value.v);
    }
    static void StoreDepth(uint16_t* p, I value, I keep)
    {
        _mm_mask_storeu_epi16(p, _mm256_movepi32_mask(keep.v), _mm256_cvtepi32_epi16(value.v));
    }
};

#include "platform/raster/RasterKernel.h"
} // namespace
} // namespace avx512

SpanFn PickSpanAvx512(const SpanKey& key) { return avx512::PickKernel(key); }

} // namespace pl::raster
#else
pl::raster::SpanFn pl::raster::PickSpanAvx512(const SpanKey&) { return nullptr; }
#endif
