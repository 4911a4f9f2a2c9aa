// The Glide stand-in drawing on several threads: reads of the frame, swaps,
// texture downloads and the performance counters see every primitive drawn
// before them, and nothing drawn after.
#include "platform/glide/GlideWindowKit.h"
#include "platform/raster/Raster.h"
#include "platform/video/Window.h"

#include <gtest/gtest.h>

#include <vector>

using namespace pl::glide;

namespace {

// A headless 640 x 480 window with the library open on it and its
// rasterizer on four threads.
class PlatformGlideThreads : public glidekit::GlideWindowTest {
protected:
    void SetUp() override
    {
        SetRasterThreads(4);
        ASSERT_NO_FATAL_FAILURE(Open(640, 480));
        grColorCombine(FnLocal, FactorZero, LocalConstant, OtherConstant, false);
    }
    void TearDown() override
    {
        GlideWindowTest::TearDown();
        SetRasterThreads(0);
    }
    static void Rect(float x0, float y0, float x1, float y1, float oow = 1.0f)
    {
        const Vertex a = V(x0, y0, oow), b = V(x1, y0, oow), c = V(x1, y1, oow), d = V(x0, y1, oow);
        grDrawTriangle(&a, &b, &c);
        grDrawTriangle(&a, &c, &d);
    }
    static uint16_t BackPixel(int x, int y)
    {
        uint16_t v = 0;
        EXPECT_TRUE(grLfbReadRegion(BufferBack, uint32_t(x), uint32_t(y), 1, 1, 2, &v));
        return v;
    }
    // The 8 x 8 texture at address 0, downloaded and drawn with.
    static void Download(TexInfo* info, const void* data)
    {
        info->data = data;
        grTexDownloadMipMap(0, 0, MipMapLevelsBoth, info);
        grTexSource(0, 0, MipMapLevelsBoth, info);
    }
    // An 8 x 8 texture of the format downloaded, its texels alone colouring
    // what is drawn.
    static TexInfo UseTexture8(int format, const void* data)
    {
        TexInfo info;
        info.largeLod = info.smallLod = Lod8;
        info.aspect = Aspect1x1;
        info.format = format;
        Download(&info, data);
        grTexCombine(0, FnLocal, FactorZero, FnLocalAlpha, FactorZero, false, false);
        grColorCombine(FnScaleOther, FactorOne, LocalIterated, OtherTexture, false);
        return info;
    }
};

} // namespace

TEST_F(PlatformGlideThreads, SettingAppliesToTheOpenWindow)
{
    EXPECT_EQ(GetRasterThreads(), 4);
    SetRasterThreads(1);
    EXPECT_EQ(GetRasterThreads(), 1);
    grConstantColorValue(0x0000ff00);   // B, G, R, A from the top byte: red
    Rect(0, 0, 640, 480);
    EXPECT_EQ(BackPixel(600, 400), 0xf800);
    SetRasterThreads(-1);
    EXPECT_EQ(GetRasterThreads(), 0);
}

// Reads of the back buffer and of the depth buffer, and the counters, come
// after everything drawn before them.
TEST_F(PlatformGlideThreads, ReadsAndCountersSeeEveryPrimitive)
{
    grDepthBufferMode(DepthWBuffer);
    grDepthMask(true);
    grDepthBufferFunction(CmpLess);
    grBufferClear(0, 0, 0xffff);
    grSstResetPerfStats();
    grConstantColorValue(0xff0000ff);
    Rect(0, 0, 640, 480, 0.5f);
    grConstantColorValue(0x00ff00ff);
    Rect(100, 100, 600, 450, 0.25f);    // farther: hidden
    EXPECT_EQ(BackPixel(620, 470), BackPixel(300, 300));
    PerfStats stats;
    grSstPerfStats(&stats);
    EXPECT_EQ(stats.pixelsIn, 640u * 480u + 500u * 350u);
    EXPECT_EQ(stats.zFuncFail, 500u * 350u);
    EXPECT_EQ(stats.pixelsOut, 640u * 480u);
    LfbInfo info;
    ASSERT_TRUE(grLfbLock(LfbReadOnly, BufferAux, 0, OriginUpperLeft, false, &info));
    const uint16_t* z = static_cast<const uint16_t*>(info.lfbPtr);
    EXPECT_FLOAT_EQ(pl::raster::DecodeW(z[479 * 640 + 639]), 2.0f);
    EXPECT_TRUE(grLfbUnlock(LfbReadOnly, BufferAux));
    // A swap shows it all; closing with work recorded loses nothing and
    // touches nothing freed.
    grBufferSwap(0);
    int w = 0, h = 0;
    const uint32_t* f = window.GetFrame(&w, &h);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f[479 * w + 639], f[0]);
    Rect(0, 0, 640, 480, 0.75f);
    grSstWinClose();
}

