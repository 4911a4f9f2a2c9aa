// The span routines on SSE2, which every x86-64 processor has.
#include "platform/raster/RasterSpan.h"

#if defined(__x86_64__) && defined(__SSE2__)
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>

namespace pl::raster {
namespace sse2 {
namespace {
#include "platform/raster/RasterLanesSse2.h"
#include "platform/raster/RasterKernel.h"
} // namespace
} // namespace sse2

SpanFn PickSpanSse2(const SpanKey& key) { return sse2::PickKernel(key); }

} // namespace pl::raster
#else
pl::raster::SpanFn pl::raster::PickSpanSse2(const SpanKey&) { return nullptr; }
#endif
