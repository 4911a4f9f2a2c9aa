#include "GlideTestUtil.h"

#include "drivers/gtglide/GtGlideScreen.h"
#include "drivers/gtglide/GtGlideTexture.h"
#include "ek/render/device/GtFormat.h"
#include "ek/render/image/GtImage.h"
#include "ek/render/device/GtStatistics.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>

using namespace pl::glide;

namespace {

struct GtglideScreenTest : ::testing::Test {
    std::unique_ptr<HeadlessScope> scope;
    pl::Window window;
    std::unique_ptr<GtGlideDevice> device;
    GtGlideScreen* screen = nullptr;
    GtTextureBank bank;

    void Open(const BoardConfig* board = nullptr, bool fullScreen = false)
    {
        scope.reset(new HeadlessScope);
        if (board)
            SetBoards(board, 1);
        ASSERT_TRUE(window.Create("glide", 320, 200, false));
        device.reset(new GtGlideDevice(nullptr));
        device->FindOption("Fullscreen")->value.b = fullScreen;
        device->ApplyOptions();
        device->statistics = new GtStatistics;
        screen = static_cast<GtGlideScreen*>(device->CreateScreen(7, &window));
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override
    {
        delete screen;
        screen = nullptr;
        device.reset();
        window.Destroy();
        scope.reset();
    }
    uint32_t Pixel(int x, int y)
    {
        int w = 0, h = 0;
        const uint32_t* f = window.GetFrame(&w, &h);
        return f && x < w && y < h ? f[size_t(y) * size_t(w) + size_t(x)] & 0xffffff : 0xdeadbeef;
    }
    void Quad(float x0, float y0, float x1, float y1, float r, float g, float b, float a = 1, float w = 1)
    {
        GtVertex v[4] = {MakeVertex(x0, y0, r, g, b, a, w), MakeVertex(x1, y0, r, g, b, a, w),
                         MakeVertex(x1, y1, r, g, b, a, w), MakeVertex(x0, y1, r, g, b, a, w)};
        SetTex(v[0], 0, 0);
        SetTex(v[1], 1, 0);
        SetTex(v[2], 1, 1);
        SetTex(v[3], 0, 1);
        for (GtVertex& x : v) {
            x.tex3 = x.tex1;
        }
        screen->RenderTriangle(&v[0], &v[1], &v[2]);
        screen->RenderTriangle(&v[0], &v[2], &v[3]);
    }
    MemTexture* Plain(uint32_t argb, GT_FMT format = GT_FMT_RGB565)
    {
        auto* t = new MemTexture(&bank);
        EXPECT_TRUE(t->Make(16, 16, format, std::vector<uint32_t>(256, argb)));
        EXPECT_TRUE(device->LoadTexture(t));
        return t;
    }
    void Drop(MemTexture* t)
    {
        device->UnloadTexture(t);
        delete t;
    }
};

} // namespace

// The windowed open sizes the window to the mode and gives it back.
TEST_F(GtglideScreenTest, OpenSizesWindow)
{
    Open();
    EXPECT_EQ(screen->width, 640);
    EXPECT_EQ(screen->height, 480);
    EXPECT_EQ(window.GetWidth(), 640);
    EXPECT_EQ(device->CreateScreen(7, &window), nullptr) << "one screen at a time";
    delete screen;
    screen = nullptr;
    EXPECT_EQ(device->screen, nullptr);
    EXPECT_EQ(window.GetWidth(), 320);
    FailNextWinOpen();
    EXPECT_EQ(device->CreateScreen(7, &window), nullptr);
    EXPECT_EQ(device->CreateScreen(5, &window), nullptr) << "no such mode";
}

// The same texture twice in a frame: one miss, one hit.
TEST_F(GtglideScreenTest, CacheHitsAndMisses)
{
    Open();
    MemTexture* t = Plain(0xff00ff00);
    GtMaterial m;
    m.gouraud = 1;
    m.texture = t;
    screen->SetRenderState(GT_RS_NONE);
    screen->SetMaterial(&m);
    Quad(10, 10, 50, 50, 1, 1, 1);
    GtStatistics* st = device->statistics;
    EXPECT_EQ(st->textureCacheMisses, 1u);
    EXPECT_EQ(st->textureCacheHits, 1u);
    EXPECT_EQ(st->renderedTriangles, 2u);
    EXPECT_EQ(GetDownloadCount(0), 1);
    screen->ScreenFlip();
    EXPECT_EQ(Pixel(30, 30), 0x00ff00u);
    EXPECT_EQ(st->allocatedTextures, 1u);
    EXPECT_EQ(st->renderedTextures, 1u);
    EXPECT_EQ(st->renderedTextureBytes, 512u);
    EXPECT_EQ(st->textureMemory, 4u << 20);
    EXPECT_EQ(st->driverReserved3, 640u * 480u);
    EXPECT_EQ(st->reserved6, 0u) << "pixels are counted with the next flip";
    screen->ScreenFlip();
    EXPECT_EQ(st->reserved6, 40u * 40u);
    EXPECT_EQ(st->renderedTriangleBytes, 2u * 40u * 40u);
    Drop(t);
}

// The pixels a frame drew are counted by the flip after its own, without
// waiting for the frame to be drawn, on one drawing thread as on several.
TEST_F(GtglideScreenTest, PixelsCountedWithTheNextFlip)
{
    Open();
    GtMaterial m;
    m.gouraud = 1;
    screen->SetMaterial(&m);
    screen->SetRenderState(GT_RS_NONE);
    GtStatistics* st = device->statistics;
    for (int threads : {1, 4}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        SetRasterThreads(threads);
        screen->ScreenFlip();   // counts what came before
        st->Clear();
        uint32_t last = 0;
        // Quads of different sizes: a frame counted early, late or twice
        // shows.
        for (int side : {20, 50, 110, 300}) {
            Quad(0, 0, float(side), float(side), 1, 1, 1);
            screen->ScreenFlip();
            EXPECT_EQ(st->reserved6, last) << "side " << side;
            st->Clear();
            last = uint32_t(side * side);
        }
        screen->ScreenFlip();
        EXPECT_EQ(st->reserved6, last);
    }
    SetRasterThreads(0);
}

// A unit without room for any texture draws untextured instead of failing.
TEST_F(GtglideScreenTest, NoTextureMemoryDrawsUntextured)
{
    BoardConfig b;
    b.tmuCount = 1;
    b.tmu[0].ramMB = 0;
    Open(&b);
    MemTexture* t = Plain(0xff00ff00);
    GtMaterial m;
    m.gouraud = 1;
    m.texture = t;
    screen->SetRenderState(GT_RS_NONE);
    screen->SetMaterial(&m);
    Quad(10, 10, 50, 50, 1, 0, 0);
    screen->ScreenFlip();
    EXPECT_EQ(Pixel(30, 30), 0xff0000u);
    EXPECT_EQ(device->statistics->textureCacheMisses, 0u);
    Drop(t);
}

// The same fog density twice builds the table once: a table put in by hand
// in between stays.
TEST_F(GtglideScreenTest, FogTableBuiltOncePerDensity)
{
    Open();
    EkColorFlt white(1, 1, 1);
    screen->SetFog(&white);
    screen->SetFog(0.05f);
    uint8_t none[64] = {};
    grFogTable(none);
    screen->SetFog(0.05f);
    screen->SetFog(true);
    GtMaterial m;
    screen->SetMaterial(&m);
    screen->SetRenderState(GT_RS_ZTEST_ZWRITE);
    screen->ScreenClear();
    Quad(0, 0, 64, 64, 0, 0, 0, 1, 1.0f / 200);
    screen->ScreenFlip();
    EXPECT_EQ(Pixel(30, 30), 0x000000u);
    screen->SetFog(0.06f);
    Quad(0, 0, 64, 64, 0, 0, 0, 1, 1.0f / 100);
    screen->ScreenFlip();
    EXPECT_GT(int(Pixel(30, 30) & 0xff), 200);
}

// Under test-only depth, fog follows the material's flag, not the switch.
TEST_F(GtglideScreenTest, ZTestFogFollowsMaterial)
{
    Open();
    EkColorFlt white(1, 1, 1);
    screen->SetFog(&white);
    screen->SetFog(0.1f);
    screen->SetFog(false);
    GtMaterial m;
    m.fog = 1;
    screen->SetMaterial(&m);
    screen->ScreenClear();
    screen->SetRenderState(GT_RS_ZTEST);
    Quad(0, 0, 32, 32, 0, 0, 0, 1, 1.0f / 100);
    m.fog = 0;
    screen->SetMaterial(&m);
    Quad(32, 0, 64, 32, 0, 0, 0, 1, 1.0f / 100);
    screen->SetRenderState(GT_RS_ZTEST_ZWRITE);
    screen->SetFog(true);
    Quad(64, 0, 96, 32, 0, 0, 0, 1, 1.0f / 100);
    screen->ScreenFlip();
    EXPECT_GT(int(Pixel(10, 10) & 0xff), 200);
    EXPECT_EQ(Pixel(40, 10), 0u);
    EXPECT_GT(int(Pixel(70, 10) & 0xff), 200);
}

// Wireframe: state 1 draws three edges, state 2 still fills.
TEST_F(GtglideScreenTest, Wireframe)
{
    Open();
    device->FindOption("Wireframe")->value.b = true;
    device->ApplyOptions();
    GtMaterial m;
    screen->SetMaterial(&m);
    screen->SetRenderState(GT_RS_ZTEST_ZWRITE);
    screen->ScreenClear();
    GtVertex a = MakeVertex(10.5f, 10.5f, 1, 1, 1), b = MakeVertex(60.5f, 10.5f, 1, 1, 1),
             c = MakeVertex(10.5f, 60.5f, 1, 1, 1);
    screen->RenderTriangle(&a, &b, &c);
    screen->SetRenderState(GT_RS_ZWRITE);
    GtVertex d = MakeVertex(100, 10, 1, 1, 1), e = MakeVertex(150, 10, 1, 1, 1), f = MakeVertex(100, 60, 1, 1, 1);
    screen->RenderTriangle(&d, &e, &f);
    screen->ScreenFlip();
    EXPECT_EQ(Pixel(30, 10), 0xffffffu);
    EXPECT_EQ(Pixel(10, 30), 0xffffffu);
    EXPECT_EQ(Pixel(20, 20), 0u);
    EXPECT_EQ(Pixel(110, 20), 0xffffffu);
}

TEST_F(GtglideScreenTest, CaptureAndPeekZ)
{
    Open();
    GtMaterial m;
    screen->SetMaterial(&m);
    screen->ScreenClear();
    screen->SetRenderState(GT_RS_ZTEST_ZWRITE);
    Quad(0, 0, 100, 100, 1, 0, 0, 1, 0.25f);
    EXPECT_FLOAT_EQ(screen->ScreenPeekZ(50, 50), 4.0f);
    EXPECT_FLOAT_EQ(screen->ScreenPeekZ(200, 200), (1 + 4095.0f / 4096.0f) * 32768.0f);
    // Outside the screen nothing is read.
    EXPECT_FLOAT_EQ(screen->ScreenPeekZ(-1, 5), 1.0f);
    EXPECT_FLOAT_EQ(screen->ScreenPeekZ(640, 5), 1.0f);
    EXPECT_FLOAT_EQ(screen->ScreenPeekZ(5, 100000), 1.0f);
    screen->ScreenFlip();
    GtImage* img = screen->Capture(nullptr);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->GetFormat(), GT_FMT_RGB565);
    EXPECT_EQ(img->GetWidth(), 640);
    const uint8_t* p = img->GetImagePtr(0);
    EXPECT_EQ(p[(50 * 640 + 50) * 2] | p[(50 * 640 + 50) * 2 + 1] << 8, 0xf800);
    EXPECT_EQ(p[(300 * 640 + 300) * 2] | p[(300 * 640 + 300) * 2 + 1] << 8, 0);
    delete img;
}

