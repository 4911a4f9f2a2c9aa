#pragma once
#include "ek/scene/math/EkColorFlt.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/math/EkCoord3d.h"

#include <cfloat>
#include <cmath>

// acos of a cosine that rounding may have pushed beyond [-1, 1].
float EkSafeAcos(float c);
float EkSafeAsin(float s);

// Strength f of a light at a surface point: d runs from the point to the
// light, s = d . n for the unit surface normal n (both in camera space, the
// light's relation and spot direction refreshed). Full cosine strength s/|d|
// fading linearly from the inner to the outer range and from the inner to
// the outer cone. False when the light does not count (behind the surface,
// out of range or outside its cone).
// Inline: asked for every light that reaches a lit vertex or polygon.
inline bool EkDynamicLightFactor(const EkLight& light, const EkCoord3d& d, float s, float& f)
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
    if (light.LimitedByCone()) {
        const float angle = EkSafeAcos(-d.Dot(light.spotDirCamera) / dist);
        if (angle > light.outerCone)
            return false;
        if (angle > light.innerCone)
            f = (light.outerCone - angle) / (light.outerCone - light.innerCone) * f;
    }
    return true;
}

// The screen rule: each channel of acc times (1 - f x light colour x light
// intensity).
inline void EkApplyLight(const EkLight& light, float f, EkColorFlt& acc)
{
    acc.r *= 1.0f - f * light.color.r * light.intensity;
    acc.g *= 1.0f - f * light.color.g * light.intensity;
    acc.b *= 1.0f - f * light.color.b * light.intensity;
}
