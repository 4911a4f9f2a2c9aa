#pragma once

// A small colour and depth target for rasterizer tests, and the ways of
// drawing every test runs under: each instruction set the machine has, on
// one thread and on several (tiles).
#include "platform/raster/Raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

struct RasterConfig {
    pl::raster::SimdPath path;
    int threads;
};

inline void PrintTo(const RasterConfig& c, std::ostream* os)
{
    *os << pl::raster::SimdPathName(c.path) << " on " << c.threads << " thread" << (c.threads > 1 ? "s" : "");
}

inline std::vector<RasterConfig> AllRasterConfigs()
{
    using pl::raster::SimdPath;
    std::vector<RasterConfig> all;
    for (SimdPath p : {SimdPath::Portable, SimdPath::Sse2, SimdPath::Avx2, SimdPath::Avx512})
        if (pl::raster::SimdPathSupported(p))
            for (int threads : {1, 3})
                all.push_back({p, threads});
    return all;
}

inline std::string RasterConfigName(const ::testing::TestParamInfo<RasterConfig>& info)
{
    std::string name;
    for (const char* c = pl::raster::SimdPathName(info.param.path); *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name + "_" + std::to_string(info.param.threads) + "threads";
}

// Every TEST_P of a fixture runs under every configuration.
#define VO_RASTER_CONFIGS(Fixture) \
    INSTANTIATE_TEST_SUITE_P(All, Fixture, ::testing::ValuesIn(AllRasterConfigs()), RasterConfigName)

struct TestTarget {
    int width, height;
    std::vector<uint32_t> colour;
    std::vector<uint16_t> depth;
    pl::raster::Rasterizer rast;

    TestTarget(int w, int h, uint32_t fill = 0, uint16_t z = 0xffff, RasterConfig config = {pl::raster::BestSimdPath(), 1})
        : width(w), height(h), colour(std::size_t(w) * h, fill), depth(std::size_t(w) * h, z)
    {
        rast.SetSimdPath(config.path);
        rast.SetThreads(config.threads);
        pl::raster::Target t;
        t.colour = colour.data();
        t.colourPitch = w;
        t.depth = depth.data();
        t.depthPitch = w;
        t.width = w;
        t.height = h;
        rast.SetTarget(t);
    }
    // Reads flush what threads still have to draw.
    uint32_t At(int x, int y)
    {
        rast.Flush();
        return colour[std::size_t(y) * width + x];
    }
    uint16_t ZAt(int x, int y)
    {
        rast.Flush();
        return depth[std::size_t(y) * width + x];
    }
    const std::vector<uint32_t>& Colour()
    {
        rast.Flush();
        return colour;
    }
    const std::vector<uint16_t>& Depth()
    {
        rast.Flush();
        return depth;
    }
    // The target as it was made, for the next drawing: a test of many
    // small drawings keeps one rasterizer and its threads (starting them
    // anew for each drawing was most of such a test's time).
    void Clear(uint32_t fill = 0, uint16_t z = 0xffff)
    {
        rast.Flush();
        std::fill(colour.begin(), colour.end(), fill);
        std::fill(depth.begin(), depth.end(), z);
    }
};

// A fixture whose tests run under every configuration; Target makes a
// target drawn that way.
class RasterTest : public ::testing::TestWithParam<RasterConfig> {
protected:
    TestTarget Target(int w, int h, uint32_t fill = 0, uint16_t z = 0xffff) { return TestTarget(w, h, fill, z, GetParam()); }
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

// The fill rule written out plainly: a pixel belongs to a triangle when its
// centre lies inside, or on an edge that is a top edge (horizontal, the
// inside below) or a left edge (the inside to its right), in exact
// arithmetic on the corners rounded to 1/16 pixel.
inline int64_t Sixteenths(float v)
{
    const double f = double(v) * 16.0;
    return int64_t(f + std::copysign(0.5, f));
}

inline bool CoversCentre(const pl::raster::Vertex* v, int px, int py)
{
    int64_t x[3], y[3];
    for (int i = 0; i < 3; ++i) {
        x[i] = Sixteenths(v[i].x);
        y[i] = Sixteenths(v[i].y);
    }
    const int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
    if (area == 0)
        return false;
    const int64_t cx = 16 * px + 8, cy = 16 * py + 8;
    for (int i = 0; i < 3; ++i) {
        // Edges taken so that the inside is on their positive side.
        const int a = area > 0 ? i : (i + 1) % 3, b = area > 0 ? (i + 1) % 3 : i;
        const int64_t dx = x[b] - x[a], dy = y[b] - y[a];
        const int64_t e = dx * (cy - y[a]) - dy * (cx - x[a]);
        const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
        if (e < 0 || (e == 0 && !topLeft))
            return false;
    }
    return true;
}

// The first pixel of a picture whose count is not the rule's for the
// triangle v (its offset, y * width + x), or -1 when every pixel's is. One
// assertion a picture instead of one a pixel: under the sanitizers the
// assertions' own work was most of a coverage test's time.
inline long FirstPixelOffTheRule(const std::vector<uint32_t>& drawn, int width, int height,
                                 const pl::raster::Vertex* v)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const long at = long(y) * width + x;
            if (drawn[size_t(at)] != (CoversCentre(v, x, y) ? 1u : 0u))
                return at;
        }
    return -1;
}

