// Golden images of the driver loaded through GtOpenDevice on a headless
// 640 x 480 screen: each scene is drawn into the top-left 128 x 96 pixels
// and compared with golden/<name>.tga (VO_UPDATE_GOLDEN=1 rewrites them).
#include "GlideTestUtil.h"

#include "ek/render/GtFormat.h"
#include "ek/render/GtScreen.h"
#include "platform/sys/Module.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr int kW = 128, kH = 96;

class GtglideGolden : public ::testing::Test {
protected:
    std::unique_ptr<HeadlessScope> scope;
    pl::Window window;
    GtDevice* device = nullptr;
    GtScreen* screen = nullptr;
    GtTextureBank bank;
    std::vector<MemTexture*> textures;

    void SetUp() override
    {
        scope.reset(new HeadlessScope);
        ASSERT_TRUE(window.Create("golden", 640, 480, false));
        const std::string file = std::string("gtglide") + pl::ModuleSuffix();
        device = GtOpenDevice(file.c_str(), &window, "3Dfx");
        ASSERT_NE(device, nullptr);
        Option("Fullscreen")->value.b = false;
        device->ApplyOptions();
        screen = device->CreateScreen(device->FindResolution(640, 480, 16), &window);
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->width, 640);
        screen->SetRenderState(GT_RS_NONE);
        screen->ScreenClear();
    }
    void TearDown() override
    {
        for (MemTexture* t : textures) {
            if (device)
                device->UnloadTexture(t);
            delete t;
        }
        delete screen;
        GtDevice::Release(device, nullptr);
        window.Destroy();
        scope.reset();
    }
    GtOption* Option(const char* name)
    {
        for (GtOption* o = device->GetOptions(); o; o = o->GetNext())
            if (std::string(o->name) == name)
                return o;
        return nullptr;
    }
    MemTexture* Texture(int w, int h, GT_FMT format, const std::vector<uint32_t>& px, int mips = 1)
    {
        auto* t = new MemTexture(&bank);
        textures.push_back(t);
        EXPECT_TRUE(t->Make(w, h, format, px, mips));
        EXPECT_TRUE(device->LoadTexture(t));
        return t;
    }
    // 8 x 8 cells of four colours on a side-texel grid.
    MemTexture* Checker(int side, GT_FMT format = GT_FMT_RGB565)
    {
        static const uint32_t kColors[4] = {0xffe03020, 0xff20c040, 0xff3040e0, 0xfff0e0a0};
        std::vector<uint32_t> px(size_t(side) * size_t(side));
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                px[size_t(y) * size_t(side) + size_t(x)] = kColors[((x * 4 / side) + 2 * (y * 4 / side)) & 3];
        return Texture(side, side, format, px);
    }
    void Material(GtTexture* t, GT_ALPHA alpha = GT_ALPHA_NONE, bool gouraud = true, GtTexture* env = nullptr)
    {
        GtMaterial m;
        m.gouraud = gouraud;
        m.alpha = alpha;
        m.texture = t;
        m.envMap = env;
        screen->SetMaterial(&m);
    }
    // A quad with texture coordinates (u0, v0)-(u1, v1) and a w per corner.
    void Quad(const float (*xy)[2], float u0, float v0, float u1, float v1, const float* w, float r = 1, float g = 1,
              float b = 1, float a = 1)
    {
        const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        GtVertex v[4];
        for (int i = 0; i < 4; ++i) {
            v[i] = MakeVertex(xy[i][0], xy[i][1], r, g, b, a, w ? w[i] : 1.0f);
            SetTex(v[i], uv[i][0], uv[i][1]);
        }
        screen->RenderTriangle(&v[0], &v[1], &v[2]);
        screen->RenderTriangle(&v[0], &v[2], &v[3]);
    }
    void Rect(float x0, float y0, float x1, float y1, float r, float g, float b, float a = 1)
    {
        const float xy[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        Quad(xy, 0, 0, 1, 1, nullptr, r, g, b, a);
    }
    void Check(const char* name)
    {
        screen->ScreenFlip();
        int w = 0, h = 0;
        const uint32_t* f = window.GetFrame(&w, &h);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(w, 640);
        EXPECT_EQ(CompareGolden(name, f, w, kW, kH), "") << name;
    }
};

} // namespace

