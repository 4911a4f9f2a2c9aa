#pragma once
#include <cstdint>

// The sort key of a thing at scaled depth d (its depth over the far
// distance times 2^28): 0x80000000 - d toward zero, so that deeper things
// get smaller keys and are drawn first. Within the far distance all keys
// lie between 0x80000000 - 2^28 and 0x80000000; things far beyond it, or
// far behind the eye, are held at the ends of the key range instead of
// overflowing the conversion and wrapping round to the other end.
inline uint32_t EkDepthKey(float d)
{
    const float limit = 2147483520.0f; // the largest float below 2^31
    int32_t v;
    if (d >= limit)
        v = 2147483520;
    else if (d <= -limit)
        v = -2147483520;
    else if (d == d)
        v = int32_t(d);
    else
        v = 0; // NaN
    return 0x80000000u - uint32_t(v);
}
