#include "platform/glide/GlideWindowKit.h"
#include "platform/raster/Raster.h"
#include "platform/sys/Clock.h"
#include "platform/video/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pl::glide;

namespace {

// A headless 64 x 48 window with the library open on it.
struct PlatformGlideDraw : glidekit::GlideWindowTest {
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Open(64, 48)); }
    uint32_t Shown(int x, int y)
    {
        int w = 0, h = 0;
        const uint32_t* f = window.GetFrame(&w, &h);
        return f && x < w && y < h ? f[y * w + x] & 0xffffff : 0xdeadbeef;
    }
};

} // namespace

TEST(PlatformGlideBoards, QueriesReportConfiguredBoards)
{
    BoardConfig b[2];
    b[0].type = BoardSst96;
    b[0].tmuCount = 1;
    b[1].fbiRevision = 0x100;
    SetBoards(b, 2);
    HwConfig hw;
    EXPECT_TRUE(grSstQueryBoards(&hw));
    EXPECT_EQ(hw.boardCount, 2);
    EXPECT_FALSE(grSstQueryHardware(&hw)) << "before grGlideInit";
    grGlideInit();
    ASSERT_TRUE(grSstQueryHardware(&hw));
    EXPECT_EQ(hw.board[0].type, BoardSst96);
    EXPECT_EQ(hw.board[1].fbiRevision, 0x100);
    grGlideShutdown();
    SetBoards(nullptr, 0);
    EXPECT_TRUE(grSstQueryBoards(&hw));
    EXPECT_EQ(hw.boardCount, 0);
    ResetBoards();
}

TEST_F(PlatformGlideDraw, ClearSwapAndFlatTriangle)
{
    EXPECT_EQ(grSstScreenWidth(), 64);
    EXPECT_EQ(grSstScreenHeight(), 48);
    grBufferClear(0x0000ff00, 255, 0xffff);   // BGRA: red
    grConstantColorValue(0xff000000);         // BGRA: blue
    grColorCombine(FnLocal, FactorZero, LocalConstant, OtherConstant, false);
    const Vertex a = V(0, 0), b = V(32, 0), c = V(0, 32);
    grDrawTriangle(&a, &b, &c);
    grBufferSwap(1);
    EXPECT_EQ(Shown(2, 2), 0x0000ffu);
    EXPECT_EQ(Shown(60, 40), 0xff0000u);
    EXPECT_EQ(window.GetPresentCount(), 1u);
    // The new back buffer is the old front buffer: still uncleared.
    std::vector<uint16_t> region(64 * 48);
    ASSERT_TRUE(grLfbReadRegion(BufferFront, 0, 0, 64, 48, 128, region.data()));
    EXPECT_EQ(region[2 * 64 + 2], 0x001f);
    EXPECT_EQ(region[40 * 64 + 60], 0xf800);
    EXPECT_FALSE(grLfbReadRegion(BufferFront, 60, 0, 8, 1, 16, region.data()));
}

// A swap waits for as many vertical retraces as its interval asks, up to
// the most an interval may ask; each swap still shows its frame.
TEST_F(PlatformGlideDraw, SwapIntervalWaitsForThatManyRetraces)
{
    struct Case {
        int interval;
        int leastFullPeriods; // whole refresh periods the swap must span
    };
    const Case cases[] = {{1, 0}, {2, 1}, {kMaxSwapInterval, kMaxSwapInterval - 1},
                          {kMaxSwapInterval + 1, kMaxSwapInterval - 1}, {1000, kMaxSwapInterval - 1}};
    uint64_t presented = window.GetPresentCount();
    for (const Case& c : cases) {
        grBufferClear(0, 255, 0xffff);
        const int64_t before = pl::PerfCounter();
        grBufferSwap(c.interval);
        const int64_t spent = pl::PerfCounter() - before;
        EXPECT_GE(spent, c.leastFullPeriods * pl::kRefreshMicros) << "interval " << c.interval;
        // Far below what an interval of a thousand would wait.
        EXPECT_LT(spent, 100 * pl::kRefreshMicros) << "interval " << c.interval;
        EXPECT_EQ(window.GetPresentCount(), ++presented) << "interval " << c.interval;
    }
}