TEST_F(GtglideGolden, FlatAndGouraud)
{
    Material(nullptr, GT_ALPHA_NONE, false);
    GtVertex a = MakeVertex(4, 4, 0.9f, 0.2f, 0.1f), b = MakeVertex(60, 8, 0, 1, 0), c = MakeVertex(10, 90, 0, 0, 1);
    screen->RenderTriangle(&a, &b, &c);   // flat: the first vertex's colour
    Material(nullptr, GT_ALPHA_NONE, true);
    GtVertex d = MakeVertex(66, 4, 1, 0, 0), e = MakeVertex(124, 30, 0, 1, 0), f = MakeVertex(70, 92, 0, 0, 1);
    screen->RenderTriangle(&d, &e, &f);
    Check("flat_gouraud");
}

TEST_F(GtglideGolden, TexturedPointAndBilinear)
{
    Option("Bilinear interpolation")->value.b = false;
    device->ApplyOptions();
    MemTexture* t = Checker(8);
    Material(t);
    const float left[4][2] = {{0, 0}, {64, 0}, {64, 96}, {0, 96}};
    Quad(left, 0, 0, 1, 1.5f, nullptr);
    Option("Bilinear interpolation")->value.b = true;
    device->ApplyOptions();
    Material(t);
    const float right[4][2] = {{64, 0}, {128, 0}, {128, 96}, {64, 96}};
    Quad(right, 0, 0, 1, 1.5f, nullptr);
    Check("textured_point_bilinear");
}

// A floor seen in perspective: x from -0.7 to 0.7 and depth z from 1 to 16
// projected with a focal length of 88 (w = 1 / z); the texture repeats,
// and mip levels of their own colours show where each level is used.
TEST_F(GtglideGolden, PerspectiveMipmapped)
{
    auto* t = new MemTexture(&bank);
    textures.push_back(t);
    ASSERT_TRUE(t->MakeLevels(64, 64, GT_FMT_RGB565,
                              {0xffe0e0e0, 0xffe04040, 0xff40e040, 0xff4040e0}));
    // Give level 0 a checker so the perspective shows.
    uint16_t* p = reinterpret_cast<uint16_t*>(t->GetImagePtr(0));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (((x >> 3) ^ (y >> 3)) & 1)
                p[y * 64 + x] = 0x2104;
    ASSERT_TRUE(device->LoadTexture(t));
    Material(t);
    const float zs[4] = {16, 16, 1, 1}, xs[4] = {-0.7f, 0.7f, 0.7f, -0.7f};
    float xy[4][2], w[4];
    for (int i = 0; i < 4; ++i) {
        xy[i][0] = 64 + 88 * xs[i] / zs[i];
        xy[i][1] = 8 + 88 / zs[i];
        w[i] = 1 / zs[i];
    }
    Quad(xy, 0, 0, 2, 6, w);
    Check("perspective_mipmapped");
}

