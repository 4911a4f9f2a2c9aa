// The span routines in plain C++: every machine has them, and they are the
// reference the SIMD ones match bit for bit.
#include "platform/raster/RasterSpan.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pl::raster {
namespace portable {
namespace {
#include "platform/raster/RasterLanesPortable.h"
#include "platform/raster/RasterKernel.h"
} // namespace
} // namespace portable

SpanFn PickSpanPortable(const SpanKey& key) { return portable::PickKernel(key); }

} // namespace pl::raster