// A window that does not wait for its refresh (a headless run on a fixed
// step) swaps at once whatever the interval, and shows every frame; waiting
// again, it waits as before.
TEST_F(PlatformGlideDraw, AWindowThatDoesNotWaitForItsRefreshSwapsAtOnce)
{
    window.SetRefreshWait(false);
    uint64_t presented = window.GetPresentCount();
    const int64_t before = pl::PerfCounter();
    for (int swap = 0; swap < 10; ++swap) {
        grBufferClear(0, 255, 0xffff);
        grBufferSwap(kMaxSwapInterval);
        EXPECT_EQ(window.GetPresentCount(), ++presented);
    }
    // Ten swaps that waited would span at least 10 x 3 whole periods.
    EXPECT_LT(pl::PerfCounter() - before, 10 * pl::kRefreshMicros);
    window.SetRefreshWait(true);
    const int64_t waited = pl::PerfCounter();
    grBufferSwap(2);
    EXPECT_GE(pl::PerfCounter() - waited, pl::kRefreshMicros);
}

TEST_F(PlatformGlideDraw, WBufferAndAuxiliaryLock)
{
    grDepthBufferMode(DepthWBuffer);
    grDepthMask(true);
    grDepthBufferFunction(CmpLess);
    grBufferClear(0, 0, 0xffff);
    Vertex a = V(0, 0, 0.25f), b = V(64, 0, 0.25f), c = V(0, 48, 0.25f);
    grDrawTriangle(&a, &b, &c);
    LfbInfo info;
    ASSERT_TRUE(grLfbLock(LfbReadOnly, BufferAux, 0, OriginUpperLeft, false, &info));
    const uint16_t* z = static_cast<const uint16_t*>(info.lfbPtr);
    EXPECT_EQ(info.strideInBytes, 128u);
    EXPECT_FLOAT_EQ(pl::raster::DecodeW(z[4 * 64 + 4]), 4.0f);
    EXPECT_EQ(z[47 * 64 + 63], 0xffff);
    EXPECT_TRUE(grLfbUnlock(LfbReadOnly, BufferAux));
    EXPECT_FALSE(grLfbLock(LfbWriteOnly, BufferAux, 0, OriginUpperLeft, false, &info));
}

// A palettised texture downloaded to unit 0, drawn with its palette, then
// with another palette: the decoded copy follows the palette in force.
TEST_F(PlatformGlideDraw, PalettedTextureFollowsPalette)
{
    std::vector<uint8_t> texels(8 * 8, 1);
    TexInfo info;
    info.largeLod = info.smallLod = Lod8;
    info.aspect = Aspect1x1;
    info.format = TexP8;
    info.data = texels.data();
    grTexDownloadMipMap(0, 4096, MipMapLevelsBoth, &info);
    EXPECT_EQ(GetDownloadCount(0), 1);
    grTexSource(0, 4096, MipMapLevelsBoth, &info);
    Palette pal = {};
    pal.entry[1] = 0x00123456;
    grTexDownloadTablePartial(0, TablePalette, &pal, 0, 255);
    grTexCombine(0, FnLocal, FactorZero, FnLocalAlpha, FactorZero, false, false);
    grColorCombine(FnScaleOther, FactorOne, LocalIterated, OtherTexture, false);
    Vertex a = V(0, 0), b = V(64, 0), c = V(0, 48);
    a.tmu[0].sow = 0;
    b.tmu[0].sow = 256;
    c.tmu[0].tow = 256;
    grDrawTriangle(&a, &b, &c);
    pal.entry[1] = 0x00abcdef;
    grTexDownloadTablePartial(0, TablePalette, &pal, 1, 1);
    Vertex d = V(64, 0), e = V(64, 48), f = V(0, 48);
    grDrawTriangle(&d, &e, &f);
    grBufferSwap(0);
    EXPECT_EQ(Shown(3, 3), 0x123456u);
    EXPECT_EQ(Shown(60, 44), 0xabcdefu);
    // Out of the unit's memory: refused, nothing written.
    info.data = texels.data();
    grTexDownloadMipMap(0, grTexMaxAddress(0) - 10, MipMapLevelsBoth, &info);
    EXPECT_EQ(GetDownloadCount(0), 1);
}

