// The span routines on AVX-512: not built yet.
#include "platform/raster/RasterSpan.h"

pl::raster::SpanFn pl::raster::PickSpanAvx512(const SpanKey&) { return nullptr; }
