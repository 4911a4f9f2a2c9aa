#pragma once

// A small colour and depth target for rasterizer tests.
#include "platform/raster/Raster.h"

#include <cstddef>
#include <limits>
#include <vector>

struct TestTarget {
    int width, height;
    std::vector<uint32_t> colour;
    std::vector<uint16_t> depth;
    pl::raster::Rasterizer rast;

    TestTarget(int w, int h, uint32_t fill = 0, uint16_t z = 0xffff)
        : width(w), height(h), colour(std::size_t(w) * h, fill), depth(std::size_t(w) * h, z)
    {
        pl::raster::Target t;
        t.colour = colour.data();
        t.colourPitch = w;
        t.depth = depth.data();
        t.depthPitch = w;
        t.width = w;
        t.height = h;
        rast.SetTarget(t);
    }
    uint32_t At(int x, int y) const { return colour[std::size_t(y) * width + x]; }
    uint16_t ZAt(int x, int y) const { return depth[std::size_t(y) * width + x]; }
};

inline pl::raster::Vertex V(float x, float y, float oow = 1.0f)
{
    pl::raster::Vertex v;
    v.x = x;
    v.y = y;
    v.oow = oow;
    v.r = v.g = v.b = v.a = 255;
    return v;
}

// Flat constant colour, no depth, additive: every covered pixel gains the
// constant colour once per triangle.
inline pl::raster::RasterState CountingState()
{
    pl::raster::RasterState s;
    s.colourSource = pl::raster::ColourSource::Constant;
    s.constantColour = 0x00000001;
    s.colourOp = pl::raster::ColourOp::Colour;
    s.alphaOp = pl::raster::AlphaOp::Zero;
    s.srcBlend = pl::raster::Blend::One;
    s.dstBlend = pl::raster::Blend::One;
    return s;
}
