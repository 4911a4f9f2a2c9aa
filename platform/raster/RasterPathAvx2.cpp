// The span routines on AVX2: eight pixels at a time. This file alone is
// built for AVX2 (see RasterFlags.cmake); it only runs where the processor
// says it has AVX2.
#include "platform/raster/RasterSpan.h"

#if defined(__x86_64__) && defined(__AVX2__)
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <immintrin.h>

namespace pl::raster {
namespace avx2 {
namespace {
#include "platform/raster/RasterLanesAvx2.h"
#include "platform/raster/RasterKernel.h"
} // namespace
} // namespace avx2

SpanFn PickSpanAvx2(const SpanKey& key) { return avx2::PickKernel(key); }

} // namespace pl::raster
#else
pl::raster::SpanFn pl::raster::PickSpanAvx2(const SpanKey&) { return nullptr; }
#endif