// Changing only the dithering re-applies the texture state: no rebuild, no
// reopen, the resident texture stays.
TEST_F(GtglideScreenTest, DitheringOnlyReappliesTextureState)
{
    Open();
    MemTexture* t = Plain(0xff0000ff);
    GtMaterial m;
    m.gouraud = 1;
    m.texture = t;
    screen->SetMaterial(&m);
    screen->SetRenderState(GT_RS_NONE);
    Quad(0, 0, 10, 10, 1, 1, 1);
    auto* g = static_cast<GtGlideTexture*>(t->driverData);
    ASSERT_NE(g->slot[0], nullptr);
    device->FindOption("Dithering")->value.list.index = 2;
    EXPECT_TRUE(device->ApplyOptions());
    EXPECT_EQ(device->dithering, 2);
    EXPECT_EQ(t->driverData, g);
    EXPECT_NE(g->slot[0], nullptr);
    EXPECT_TRUE(screen->IsOpen());
    // Full screen changes reopen the screen; the pools start empty.
    device->FindOption("Fullscreen")->value.b = true;
    device->ApplyOptions();
    EXPECT_TRUE(screen->IsOpen());
    EXPECT_TRUE(window.IsFullscreen());
    EXPECT_EQ(g->slot[0], nullptr);
    Drop(t);
}

