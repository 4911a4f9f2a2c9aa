/*
 * One shared seed steps modulo 2^32; after SRand(1), Rand first gives 41.
 */
#include "platform/sys/Random.h"

namespace pl {
namespace {
uint32_t g_seed = 1;
}

void SRand(uint32_t seed) { g_seed = seed; }

int Rand()
{
    g_seed = g_seed * 214013u + 2531011u;
    return static_cast<int>((g_seed >> 16) & kRandMax);
}

} // namespace pl
