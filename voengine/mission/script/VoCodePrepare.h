#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The interpreter's op for every word of an event's code (see
// VoMachineOp.h): the code read instruction by instruction from its first
// word, with common sequences fused into one op.
std::vector<uint8_t> VoPrepareCode(const uint32_t* code, size_t count);
