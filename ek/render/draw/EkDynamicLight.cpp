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

bool EkDynamicLightFactor(const EkLight& light, const EkCoord3d& d, float s, float& f)
{
    if (!(s > 0.0f))
        return false;
    const float distSq = d.LengthSq();
    if (!(distSq < light.range * light.range))
        return false;
    const float dist = std::sqrt(distSq);
    f = s / dist;
    if (light.range != FLT_MAX && dist > light.innerRange)
        f = (light.range - dist) / (light.range - light.innerRange) * f;
    if (light.innerCone < 3.1415927f) {
        const float angle = EkSafeAcos(-d.Dot(light.spotDirCamera) / dist);
        if (angle > light.outerCone)
            return false;
        if (angle > light.innerCone)
            f = (light.outerCone - angle) / (light.outerCone - light.innerCone) * f;
    }
    return true;
}

void EkApplyLight(const EkLight& light, float f, EkColorFlt& acc)
{
    acc.r *= 1.0f - f * light.color.r * light.intensity;
    acc.g *= 1.0f - f * light.color.g * light.intensity;
    acc.b *= 1.0f - f * light.color.b * light.intensity;
}
