// Which instruction sets this build has and this processor runs.
#include "platform/raster/Raster.h"
#include "platform/raster/RasterSpan.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <thread>

namespace pl::raster {
namespace {

bool Built(SimdPath path)
{
    const SpanKey key = {0, false, LitForm()};
    switch (path) {
    case SimdPath::Portable: return true;
    case SimdPath::Sse2: return PickSpanSse2(key) != nullptr;
    case SimdPath::Avx2: return PickSpanAvx2(key) != nullptr;
    case SimdPath::Avx512: return PickSpanAvx512(key) != nullptr;
    }
    return false;
}

bool Runs(SimdPath path)
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    switch (path) {
    case SimdPath::Portable:
    case SimdPath::Sse2: return true;
    case SimdPath::Avx2: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    case SimdPath::Avx512:
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("avx512f") &&
               __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
               __builtin_cpu_supports("avx512dq");
    }
    return false;
#else
    return path == SimdPath::Portable;
#endif
}

// The set named by VO_RASTER_PATH (portable, sse2, avx2 or avx512), so that
// any program's drawing can be timed and compared set by set; false when
// it names none.
bool AskedPath(SimdPath* out)
{
    const char* asked = std::getenv("VO_RASTER_PATH");
    return asked && SimdPathFromName(asked, out);
}

} // namespace

// Only asks the build once the processor is known to run the set: the
// routines of a set are compiled for it, their picker too.
bool SimdPathSupported(SimdPath path) { return Runs(path) && Built(path); }

// The set asked for when the build has it and the processor runs it, else
// the best there is.
SimdPath BestSimdPath()
{
    static const SimdPath best = [] {
        SimdPath asked;
        if (AskedPath(&asked) && SimdPathSupported(asked))
            return asked;
        for (SimdPath p : {SimdPath::Avx512, SimdPath::Avx2, SimdPath::Sse2})
            if (SimdPathSupported(p))
                return p;
        return SimdPath::Portable;
    }();
    return best;
}

const char* SimdPathName(SimdPath path)
{
    switch (path) {
    case SimdPath::Portable: return "portable";
    case SimdPath::Sse2: return "SSE2";
    case SimdPath::Avx2: return "AVX2";
    case SimdPath::Avx512: return "AVX-512";
    }
    return "?";
}

bool SimdPathFromName(const char* name, SimdPath* out)
{
    static const struct {
        const char* name;
        SimdPath path;
    } kNames[] = {{"portable", SimdPath::Portable}, {"sse2", SimdPath::Sse2}, {"avx2", SimdPath::Avx2},
                  {"avx512", SimdPath::Avx512}};
    for (const auto& n : kNames)
        if (name && std::strcmp(name, n.name) == 0) {
            *out = n.path;
            return true;
        }
    return false;
}

int MachineThreads()
{
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? int(n) : 1;
}

} // namespace pl::raster
