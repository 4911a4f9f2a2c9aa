#pragma once
#include "voengine/net/NetProtocol.h"

#include <cstdint>

// Unreliable messages packed back to back until they leave as one datagram.
struct NetPackBuffer {
    uint8_t bytes[kNetBufferSize];
    uint32_t used = 0;

    bool Fits(uint32_t length) const { return used + kNetHeaderSize + length <= kNetBufferSize; }
    // Appends a header and the payload; the caller made sure it fits.
    void Append(uint32_t type, const uint8_t* payload, uint32_t length);
};