// Settings changed between two triangles, some of them changed and then
// set back: the second triangle (the right half) shows exactly what is in
// force when it is drawn, on one drawing thread and on several.
namespace {

struct SettingCase {
    const char* what;
    void (*between)();
    uint32_t right;   // shown at the right half, RGB
};

const SettingCase kSettingCases[] = {
    {"nothing", [] {}, 0x0000ff},
    {"a new constant", [] { grConstantColorValue(0x00ff0000); }, 0x00ff00},
    {"a constant set and set back", [] {
         grConstantColorValue(0x00ff0000);
         grConstantColorValue(0xff000000);
     }, 0x0000ff},
    {"the colour from the vertices", [] { grColorCombine(FnLocal, FactorZero, LocalIterated, OtherConstant, false); },
     0xffffff},
    {"the colour masked off", [] { grColorMask(false, false); }, 0xff0000},
    {"the colour masked off and on", [] {
         grColorMask(false, false);
         grColorMask(true, true);
     }, 0x0000ff},
    {"an additive blend", [] { grAlphaBlendFunction(BlendOne, BlendOne, BlendZero, BlendZero); }, 0xff00ff},
    {"a depth test that fails", [] {
         grDepthBufferMode(DepthWBuffer);
         grDepthBufferFunction(CmpNever);
     }, 0xff0000},
    {"a depth test set and set back", [] {
         grDepthBufferMode(DepthWBuffer);
         grDepthBufferFunction(CmpNever);
         grDepthBufferMode(DepthDisable);
     }, 0x0000ff},
};

} // namespace

TEST_F(PlatformGlideDraw, EachSettingChangeReachesTheNextTriangle)
{
    for (const int threads : {1, 4}) {
        SetRasterThreads(threads);
        for (const SettingCase& k : kSettingCases) {
            SCOPED_TRACE(std::string(k.what) + ", threads " + std::to_string(threads));
            grColorMask(true, true);
            grDepthBufferMode(DepthDisable);
            grDepthBufferFunction(CmpLess);
            grAlphaBlendFunction(BlendOne, BlendZero, BlendZero, BlendZero);
            grBufferClear(0x0000ff00, 255, 0xffff);   // BGRA: red
            grConstantColorValue(0xff000000);         // BGRA: blue
            grColorCombine(FnLocal, FactorZero, LocalConstant, OtherConstant, false);
            const Vertex a = V(0, 0), b = V(32, 0), c = V(0, 48), d = V(32, 48);
            grDrawTriangle(&a, &b, &c);
            grDrawTriangle(&b, &d, &c);
            k.between();
            const Vertex e = V(32, 0), f = V(64, 0), g = V(32, 48), h = V(64, 48);
            grDrawTriangle(&e, &f, &g);
            grDrawTriangle(&f, &h, &g);
            grBufferSwap(0);
            EXPECT_EQ(Shown(4, 24), 0x0000ffu);
            EXPECT_EQ(Shown(60, 24), k.right);
        }
    }
    SetRasterThreads(0);
}

TEST(PlatformGlideWindow, OpenFailures)
{
    pl::Window::SetHeadless(true);
    ResetBoards();
    pl::Window w;
    ASSERT_TRUE(w.Create("glide", 100, 80, false));
    EXPECT_FALSE(grSstWinOpen(&w, Res640x480, 0, ColourBgra, OriginUpperLeft, 2, 1)) << "not initialised";
    grGlideInit();
    EXPECT_FALSE(grSstWinOpen(&w, 42, 0, ColourBgra, OriginUpperLeft, 2, 1));
    FailNextWinOpen();
    EXPECT_FALSE(grSstWinOpen(&w, Res640x480, 0, ColourBgra, OriginUpperLeft, 2, 1));
    // Full screen in the mode's size, and the window's size back at close.
    ASSERT_TRUE(grSstWinOpen(&w, Res640x480, 0, ColourBgra, OriginUpperLeft, 2, 1));
    EXPECT_EQ(w.GetWidth(), 640);
    EXPECT_TRUE(w.IsFullscreen());
    EXPECT_FALSE(grSstWinOpen(&w, Res640x480, 0, ColourBgra, OriginUpperLeft, 2, 1)) << "already open";
    grSstWinClose();
    EXPECT_EQ(w.GetWidth(), 100);
    EXPECT_FALSE(w.IsFullscreen());
    grGlideShutdown();
    pl::Window::SetHeadless(false);
}
