// Drag bars driven by synthetic input: value limits and events, the arrows,
// the rail drag, keys and wheel, and the hit tests at the textures' edges.
#include "GuiTestKit.h"
#include "voengine/gui/GadHorizDragbar.h"
#include "voengine/gui/GadVertiDragbar.h"

#include <cmath>

namespace {

using guitest::GuiTest;

class GadDragbarTest : public GuiTest {
protected:
    // A dialog at (100, 100), no frame, with one bar at (10, 20) in it.
    void SetUp() override
    {
        GuiTest::SetUp();
        dialog = new VoWindow(100, 100, 300, 200, VOWINDOWSTYLE_PLAIN, nullptr, 0);
        horiz = new GadHorizDragbar(10, 20, 100, dialog->GetHandle(), &heard);
        verti = new GadVertiDragbar(200, 20, 100, dialog->GetHandle(), &heard);
        main->ForceActiveWindow(dialog, false);
        Draw();
    }
    VoWindow* dialog = nullptr;
    GadHorizDragbar* horiz = nullptr;
    GadVertiDragbar* verti = nullptr;
    guitest::Recorder heard;
};

} // namespace

TEST_F(GadDragbarTest, ValueIsHeldWithinZeroAndOneAndOnlyChangesAreSent)
{
    struct Case {
        float set, stored;
        size_t events;
    } cases[] = {{1.5f, 1.0f, 1}, {1.0f, 1.0f, 1}, {-3.0f, 0.0f, 2}, {NAN, 0.0f, 2}, {0.25f, 0.25f, 3}};
    for (const Case& c : cases) {
        horiz->SetValue(c.set);
        EXPECT_EQ(horiz->GetValue(), c.stored) << c.set;
        EXPECT_EQ(heard.heard.size(), c.events) << c.set;
    }
    ASSERT_FALSE(heard.heard.empty());
    EXPECT_EQ(heard.heard.back().event, 3);
    EXPECT_EQ(*static_cast<float*>(heard.heard.back().data), 0.25f);
    EXPECT_EQ(heard.heard.back().handle, horiz->GetHandle());
}

TEST_F(GadDragbarTest, StepsDivideTheBarIntoPositions)
{
    struct Case {
        float count, step;
    } cases[] = {{5, 0.25f}, {2, 1.0f}, {1, 0.0f}, {0, 0.0f}, {-4, 0.0f}};
    for (const Case& c : cases) {
        horiz->SetSteps(c.count);
        EXPECT_EQ(horiz->GetStep(), c.step) << c.count;
    }
}

TEST_F(GadDragbarTest, HorizontalBarTakesTheArrowHeightAndDrawsItsParts)
{
    EXPECT_EQ(horiz->GetSize().y, 12.0f);
    EXPECT_EQ(verti->GetSize().x, 12.0f);
    horiz->SetValue(0.5f);
    Draw();
    // Left arrow at the client corner, right arrow placed by the left
    // arrow's width, marker half way along the rail.
    bool left = false, right = false, marker = false;
    for (const guitest::Drawn& d : screen.drawn) {
        if (d.kind == guitest::Drawn::kBlit && d.x == 110 && d.y == 120 && d.w == 12)
            left = true;
        if (d.kind == guitest::Drawn::kBlit && d.x == 110 + 100 - 12 && d.y == 120)
            right = true;
        if (d.kind == guitest::Drawn::kBlit && d.w == 10 && d.x == 110 + 12 + (76 - 10) * 0.5f)
            marker = true;
    }
    EXPECT_TRUE(left && right && marker);
}

TEST_F(GadDragbarTest, HitTestsKeepTheFarEdgesOutside)
{
    struct Case {
        float x, y;
        bool dec, inc, rail;
    } cases[] = {
        {110, 120, true, false, false},  {121, 131, true, false, false}, {122, 120, false, false, true},
        {197, 125, false, false, true},  {198, 125, false, true, false}, {209, 125, false, true, false},
        {210, 125, false, false, false}, {150, 132, false, false, false}, {109, 120, false, false, false},
    };
    for (const Case& c : cases) {
        const EkCoord2d p(c.x, c.y);
        EXPECT_EQ(horiz->IsInsideDec(p), c.dec) << c.x << "," << c.y;
        EXPECT_EQ(horiz->IsInsideInc(p), c.inc) << c.x << "," << c.y;
        EXPECT_EQ(horiz->IsInsideRail(p), c.rail) << c.x << "," << c.y;
    }
    EXPECT_TRUE(verti->IsInsideDec(EkCoord2d(300, 120)));
    EXPECT_TRUE(verti->IsInsideInc(EkCoord2d(300, 219)));
    EXPECT_FALSE(verti->IsInsideInc(EkCoord2d(300, 220)));
    EXPECT_TRUE(verti->IsInsideRail(EkCoord2d(305, 132)));
}

