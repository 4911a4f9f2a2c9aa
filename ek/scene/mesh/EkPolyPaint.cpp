/*
 * Converts a float channel to a byte, wrapping instead of saturating: 1.0 gives 255, 1.5 gives 382
 * & 0xff = 126.
 */
#include "ek/scene/mesh/EkPolyPaint.h"

unsigned char EkPolyPaint::FloatToByte(float c)
{
    double v = double(c) * 255.0;
    if (!(v > -2147483648.0))
        return 0; // also NaN
    if (v > 2147483647.0)
        v = 2147483647.0;
    return static_cast<unsigned char>(static_cast<int>(v) & 0xff);
}