TEST_F(GtglideGolden, AlphaBlending)
{
    MemTexture* t = Checker(16);
    Material(t);
    Rect(0, 0, 128, 96, 1, 1, 1);
    Material(nullptr, GT_ALPHA_BLEND);
    Rect(8, 8, 60, 60, 1, 0, 0, 0.5f);
    Material(nullptr, GT_ALPHA_ADD);
    Rect(40, 30, 100, 80, 0.2f, 0.2f, 0.8f, 0.5f);
    Material(nullptr, GT_ALPHA_MULTIPLY);
    Rect(70, 4, 124, 50, 0.5f, 1.0f, 0.5f);
    // An alpha texture blended by its own alpha.
    std::vector<uint32_t> px(16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            px[size_t(y) * 16 + size_t(x)] = uint32_t(x * 16) << 24 | 0x00ffff00;
    MemTexture* ramp = Texture(16, 16, GT_FMT_ARGB4444, px);
    Material(ramp, GT_ALPHA_BLEND);
    const float xy[4][2] = {{8, 64}, {120, 64}, {120, 92}, {8, 92}};
    Quad(xy, 0, 0, 1, 1, nullptr);
    Check("alpha_blending");
}

// Two triangles that pass through each other, drawn with depth test and
// write; each shows in front where it is nearer.
TEST_F(GtglideGolden, DepthTested)
{
    Material(nullptr);
    screen->SetRenderState(GT_RS_ZTEST_ZWRITE);
    GtVertex a = MakeVertex(4, 8, 1, 0.3f, 0.2f, 1, 1.0f / 2), b = MakeVertex(124, 20, 1, 0.3f, 0.2f, 1, 1.0f / 20),
             c = MakeVertex(20, 90, 1, 0.3f, 0.2f, 1, 1.0f / 2);
    GtVertex d = MakeVertex(10, 30, 0.2f, 0.5f, 1, 1, 1.0f / 20), e = MakeVertex(120, 4, 0.2f, 0.5f, 1, 1, 1.0f / 2),
             f = MakeVertex(110, 92, 0.2f, 0.5f, 1, 1, 1.0f / 2);
    screen->RenderTriangle(&a, &b, &c);
    screen->RenderTriangle(&d, &e, &f);
    // Render state 3 tests without writing; 4 ignores depth.
    screen->SetRenderState(GT_RS_ZTEST);
    Rect(50, 40, 80, 60, 1, 1, 1, 1);
    screen->SetRenderState(GT_RS_NONE);
    Rect(90, 70, 126, 94, 0.1f, 0.1f, 0.1f);
    Check("depth_tested");
}

// Quads ever farther away through exponential fog.
TEST_F(GtglideGolden, Fogged)
{
    EkColorFlt fog(0.55f, 0.6f, 0.75f);
    screen->SetFog(&fog);
    screen->SetFog(0.01f);
    screen->SetFog(true);
    MemTexture* t = Checker(16);
    Material(t);
    screen->SetRenderState(GT_RS_ZTEST_ZWRITE);
    for (int i = 0; i < 8; ++i) {
        const float d = 10.0f + 30.0f * float(i);
        const float w[4] = {1 / d, 1 / d, 1 / d, 1 / d};
        const float xy[4][2] = {{float(i * 16), 0}, {float(i * 16 + 16), 0}, {float(i * 16 + 16), 96}, {float(i * 16), 96}};
        Quad(xy, 0, 0, 1, 6, w);
    }
    Check("fogged");
}

TEST_F(GtglideGolden, LinesAndPoints)
{
    Material(nullptr, GT_ALPHA_NONE, true);
    for (int i = 0; i < 8; ++i) {
        GtVertex a = MakeVertex(4.5f, 4.5f + float(i) * 6, 1, float(i) / 8, 0),
                 b = MakeVertex(60.5f, 4.5f + float(i) * 10, 0, 1 - float(i) / 8, 1);
        screen->RenderLine(&a, &b);
    }
    EkColorFltA yellow{1, 1, 0, 1}, halfWhite{1, 1, 1, 0.5f};
    for (int i = 0; i < 12; ++i) {
        const float angle = float(i) * 0.2617994f;
        GtVertex a = MakeVertex(96, 48, 0, 0, 0), b = MakeVertex(96 + 40 * std::cos(angle), 48 + 40 * std::sin(angle), 0, 0, 0);
        screen->DrawLine(&a, &b, i & 1 ? &yellow : &halfWhite);
    }
    GtVertex c = MakeVertex(70, 80, 0, 1, 1), d = MakeVertex(126, 94, 1, 0, 1);
    screen->DrawLine(&c, &d, nullptr);   // each end's own colour
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            GtVertex p = MakeVertex(8.5f + float(x) * 6, 70.5f + float(y) * 6, 0, 0, 0);
            EkColorFltA col{float(x) / 7, float(y) / 3, 1, 1};
            screen->DrawPoint(&p, &col);
        }
    GtVertex outside = MakeVertex(-1, 5, 1, 1, 1);
    screen->DrawPoint(&outside, &yellow);
    Check("lines_points");
}

// The base screen's 2D drawing through this driver's triangles.
TEST_F(GtglideGolden, BlitsAndFills)
{
    screen->Fill(EkColorInt(0xff304050u), 0, 0, 128, 96);
    MemTexture* t = Checker(32);
    screen->Blit(t, 4, 4);
    screen->Blit(t, 40, 4, 0, 0, 16, 16, EkColorInt(0xffff8080u));
    screen->BlitStretch(t, 64, 4, 60, 30);
    screen->BlitStretchRotated(t, 30, 50, 0.8f, 0.6f, 30, 20, 0, 0, 32, 32, EkColorInt(0xffffffffu));
    screen->Fill(EkColorInt(0x8000ff00u), 70, 40, 50, 20, GT_ALPHA_BLEND);
    EkCoord2d corners[4] = {{80, 66}, {124, 70}, {118, 92}, {76, 88}};
    screen->Fill(EkColorInt(0xffffd000u), corners);
    std::vector<uint32_t> px(16 * 16);
    for (int i = 0; i < 256; ++i)
        px[size_t(i)] = ((i % 16) < 8 ? 0xff000000u : 0x40000000u) | 0xff00ff;
    MemTexture* alpha = Texture(16, 16, GT_FMT_ARGB4444, px);
    screen->Blit(alpha, 8, 70);
    Check("blits_fills");
}
