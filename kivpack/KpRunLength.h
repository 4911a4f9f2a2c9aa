#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The run-length records of compressed package entries:
//   'e' n p0 p1 p2 p3  -> the 4-byte pattern repeated (n + 3) / 4 times
//   'f' n bytes...     -> n literal bytes ('g' is the same)

// Decodes src into exactly unpackedSize bytes at dst. False, with a short
// reason, when a record has an unknown tag, runs past the stored bytes, would
// write past unpackedSize, or the output falls short of it. Never reads or
// writes outside the two buffers.
bool KpDecodeRunLength(const uint8_t* src, size_t storedSize, uint8_t* dst, size_t unpackedSize,
                       const char** reason);

// Encodes data as 'e' records for runs of a repeated 4-byte pattern and 'f'
// records for everything else.
std::vector<uint8_t> KpEncodeRunLength(const uint8_t* data, size_t size);
