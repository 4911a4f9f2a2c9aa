// A 640 x 480 layout drawn on screens of other sizes: where it lands, that
// every kind of drawing reaches the target scaled and centred, and that a
// target of the layout's size is drawn on directly.
#include "RecordingScreen.h"
#include "RenderTestUtil.h"
#include "TestDevice.h"
#include "ek/render/device/GtLayoutScreen.h"
#include "ek/render/device/GtTexture.h"
#include "ek/render/device/GtTextureBank.h"
#include "ek/render/device/GtTextureGroup.h"
#include "platform/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

namespace {

constexpr float kLayoutW = 640.0f, kLayoutH = 480.0f;

// Each row pairs a target size with the expected fit. The scale is the smaller of the two axis
// ratios: 1280 x 720 gives min(2.0, 1.5) = 1.5, so the layout covers 960 x 720 and half of the
// spare 320 columns lands on the left, x = 160. Half a pixel is rounded down: 641 leaves 1 spare
// and x = 0, 643 leaves 3 and x = 1.
struct FitCase {
    float w, h;
    float scale, x, y;
};

// Same aspect: filled; wider or taller: the layout centred, whole pixels
// for its corner; smaller: shrunk.
const FitCase kFits[] = {
    {640, 480, 1.0f, 0, 0},     {800, 600, 1.25f, 0, 0}, {1024, 768, 1.6f, 0, 0},
    {1280, 720, 1.5f, 160, 0},  {640, 600, 1.0f, 0, 60}, {512, 384, 0.8f, 0, 0},
    {641, 480, 1.0f, 0, 0},     {643, 480, 1.0f, 1, 0},
};

TEST(LayoutScreen, TheLayoutFitsEachTargetScaledAlikeOnBothAxesAndCentred)
{
    for (const FitCase& c : kFits) {
        const GtLayoutScreen::Fit fit = GtLayoutScreen::FitOf(c.w, c.h, kLayoutW, kLayoutH);
        EXPECT_FLOAT_EQ(fit.scale, c.scale) << c.w << " x " << c.h;
        EXPECT_FLOAT_EQ(fit.x, c.x) << c.w << " x " << c.h;
        EXPECT_FLOAT_EQ(fit.y, c.y) << c.w << " x " << c.h;
    }
}

TEST(LayoutScreen, AnEmptyTargetKeepsTheLayoutUnscaled)
{
    // The plain ratio would be 0 here, and at scale 0 no point could be mapped back to the layout.
    const GtLayoutScreen::Fit fit = GtLayoutScreen::FitOf(0, 0, kLayoutW, kLayoutH);
    EXPECT_FLOAT_EQ(fit.scale, 1.0f);
}

TEST(LayoutScreen, PointsGoToTheTargetAndBack)
{
    // At scale 1.5 with 160 free columns on the left, (392, 156) lands on (748, 234). Mapping that
    // back has to undo the shift before the scale.
    const GtLayoutScreen::Fit fit = GtLayoutScreen::FitOf(1280, 720, kLayoutW, kLayoutH);
    const EkCoord2d on = GtLayoutScreen::ToTarget(fit, EkCoord2d(392, 156));
    EXPECT_FLOAT_EQ(on.x, 160 + 392 * 1.5f);
    EXPECT_FLOAT_EQ(on.y, 156 * 1.5f);
    const EkCoord2d back = GtLayoutScreen::ToLayout(fit, on);
    EXPECT_FLOAT_EQ(back.x, 392);
    EXPECT_FLOAT_EQ(back.y, 156);
    // Left of the layout on the target is left of the layout's frame.
    EXPECT_LT(GtLayoutScreen::ToLayout(fit, EkCoord2d(100, 10)).x, 0.0f);
}

TEST(LayoutScreen, ATargetOfTheLayoutsSizeIsDrawnOnDirectly)
{
    RecordingScreen target(640, 480);
    GtLayoutScreen layout(kLayoutW, kLayoutH);
    // Aim returns the screen to draw on: the target itself when the sizes match, the layout when
    // it has to scale, and null for a null target. Callers must therefore draw on the returned
    // pointer, not on the layout.
    EXPECT_EQ(layout.Aim(&target), &target);
    RecordingScreen wide(800, 600);
    EXPECT_EQ(layout.Aim(&wide), &layout);
    EXPECT_EQ(layout.Aim(nullptr), nullptr);
}

// The corners of the triangles a target received.
void LayoutBounds(const RecordingScreen& s, float* x0, float* y0, float* x1, float* y1)
{
    *x0 = *y0 = 1e9f;
    *x1 = *y1 = -1e9f;
    // The bounds start inside out, so the first vertex sets all four. With no triangles they stay
    // at 1e9 and -1e9, which a caller has to rule out.
    for (const RecordingScreen::Event& e : s.Triangles())
        for (const GtVertex& v : e.v) {
            *x0 = std::min(*x0, v.x), *y0 = std::min(*y0, v.y);
            *x1 = std::max(*x1, v.x), *y1 = std::max(*y1, v.y);
        }
}

// A 16 x 16 texture to blit.
class LayoutScreenBlit : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        // mkdir gets the full path of the scratch folder, while Save and AddSearchPath are given
        // the relative one.
        mkdir(ScratchDir::Full("tex").c_str(), 0777);
        GtImage picture;
        MakeArgb(picture, 16, 16, [](int, int) { return 0xFFFFFFFFu; });
        ASSERT_TRUE(picture.Save("tex/square.gti"));
        bank.AttachTo(&device);
        group.AddSearchPath("tex");
        texture = GtTextureReference::GetTexture(group.AddTexture("square", false, false));
        ASSERT_TRUE(texture);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: the group lets go of its textures while the bank is still
        // attached to the device.
        group.Flush();
        bank.Detach();
    }

    // Members are destroyed from the bottom up, so the group goes before the bank it points to,
    // and the bank before the device it was attached to.
    ScratchDir dir;
    TestDevice device;
    GtTextureBank bank;
    GtTextureGroup group{&bank};
    GtTexture* texture = nullptr;
};

