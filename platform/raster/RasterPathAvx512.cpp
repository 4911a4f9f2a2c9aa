// The span routines on AVX-512 (with VL, BW and DQ): sixteen pixels at a
// time, stored under masks, so that writing part of a group needs no read
// of what is there. This file alone is built for AVX-512 (see
// RasterFlags.cmake); it only runs where the processor says it has AVX-512.
#include "platform/raster/RasterSpan.h"

#if defined(__x86_64__) && defined(__AVX512F__) && defined(__AVX512VL__) && defined(__AVX512BW__) && \
    defined(__AVX512DQ__)
#include <cstddef>
#include <cstdint>
#include <cstring>
// GCC 12's AVX-512 intrinsics start their results from a register that is
// "undefined" by initialising it with itself, which its own uninitialised-
// use warning then reports wherever they are inlined; the value is never
// read. The warning stays on for the rest of the library.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

namespace pl::raster {
namespace avx512 {
namespace {
#include "platform/raster/RasterLanesAvx512.h"
#include "platform/raster/RasterKernel.h"
} // namespace
} // namespace avx512

SpanFn PickSpanAvx512(const SpanKey& key) { return avx512::PickKernel(key); }

} // namespace pl::raster
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#else
pl::raster::SpanFn pl::raster::PickSpanAvx512(const SpanKey&) { return nullptr; }
#endif
