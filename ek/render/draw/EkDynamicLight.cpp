/*
 * Keeps acos and asin within their domain: cosines or sines beyond the limits give the end angles,
 * and NaN gives 0.
 */
#include "ek/render/draw/EkDynamicLight.h"

#include "ek/scene/lights/EkLight.h"

#include <cfloat>
#include <cmath>

float EkSafeAcos(float c)
{
    if (!(c > -1.0f))
        return c == c ? 3.14159265f : 0.0f; // NaN counts as straight on
    return c >= 1.0f ? 0.0f : std::acos(c);
}

float EkSafeAsin(float s)
{
    if (!(s > -1.0f))
        return s == s ? -1.57079633f : 0.0f;
    return s >= 1.0f ? 1.57079633f : std::asin(s);
}
