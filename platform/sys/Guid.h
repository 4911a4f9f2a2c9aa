#pragma once
#include <cstdint>

namespace pl {

// A new 16-byte identifier (a server's id): random bytes from the system.
void NewGuid(uint8_t out[16]);

} // namespace pl