TEST_F(LayoutScreenBlit, FillsBlitsAndTrianglesReachTheTargetScaledAndCentred)
{
    // The lambdas capture nothing, so they convert to plain function pointers; the screen and
    // texture come in as arguments instead.
    struct DrawCase {
        const char* name;
        void (*draw)(GtScreen*, GtTexture*);
    };
    // Each draws the layout's rectangle (100, 50)-(116, 66).
    const DrawCase draws[] = {
        {"Fill", [](GtScreen* s, GtTexture*) { s->Fill(EkColorInt(0xFFFFFFFFu), 100, 50, 16, 16); }},
        {"Fill corners",
         [](GtScreen* s, GtTexture*) {
             EkCoord2d c[4] = {{100, 50}, {116, 50}, {116, 66}, {100, 66}};
             s->Fill(EkColorInt(0xFFFFFFFFu), c);
         }},
        {"Blit", [](GtScreen* s, GtTexture* t) { s->Blit(t, 100, 50); }},
        {"Blit part", [](GtScreen* s, GtTexture* t) { s->Blit(t, 100, 50, 0, 0, 16, 16, EkColorInt(0xFFFFFFFFu)); }},
        {"BlitStretch", [](GtScreen* s, GtTexture* t) { s->BlitStretch(t, 100, 50, 16, 16); }},
        {"BlitStretchRotated",
         [](GtScreen* s, GtTexture* t) {
             // The direction (1, 0) runs along x, so this covers the same upright rectangle as the
             // other cases.
             s->BlitStretchRotated(t, 100, 50, 1, 0, 16, 16, 0, 0, 16, 16, EkColorInt(0xFFFFFFFFu));
         }},
        {"RenderTriangle",
         [](GtScreen* s, GtTexture*) {
             GtVertex a, b, c;
             // Two triangles share the diagonal from a to c. Only positions are set, as the test
             // looks at nothing else.
             a.x = 100, a.y = 50, b.x = 116, b.y = 50, c.x = 116, c.y = 66;
             s->RenderTriangle(a, b, c);
             GtVertex d;
             d.x = 100, d.y = 66;
             s->RenderTriangle(a, c, d);
         }},
    };
    for (const DrawCase& d : draws) {
        // A new target for each case keeps the triangles of one drawing out of the bounds of the
        // next.
        RecordingScreen target(1280, 720);
        GtLayoutScreen layout(kLayoutW, kLayoutH);
        GtScreen* screen = layout.Aim(&target);
        d.draw(screen, texture);
        // Stops here when nothing was drawn, since LayoutBounds would then return only its
        // starting values.
        ASSERT_FALSE(target.Triangles().empty()) << d.name;
        float x0, y0, x1, y1;
        LayoutBounds(target, &x0, &y0, &x1, &y1);
        // The corner (100, 50) lands on (310, 75) and (116, 66) on (334, 99).
        EXPECT_FLOAT_EQ(x0, 160 + 100 * 1.5f) << d.name;
        EXPECT_FLOAT_EQ(y0, 50 * 1.5f) << d.name;
        EXPECT_FLOAT_EQ(x1, 160 + 116 * 1.5f) << d.name;
        EXPECT_FLOAT_EQ(y1, 66 * 1.5f) << d.name;
    }
}

TEST(LayoutScreen, TheLayoutsEdgeClipsWhatLiesBeyondIt)
{
    // A fill half past the layout's right edge ends at the layout's edge on
    // the target, not in the band the layout leaves free beside it.
    RecordingScreen target(1280, 720);
    GtLayoutScreen layout(kLayoutW, kLayoutH);
    GtScreen* screen = layout.Aim(&target);
    // The aimed screen reports the layout's size, not the 1280 x 720 of the target, so drawing
    // code can keep working in layout units.
    EXPECT_EQ(screen->width, 640);
    EXPECT_EQ(screen->height, 480);
    screen->Fill(EkColorInt(0xFFFFFFFFu), 600, 10, 80, 10);
    float x0, y0, x1, y1;
    LayoutBounds(target, &x0, &y0, &x1, &y1);
    // The fill spans 600 to 680 in the layout. Its left side lands on 1060, and the layout's edge
    // at 640 lands on 1120; unclipped, the right side would reach 1180. This check also fails when
    // no triangle arrived, which the upper limit on x1 alone would let pass.
    EXPECT_FLOAT_EQ(x0, 160 + 600 * 1.5f);
    EXPECT_LE(x1, 160 + 640 * 1.5f);
}

} // namespace