// A texture downloaded over the memory of one already drawn with: the
// earlier primitives keep the texels they were drawn with.
TEST_F(PlatformGlideThreads, DownloadAfterDrawingKeepsEarlierPixels)
{
    std::vector<uint16_t> red(8 * 8, 0xf800), green(8 * 8, 0x07e0);
    TexInfo info = UseTexture8(TexRgb565, red.data());
    Rect(0, 0, 320, 480);
    Download(&info, green.data());
    Rect(320, 0, 640, 480);
    EXPECT_EQ(BackPixel(100, 100), 0xf800);
    EXPECT_EQ(BackPixel(500, 100), 0x07e0);
}

// A new palette decodes a paletted texture again in place: primitives
// drawn with the old copy keep its texels, every frame after a swap too
// (the old copies are let go once drawn), on one thread as on several.
TEST_F(PlatformGlideThreads, NewPaletteKeepsEarlierPixels)
{
    std::vector<uint8_t> index(8 * 8, 7);
    UseTexture8(TexP8, index.data());
    Palette palette = {};
    for (int frame = 0; frame < 4; ++frame) {
        SetRasterThreads(frame < 2 ? 4 : 1);
        for (int band = 0; band < 4; ++band) {
            palette.entry[7] = band % 2 ? 0x0000ff00u : 0x00ff0000u;   // green, red
            grTexDownloadTablePartial(0, TablePalette, &palette, 7, 7);
            Rect(float(160 * band), 0, float(160 * band + 160), 480);
        }
        for (int band = 0; band < 4; ++band)
            EXPECT_EQ(BackPixel(160 * band + 80, 240), band % 2 ? 0x07e0 : 0xf800) << "frame " << frame << ", band " << band;
        grBufferSwap(0);
    }
}

// The counters never wait for the board: a frame's pixels are counted by
// the swap after its own, on one thread as on several, whether textures
// were replaced while it was drawn; an idle counts everything at once.
TEST_F(PlatformGlideThreads, CountersHoldTheFrameBeforeTheLastSwap)
{
    std::vector<uint16_t> red(8 * 8, 0xf800), green(8 * 8, 0x07e0);
    for (int threads : {1, 4}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        SetRasterThreads(threads);
        grSstIdle();
        grSstResetPerfStats();
        uint32_t last = 0;   // the pixels of the frame swapped last
        // Rectangles of different sizes: a frame counted early, late or
        // twice shows.
        for (int side : {40, 100, 160, 220}) {
            TexInfo info = UseTexture8(TexRgb565, red.data());
            Rect(0, 0, float(side), float(side));
            // The texture memory is downloaded over while the frame uses it.
            Download(&info, green.data());
            Rect(0, 0, 10, 10);
            PerfStats stats;
            grSstPerfStats(&stats);
            EXPECT_EQ(stats.pixelsOut, 0u) << "side " << side << ": nothing finished since the reset";
            grBufferSwap(0);
            grSstPerfStats(&stats);
            EXPECT_EQ(stats.pixelsOut, last) << "side " << side;
            EXPECT_EQ(stats.pixelsIn, last) << "side " << side;
            grSstResetPerfStats();
            last = uint32_t(side * side + 100);
        }
        Rect(0, 0, 30, 30);
        grSstIdle();
        PerfStats stats;
        grSstPerfStats(&stats);
        EXPECT_EQ(stats.pixelsOut, last + 900u) << "the frame swapped last and the one recorded";
        grSstResetPerfStats();
    }
}