// Options that rebuild the textures (mip-mapping, texture quality,
// high-colour textures) load file textures again; a texture made in memory
// goes up again from its pixels and is drawn as before.
TEST_F(GtglideScreenTest, RebuildKeepsTexturesMadeInMemory)
{
    Open();
    MemTexture* t = Plain(0xff00ff00);
    ASSERT_EQ(t->GetFilename(), nullptr);
    GtMaterial m;
    m.gouraud = 1;
    m.texture = t;
    for (const char* option : {"Mipmapping", "High color textures", "Texture Quality"}) {
        GtOption* o = device->FindOption(option);
        ASSERT_NE(o, nullptr) << option;
        if (o->type == GT_TYPE_BOOL)
            o->value.b = !o->value.b;
        else
            o->value.list.index = o->value.list.index == 0 ? 1 : 0;
        ASSERT_TRUE(device->ApplyOptions());
        ASSERT_NE(t->driverData, nullptr) << option;
        screen->SetRenderState(GT_RS_NONE);
        screen->SetMaterial(&m);
        Quad(10, 10, 50, 50, 1, 1, 1);
        screen->ScreenFlip();
        EXPECT_EQ(Pixel(30, 30), 0x00ff00u) << option << ": the texture, not the white of its vertices";
    }
    Drop(t);
}

