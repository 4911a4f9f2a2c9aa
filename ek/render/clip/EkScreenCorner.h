#pragma once
#include "ek/render/clip/EkPolyVertex.h"
#include "ek/scene/math/EkColorFltA.h"

class EkCameraData;

// A corner of a screen-aligned shape (sprite, lens star, flare element):
// already projected, at screen (x, y) with depth w (camera-space depth z),
// texture coordinates (u, v) and a colour, the w-weighted copies filled in.
void EkSetScreenCorner(EkPolyVertex& v, float x, float y, float w, float z, float u, float tv, const EkColorFltA& c);

// Hands a triangle of such corners to the camera's clip chain after the
// distance clip (the pass's clip, then the viewport, then the screen).
void EkClipScreenTriangle(EkCameraData* camera, EkPolyVertex& a, EkPolyVertex& b, EkPolyVertex& c);