TEST_F(GadDragbarTest, ArrowsKeysAndWheelMoveByOneStep)
{
    horiz->SetSteps(5);
    Click(205, 125); // right arrow: also gives the bar the focus
    EXPECT_EQ(horiz->GetValue(), 0.25f);
    Click(115, 125);
    EXPECT_EQ(horiz->GetValue(), 0.0f);
    KeyDown(205);
    KeyDown(205);
    EXPECT_EQ(horiz->GetValue(), 0.5f);
    KeyDown(203);
    EXPECT_EQ(horiz->GetValue(), 0.25f);
    Wheel(-1);
    EXPECT_EQ(horiz->GetValue(), 0.5f);
    Wheel(1);
    Wheel(0);
    EXPECT_EQ(horiz->GetValue(), 0.0f);
    KeyDown(200); // another bar's keys
    EXPECT_EQ(horiz->GetValue(), 0.0f);

    Click(305, 215); // the vertical bar's down arrow
    EXPECT_EQ(dialog->GetActiveChild(), verti);
    EXPECT_EQ(verti->GetValue(), 0.05f);
    KeyDown(208);
    EXPECT_FLOAT_EQ(verti->GetValue(), 0.1f);
}

TEST_F(GadDragbarTest, MarkerFollowsThePointerUntilReleaseAndStopsAtTheEnds)
{
    MouseDown(150, 125); // on the rail
    EXPECT_TRUE(horiz->IsDragging());
    struct Case {
        float x, value;
    } cases[] = {{122 + 33, 0.5f}, {400, 1.0f}, {0, 0.0f}, {122 + 66, 1.0f}};
    for (const Case& c : cases) {
        main->SetMousePos(c.x, 125);
        Draw();
        EXPECT_FLOAT_EQ(horiz->GetValue(), c.value) << c.x;
    }
    MouseUp();
    EXPECT_FALSE(horiz->IsDragging());
    main->SetMousePos(122 + 33, 125);
    Draw();
    EXPECT_EQ(horiz->GetValue(), 1.0f) << "released: the marker stays";
}

TEST_F(GadDragbarTest, LosingTheFocusEndsTheDrag)
{
    MouseDown(150, 125);
    ASSERT_TRUE(horiz->IsDragging());
    MouseUp();
    MouseDown(150, 125);
    ASSERT_TRUE(horiz->IsDragging());
    EXPECT_TRUE(horiz->ReqDeactivate());
    EXPECT_FALSE(horiz->IsDragging());
}

TEST_F(GadDragbarTest, VerticalBarIsTheHorizontalOneTurnedByAQuarter)
{
    // Client area at (300, 120), 12 x 100: up and down arrows 12 high, a
    // rail of 76 between them. The test textures are plain grey, and
    // textures of the same content are shared: the vertical marker and rail
    // are the horizontal ones of as many pixels, the marker 10 x 12, the
    // rail 8 wide.
    verti->SetValue(0.5f);
    Draw();
    struct Part {
        const char* what;
        guitest::Drawn::Kind kind;
        float x, y, w, h;
    } parts[] = {
        {"up arrow", guitest::Drawn::kBlit, 300, 120, 12, 12},
        {"down arrow, placed by the up arrow's height", guitest::Drawn::kBlit, 300, 120 + 100 - 12, 12, 12},
        {"rail", guitest::Drawn::kStretch, 300, 132, 8, 76},
        {"marker half way along the rail", guitest::Drawn::kBlit, 300, 132 + (76 - 12) * 0.5f, 10, 12},
    };
    for (const Part& p : parts) {
        bool found = false;
        for (const guitest::Drawn& d : screen.drawn)
            found |= d.kind == p.kind && d.x == p.x && d.y == p.y && d.w == p.w && d.h == p.h;
        EXPECT_TRUE(found) << p.what;
    }

    MouseDown(305, 150); // on the rail
    ASSERT_TRUE(verti->IsDragging());
    struct Case {
        float x, y, value;
    } cases[] = {{305, 132 + 32, 0.5f}, {0, 132 + 32, 0.5f}, {305, 400, 1.0f}, {305, 0, 0.0f}};
    for (const Case& c : cases) {
        main->SetMousePos(c.x, c.y);
        Draw();
        EXPECT_FLOAT_EQ(verti->GetValue(), c.value) << c.x << "," << c.y;
    }
    MouseUp();
    EXPECT_FALSE(verti->IsDragging());
}