// Blend mode 4 on a two-unit board: the second texture is drawn over the
// first by its own alpha.
TEST_F(GtglideScreenTest, SecondTexturePassOnTwoUnits)
{
    Open();
    ASSERT_EQ(device->tmuCount, 2);
    MemTexture* base = Plain(0xff0000ff);
    auto* decal = new MemTexture(&bank);
    std::vector<uint32_t> px(256, 0x00000000);
    for (int i = 0; i < 128; ++i)
        px[size_t(i)] = 0xffff0000;   // top half opaque red
    ASSERT_TRUE(decal->Make(16, 16, GT_FMT_ARGB4444, px));
    ASSERT_TRUE(device->LoadTexture(decal));
    GtMaterial m;
    m.gouraud = 1;
    m.alpha = GT_ALPHA(4);
    m.texture = base;
    m.texture2 = decal;
    screen->SetMaterial(&m);
    screen->ScreenClear();
    screen->SetRenderState(GT_RS_ZTEST_ZWRITE);
    Quad(0, 0, 64, 64, 1, 1, 1);
    screen->ScreenFlip();
    EXPECT_EQ(Pixel(32, 8), 0xff0000u);
    EXPECT_EQ(Pixel(32, 56), 0x0000ffu);
    Drop(decal);
    Drop(base);
}

// An environment map over a texture: one unit draws the texture, then
// lightens with the map; two units combine both in the first pass and
// lighten once more.
TEST_F(GtglideScreenTest, EnvironmentMapPasses)
{
    for (int units : {1, 2}) {
        BoardConfig b;
        b.tmuCount = units;
        Open(&b);
        MemTexture* tex = Plain(0xff404040);
        MemTexture* env = Plain(0xff808080);
        GtMaterial m;
        m.gouraud = 1;
        m.texture = tex;
        m.envMap = env;
        screen->SetMaterial(&m);
        screen->ScreenClear();
        screen->SetRenderState(GT_RS_ZTEST_ZWRITE);
        Quad(0, 0, 32, 32, 1, 1, 1);
        screen->ScreenFlip();
        const int want = units == 1 ? 160 : 207;
        EXPECT_NEAR(int(Pixel(16, 16) & 0xff), want, 3) << units << " units";
        EXPECT_EQ(device->statistics->renderedTriangles, 4u) << units << " units";
        Drop(env);
        Drop(tex);
        TearDown();
    }
}

