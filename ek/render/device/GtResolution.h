#pragma once
#include <cstdint>

// One screen mode: seven 32-bit words.
struct GtResolution {
    int32_t id;          // driver-defined, passed back to GtDevice::CreateScreen
    int32_t width;
    int32_t height;
    float fwidth;        // the same sizes as floats
    float fheight;
    int32_t bitsPerPixel;
    int32_t reserved;    // left unset by drivers
};
