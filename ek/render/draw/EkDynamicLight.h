#pragma once
#include "ek/scene/math/EkColorFlt.h"
#include "ek/scene/math/EkCoord3d.h"

class EkLight;

// Strength f of a light at a surface point: d runs from the point to the
// light, s = d . n for the unit surface normal n (both in camera space, the
// light's relation and spot direction refreshed). Full cosine strength s/|d|
// fading linearly from the inner to the outer range and from the inner to
// the outer cone. False when the light does not count (behind the surface,
// out of range or outside its cone).
bool EkDynamicLightFactor(const EkLight& light, const EkCoord3d& d, float s, float& f);

// The screen rule: each channel of acc times (1 - f x light colour x light
// intensity).
void EkApplyLight(const EkLight& light, float f, EkColorFlt& acc);

// acos of a cosine that rounding may have pushed beyond [-1, 1].
float EkSafeAcos(float c);
float EkSafeAsin(float s);