// Triangles in a row with the same textures and mode skip their binds and
// combine settings only while nothing else was sent: every quad shows its
// own texture or colour (also after a line, a point, or a texture going
// away and another taking its place), every textured triangle counts one
// hit or miss, and a
// texture drawn again after a flip counts as drawn in the new frame.
TEST_F(GtglideScreenTest, TriangleRunsKeepTheirTextures)
{
    for (int units : {1, 2}) {
        SCOPED_TRACE(testing::Message() << units << " units");
        BoardConfig b;
        b.tmuCount = units;
        Open(&b);
        MemTexture* green = Plain(0xff00ff00);
        MemTexture* red = Plain(0xffff0000);
        MemTexture* gone = Plain(0xff0000ff);
        GtMaterial tg, tr, tgone, flat;
        tg.gouraud = tr.gouraud = tgone.gouraud = 1;
        tg.texture = green;
        tr.texture = red;
        tgone.texture = gone;
        enum Between { kNothing, kLine, kPoint, kReplaceBlue };
        struct Step {
            const GtMaterial* material;
            float r, g, b;
            Between before;
            uint32_t want;
        };
        const Step steps[] = {
            {&tg, 1, 1, 1, kNothing, 0x00ff00u},
            {&tg, 1, 1, 1, kNothing, 0x00ff00u},
            {&tr, 1, 1, 1, kNothing, 0xff0000u},
            {&tg, 1, 1, 1, kNothing, 0x00ff00u},
            {&flat, 0, 0, 1, kNothing, 0x0000ffu},
            {&flat, 1, 1, 0, kNothing, 0xffff00u},   // the constant colour changes within the run
            {&tg, 1, 1, 1, kLine, 0x00ff00u},
            {&tg, 1, 1, 1, kPoint, 0x00ff00u},
            {&tgone, 1, 1, 1, kNothing, 0x0000ffu},
            {&tgone, 1, 1, 1, kReplaceBlue, 0xff00ffu},
        };
        screen->SetRenderState(GT_RS_NONE);
        int textured = 0;
        for (size_t i = 0; i < std::size(steps); ++i) {
            const Step& s = steps[i];
            const GtVertex p = MakeVertex(300, 150, 1, 1, 1), q = MakeVertex(310, 190, 1, 1, 1);
            const EkColorFltA white(1, 1, 1, 1);
            if (s.before == kLine)
                screen->DrawLine(&p, &q, &white);
            else if (s.before == kPoint)
                screen->DrawPoint(&p, &white);
            else if (s.before == kReplaceBlue) {
                Drop(gone);
                tgone.texture = gone = Plain(0xffff00ff);
            }
            screen->SetMaterial(s.material);
            const float x = 10.0f + 28.0f * float(i);
            Quad(x, 10, x + 20, 30, s.r, s.g, s.b);
            textured += s.material->texture ? 2 : 0;
        }
        GtStatistics* st = device->statistics;
        EXPECT_EQ(st->textureCacheMisses, 4u);
        EXPECT_EQ(st->textureCacheHits, uint32_t(textured) - 4u);
        screen->ScreenFlip();
        for (size_t i = 0; i < std::size(steps); ++i)
            EXPECT_EQ(Pixel(20 + 28 * int(i), 20), steps[i].want) << "step " << i;

        screen->SetMaterial(&tg);
        for (int frame = 0; frame < 2; ++frame) {
            st->Clear();
            Quad(10, 40, 30, 60, 1, 1, 1);
            screen->ScreenFlip();
            EXPECT_EQ(st->renderedTextures, 1u) << "frame " << frame;
        }
        Drop(gone);
        Drop(red);
        Drop(green);
        TearDown();
    }
}
