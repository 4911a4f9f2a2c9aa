#pragma once

// Internal to the rasterizer: a triangle set up for drawing, once, however
// many tiles it then lands in.
#include "platform/raster/RasterSpan.h"

namespace pl::raster {

struct RasterTriangle {
    Planes planes;
    // The triangle, or what is left of it inside the guard square, as a
    // convex polygon in 28.4 fixed point (drawn as a fan).
    int count;
    int32_t xy[8][2];
    // Pixels whose centres it may cover: [box0, box2) x [box1, box3).
    int box[4];
    // The vertices' nearest 1/w and z.
    float oowMax, zMin;

    // How far a pixel's computed value of attribute k may stray beyond the
    // plane through rounding.
    float Slack(int k) const;

    // False when the triangle covers no pixel centre anywhere: not finite,
    // no area, or gone after the guard cut.
    bool Setup(const Vertex& a, const Vertex& b, const Vertex& c, unsigned groups);
};

} // namespace pl::raster
