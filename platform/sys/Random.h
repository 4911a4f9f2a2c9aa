#pragma once
#include <cstdint>

// The engine's formulas were tuned against the classic 15-bit C library
// generator, so every "rand" in the game goes through this one instead of the
// host's: same range (0..32767), same step, same seeding.
namespace pl {

constexpr int kRandMax = 0x7fff;

void SRand(uint32_t seed);
int Rand();

} // namespace pl
