#pragma once
#include <cstdint>

// What this process has taken of the machine's memory.
namespace pl {

// The most resident memory the process has held at once since it started,
// in bytes; 0 when the system does not say.
uint64_t PeakResidentBytes();

// The resident memory the process holds now, in bytes; 0 when the system
// does not say.
uint64_t ResidentBytes();

} // namespace pl
