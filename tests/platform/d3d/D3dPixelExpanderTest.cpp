// The pixel expander that decodes textures and locked buffers gives, for
// every format, exactly what a pixel expanded on its own gives.
#include "platform/d3d/D3dInternal.h"

#include <gtest/gtest.h>

using namespace pl::d3d;

TEST(PlatformD3dPixelExpander, MatchesExpandPixelForEveryFormat)
{
    struct Case {
        const char* name;
        PixelFormat format;
    } cases[] = {
        {"RGB565", RgbFormat(16, 0xf800, 0x07e0, 0x001f, 0)},
        {"RGB555", RgbFormat(16, 0x7c00, 0x03e0, 0x001f, 0)},
        {"ARGB1555", RgbFormat(16, 0x7c00, 0x03e0, 0x001f, 0x8000)},
        {"ARGB4444", RgbFormat(16, 0x0f00, 0x00f0, 0x000f, 0xf000)},
        {"RGB332", RgbFormat(8, 0xe0, 0x1c, 0x03, 0)},
        {"BGR565", RgbFormat(16, 0x001f, 0x07e0, 0xf800, 0)},
        {"RGB888", RgbFormat(24, 0xff0000, 0xff00, 0xff, 0)},
        {"ARGB8888", RgbFormat(32, 0xff0000, 0xff00, 0xff, 0xff000000u)},
        {"ARGB2101010", RgbFormat(32, 0x3ff00000, 0xffc00, 0x3ff, 0xc0000000u)},
        {"red only", RgbFormat(16, 0xf800, 0, 0, 0)},
        // A mask whose bits lie apart, and one whose set spans more than a
        // byte with fewer than eight bits.
        {"scattered", RgbFormat(16, 0xa000, 0x0500, 0x0050, 0x0005)},
        {"wide scatter", RgbFormat(16, 0x8001, 0x0ff0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelExpander expand(c.format);
        if (c.format.bitCount <= 16) {
            const uint32_t values = 1u << c.format.bitCount;
            for (uint32_t v = 0; v < values; ++v)
                ASSERT_EQ(expand(v), ExpandPixel(c.format, v)) << "value " << v;
        } else {
            uint32_t v = 12345;
            for (int i = 0; i < 200000; ++i) {
                v = v * 1664525u + 1013904223u;
                ASSERT_EQ(expand(v), ExpandPixel(c.format, v)) << "value " << v;
            }
            for (uint32_t edge : {0u, 0xffffffffu, 0x80000000u, 0x00ffffffu, 0x3ff003ffu})
                ASSERT_EQ(expand(edge), ExpandPixel(c.format, edge)) << "value " << edge;
        }
    }
}

// The widened channels themselves: a five-bit channel repeats its top bits,
// a missing alpha is opaque, a missing colour channel is dark.
TEST(PlatformD3dPixelExpander, WidensNarrowChannels)
{
    struct Case {
        PixelFormat format;
        uint32_t value, argb;
    } cases[] = {
        {RgbFormat(16, 0xf800, 0x07e0, 0x001f, 0), 0xffff, 0xffffffffu},
        {RgbFormat(16, 0xf800, 0x07e0, 0x001f, 0), 0x8410, 0xff848284u},   // 16, 32, 16 of 31, 63, 31
        {RgbFormat(16, 0x0f00, 0x00f0, 0x000f, 0xf000), 0x7f80, 0x77ff8800u},
        {RgbFormat(16, 0x7c00, 0x03e0, 0x001f, 0x8000), 0x801f, 0xff0000ffu},
        {RgbFormat(16, 0xf800, 0, 0, 0), 0xffff, 0xffff0000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PixelExpander(c.format)(c.value), c.argb) << std::hex << c.value;
}
