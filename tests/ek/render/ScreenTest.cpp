/*
 * Draws blits, fills and depth clears on a RecordingScreen and checks the states, materials and
 * triangles that reach the driver level. The fixture saves one picture with alpha and one without,
 * then loads both through a texture group and bank on a TestDevice. Further tests send triangles
 * straight to the clipper, run the base class without any driver, and check the vertex
 * interpolation that clipping relies on. Recorded events pile up on the screen, so a test clears
 * them before looking at its next drawing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sys/stat.h>

#include "RecordingScreen.h"
#include "RenderTestUtil.h"
#include "TestDevice.h"
#include "ek/render/device/GtTexture.h"
#include "ek/render/device/GtTextureBank.h"
#include "ek/render/device/GtTextureGroup.h"
#include "platform/ScratchDir.h"

namespace {
// A screen with a loaded 64 x 32 texture (alpha or not).
class ScreenFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        mkdir(ScratchDir::Full("tex").c_str(), 0777);
        GtImage alpha;
        // Half-transparent white, so this texture has alpha to blend with, while the RGB565 one
        // below has none.
        MakeArgb(alpha, 64, 32, [](int, int) { return 0x80FFFFFFu; });
        ASSERT_TRUE(alpha.Save("tex/alpha.gti"));
        GtImage solid;
        solid.Create(64, 32, GT_FMT_RGB565);
        FillPattern(solid);
        ASSERT_TRUE(solid.Save("tex/solid.gti"));
        ASSERT_TRUE(solid.SaveChecksum("tex/solid.gti"));  // only true-colour blocks give one by themselves
        bank.AttachTo(&device);
        group.AddSearchPath("tex");
        alphaTex = GtTextureReference::GetTexture(group.AddTexture("alpha", false, false));
        solidTex = GtTextureReference::GetTexture(group.AddTexture("solid", false, false));
        ASSERT_TRUE(alphaTex && solidTex);
    }
    void TearDown() override
    {
        group.Flush();
        bank.Detach();
    }

    ScratchDir dir;
    TestDevice device;
    GtTextureBank bank;
    GtTextureGroup group{&bank};
    GtTexture* alphaTex = nullptr;
    GtTexture* solidTex = nullptr;
    RecordingScreen screen{320, 240};
};

// A white vertex with w = 1, so the values multiplied by w (uw, vw, rw and so on) equal the plain
// ones.
GtVertex At(float x, float y, float u = 0, float v = 0)
{
    GtVertex p;
    p.x = x;
    p.y = y;
    p.z = 1;
    p.w = 1;
    p.r = p.g = p.b = p.a = 1;
    p.rw = p.gw = p.bw = p.aw = 1;
    p.hasTex1 = 1;
    p.projected = 1;
    p.tex1 = {u, v, u, v};
    p.tex2 = p.tex3 = {0, 0, 0, 0};
    return p;
}
} // namespace

using EkScreen = ScreenFixture;

TEST_F(EkScreen, BlitIsTwoTrianglesWithItsMaterial)
{
    screen.Blit(alphaTex, 10, 20);
    // One depth-write state, one material and two triangles, in that order.
    ASSERT_EQ(screen.events.size(), 4u);
    EXPECT_EQ(screen.events[0].kind, RecordingScreen::kState);
    EXPECT_EQ(screen.events[0].state, GT_RS_ZWRITE);
    EXPECT_EQ(screen.events[1].kind, RecordingScreen::kMaterial);
    const GtMaterial& m = screen.events[1].material;
    EXPECT_EQ(m.gouraud, 0);
    EXPECT_EQ(m.fog, 1);
    EXPECT_EQ(m.alpha, GT_ALPHA_BLEND);
    EXPECT_EQ(m.texture, alphaTex);
    EXPECT_EQ(m.texture2, nullptr);
    auto tris = screen.Triangles();
    // (A, B, C) and (A, C, D).
    EXPECT_EQ(tris[0].v[0].x, 10.0f);
    // The 64 x 32 picture at (10, 20) ends at x = 10 + 64 = 74 and y = 20 + 32 = 52.
    EXPECT_EQ(tris[0].v[1].x, 74.0f);
    EXPECT_EQ(tris[0].v[2].y, 52.0f);
    EXPECT_EQ(tris[1].v[2].x, 10.0f);
    EXPECT_EQ(tris[1].v[2].y, 52.0f);
    EXPECT_EQ(tris[0].v[2].tex1.uw, 1.0f);
    EXPECT_EQ(tris[0].v[2].tex1.vw, 1.0f);
    EXPECT_EQ(tris[0].v[0].w, 1.0f);
    EXPECT_TRUE(tris[0].v[0].hasTex1 && tris[0].v[0].projected);
    // With both colour flags off, clipping copies the colour instead of interpolating it, which is
    // enough for a blit of one colour.
    EXPECT_FALSE(tris[0].v[0].hasColor || tris[0].v[0].hasAlpha);

    screen.events.clear();
    screen.Blit(solidTex, 0, 0, EkColorInt(0x80FF0000u));
    tris = screen.Triangles();
    // The texture has no alpha, so the material does not blend, even though the colour's alpha of
    // 128 / 255 still reaches the vertices.
    EXPECT_EQ(tris[0].material.alpha, GT_ALPHA_NONE);
    EXPECT_EQ(tris[0].v[0].r, 1.0f);
    EXPECT_EQ(tris[0].v[0].g, 0.0f);
    EXPECT_FLOAT_EQ(tris[0].v[0].a, 0.5019608f);
}

TEST_F(EkScreen, BlitsUseThePictureSizeOfTheFile)
{
    // Quality 1 makes the bank's texture load at half size, 32 instead of 64 wide. The blits below
    // must still cover 64 x 32 pixels, the size of the picture in its file.
    device.SetQuality(1);
    ASSERT_TRUE(solidTex->Load(&device));
    ASSERT_EQ(solidTex->GetWidth(), 32);
    screen.Blit(solidTex, 0, 0);
    auto tris = screen.Triangles();
    EXPECT_EQ(tris[0].v[2].x, 64.0f);
    EXPECT_EQ(tris[0].v[2].y, 32.0f);
    EXPECT_EQ(tris[0].v[2].tex1.u, 1.0f);

    screen.events.clear();
    // The last four numbers are the left, top, right and bottom of the part, not a width and
    // height. 16 to 32 is 16 pixels wide, so the right side lands on 5 + 16 = 21; u starts at 16 /
    // 64 = 0.25 and v ends at 16 / 32 = 0.5.
    screen.Blit(solidTex, 5, 5, 16, 8, 32, 16);
    tris = screen.Triangles();
    EXPECT_EQ(tris[0].v[0].tex1.u, 0.25f);
    EXPECT_EQ(tris[0].v[2].x, 21.0f);
    EXPECT_EQ(tris[0].v[2].tex1.v, 0.5f);
}

TEST_F(EkScreen, RotatedBlitAlongXIsAStretchedBlit)
{
    screen.BlitStretch(solidTex, 3, 4, 50, 60, 1, 2, 30, 20, EkColorInt(0xFFFFFFFFu));
    auto straight = screen.Triangles();
    screen.events.clear();
    screen.BlitStretchRotated(solidTex, 3, 4, 1, 0, 50, 60, 1, 2, 30, 20, EkColorInt(0xFFFFFFFFu));
    auto rotated = screen.Triangles();
    ASSERT_EQ(straight.size(), rotated.size());
    for (size_t i = 0; i < straight.size(); ++i)
        for (int k = 0; k < 3; ++k) {
            // Compared exactly, so the direction (1, 0) may not introduce even a rounding
            // difference.
            EXPECT_EQ(straight[i].v[k].x, rotated[i].v[k].x);
            EXPECT_EQ(straight[i].v[k].y, rotated[i].v[k].y);
            EXPECT_EQ(straight[i].v[k].tex1.u, rotated[i].v[k].tex1.u);
        }

    // Along (0, 1) the height runs to the left.
    screen.events.clear();
    screen.BlitStretchRotated(solidTex, 100, 100, 0, 1, 10, 4, 0, 0, 64, 32, EkColorInt(0xFFFFFFFFu));
    auto down = screen.Triangles();
    // The width of 10 now runs down, from 100 to 110, and the height of 4 runs left, from 100 to
    // 96.
    EXPECT_EQ(down[0].v[1].y, 110.0f);
    EXPECT_EQ(down[0].v[2].x, 96.0f);
}

TEST_F(EkScreen, ClippingAtTheScreenEdges)
{
    screen.Blit(solidTex, -200, 10);  // wholly to the left
    EXPECT_TRUE(screen.Triangles().empty());

    screen.events.clear();
    screen.Blit(solidTex, 300, 10);  // straddles the right edge
    auto tris = screen.Triangles();
    ASSERT_FALSE(tris.empty());
    // Records that a vertex really was cut; without it the loop would pass even if no vertex lay
    // on the clip line.
    bool cut = false;
    for (const auto& t : tris)
        for (const GtVertex& v : t.v) {
            EXPECT_LE(v.x, 320.0f);
            // The cut falls at width - 1 = 319, which is 19 pixels into a picture 64 wide that
            // starts at 300.
            if (v.x == 319.0f) {
                cut = true;
                EXPECT_FLOAT_EQ(v.tex1.u, 19.0f / 64.0f);  // same parameter as the position
                EXPECT_FLOAT_EQ(v.tex1.uw, 19.0f / 64.0f);
            }
        }
    EXPECT_TRUE(cut);

    // One vertex outside each edge in turn keeps the winding.
    for (int edge = 0; edge < 4; ++edge) {
        screen.events.clear();
        GtVertex a = At(100, 100), b = At(200, 100), c = At(150, 200);
        // Moves one corner out past the left, right, top and bottom edge in turn. The starting
        // triangle has a cross product of 100 * 100 = 10000, and each move keeps it positive, so a
        // negative result could only come from the clipper reordering vertices.
        GtVertex* out = edge == 0 ? &a : edge == 1 ? &b : edge == 2 ? &a : &c;
        if (edge == 0)
            out->x = -50;
        else if (edge == 1)
            out->x = 400;
        else if (edge == 2)
            out->y = -50;
        else
            out->y = 300;
        screen.Clip(a, b, c);
        for (const auto& t : screen.Triangles()) {
            float cross = (t.v[1].x - t.v[0].x) * (t.v[2].y - t.v[0].y) - (t.v[1].y - t.v[0].y) * (t.v[2].x - t.v[0].x);
            EXPECT_GT(cross, 0.0f) << edge;
            for (const GtVertex& v : t.v) {
                EXPECT_GE(v.x, 0.0f);
                EXPECT_LE(v.x, 320.0f);
                EXPECT_GE(v.y, 0.0f);
                EXPECT_LE(v.y, 240.0f);
            }
        }
        // The checks in the loop hold trivially for no triangles, so the visible part must be
        // shown to survive.
        EXPECT_FALSE(screen.Triangles().empty());
    }

    // Vertices that are not numbers never reach the driver.
    screen.events.clear();
    // One bad coordinate has to drop the whole triangle. Comparisons with a NaN are false, so a
    // plain test for lying outside an edge would not catch it.
    screen.Clip(At(std::nanf(""), 10), At(20, 10), At(20, 20));
    EXPECT_TRUE(screen.Triangles().empty());
}

TEST_F(EkScreen, FillsAndDepthClears)
{
    screen.Fill(EkColorInt(0xFF00FF00u), 10, 10, 20, 30, GT_ALPHA_ADD);
    auto tris = screen.Triangles();
    ASSERT_EQ(tris.size(), 2u);
    EXPECT_EQ(tris[0].material.alpha, GT_ALPHA_ADD);
    EXPECT_EQ(tris[0].material.texture, nullptr);
    EXPECT_EQ(tris[0].v[0].g, 1.0f);
    // Given as x, y, width and height: the lower edge is 10 + 30 = 40.
    EXPECT_EQ(tris[1].v[2].y, 40.0f);
    EXPECT_FALSE(tris[0].v[0].hasTex1);

    screen.events.clear();
    EkCoord2d quad[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    screen.Fill(EkColorInt(0xFFFFFFFFu), quad);
    tris = screen.Triangles();
    ASSERT_EQ(tris.size(), 2u);
    EXPECT_EQ(tris[0].material.alpha, GT_ALPHA_NONE);
    // The second triangle is made of corners 0, 2 and 3, so its middle vertex is the quad's third
    // corner.
    EXPECT_EQ(tris[1].v[1].x, 10.0f);
    EXPECT_EQ(tris[1].v[1].y, 10.0f);

    screen.events.clear();
    screen.ClearZ(0, 0, 320, 240);
    tris = screen.Triangles();
    ASSERT_EQ(tris.size(), 2u);
    EXPECT_EQ(screen.events[0].state, GT_RS_ZWRITE);
    // A depth clear goes out as an ordinary quad, marked by zero w, zero alpha and depthDone.
    EXPECT_EQ(tris[0].v[0].w, 0.0f);
    EXPECT_EQ(tris[0].v[0].a, 0.0f);
    EXPECT_TRUE(tris[0].v[0].depthDone);
}

TEST_F(EkScreen, BaseScreenDrawsNothing)
{
    // Overrides none of the drawing methods, so the calls below run the base class's own versions.
    // Only the size is filled in.
    class BareScreen : public GtScreen {
    public:
        BareScreen()
        {
            width = 64;
            height = 64;
            fwidth = fheight = 64.0f;
        }
    } bare;
    EXPECT_EQ(bare.polyRender.target, &bare);
    EXPECT_EQ(bare.GetGamma(), 1.0f);
    EXPECT_TRUE(bare.GetSynch());
    EXPECT_EQ(bare.ScreenPeekZ(1, 1), 1.0f);
    GtImage image;
    EXPECT_EQ(bare.Capture(&image), nullptr);
    // No result to compare: these calls only have to return, including the blit of a null texture.
    bare.Blit(solidTex, 1, 1);
    bare.Fill(EkColorInt(0xFFFFFFFFu), 0, 0, 5, 5);
    bare.ClearZ(0, 0, 5, 5);
    bare.Blit(nullptr, 0, 0);

    // The clip chain's last link reaches RenderTriangle.
    GtVertex a = At(1, 1), b = At(2, 1), c = At(1, 2);
    screen.polyRender.Render(a, b, c);
    ASSERT_EQ(screen.Triangles().size(), 1u);
    // The pointer version of RenderTriangle in RecordingScreen hides the base overload that takes
    // references, so that one has to be called through a GtScreen reference.
    GtScreen& base = screen;
    base.RenderTriangle(a, b, c);
    EXPECT_EQ(screen.Triangles().size(), 2u);
}

TEST(EkScreenVertex, ClipFromInterpolatesWhatIsFlagged)
{
    GtVertex a, b, out;
    a.hasColor = 1;
    a.hasAlpha = 1;
    a.hasTex1 = 1;
    a.hasTex3 = 0;
    a.projected = b.projected = 1;
    a.r = 0; a.g = 0; a.b = 0; a.a = 0;
    b.r = 1; b.g = 1; b.b = 1; b.a = 1;
    a.rw = a.gw = a.bw = a.aw = 0;
    b.rw = b.gw = b.bw = b.aw = 2;
    a.tex1 = {0, 0, 0, 0};
    b.tex1 = {1, 2, 3, 4};
    // Set beforehand to show that ClipFrom does not write this flag.
    out.depthDone = 1;
    // Each flagged value becomes a + 0.25 * (b - a): rw goes from 0 to 2 and gives 0.5, and vw
    // goes from 0 to 4 and gives 1.
    out.ClipFrom(a, b, 0.25f);
    EXPECT_EQ(out.r, 0.25f);
    EXPECT_EQ(out.a, 0.25f);
    EXPECT_EQ(out.rw, 0.5f);
    EXPECT_EQ(out.tex1.v, 0.5f);
    EXPECT_EQ(out.tex1.vw, 1.0f);
    EXPECT_TRUE(out.projected);
    EXPECT_FALSE(out.hasTex3);
    EXPECT_TRUE(out.depthDone);  // left alone

    // Without colour flags the first vertex's colour is copied.
    a.hasColor = a.hasAlpha = 0;
    // The result counts as projected only when both ends are, so clearing one is enough to turn it
    // off.
    b.projected = 0;
    out.ClipFrom(a, b, 0.5f);
    // Interpolating would have given 0.5; the texture coordinates below are still interpolated, as
    // their flag stays on.
    EXPECT_EQ(out.r, 0.0f);
    EXPECT_FALSE(out.projected);
    EXPECT_EQ(out.tex1.u, 0.5f);
}
