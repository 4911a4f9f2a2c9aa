// The window base beyond the framework's use: style-2 frames with attached
// scroll bars, who deletes a window, and layout files written back and
// read again.
#include "GuiTestKit.h"
#include "voengine/gui/GadHorizDragbar.h"
#include "voengine/gui/GadVertiDragbar.h"

#include <string>

namespace {

class Writer : public VoWindow {
public:
    Writer(float x, float y, float w, float h, unsigned parent, const char* name)
        : VoWindow(x, y, w, h, VOWINDOWSTYLE_PLAIN, nullptr, parent)
    {
        m_layoutName = name;
    }
    using VoWindow::SaveLayout;
};

// Counts its deletions, to show who deletes it and how often.
class Counted : public VoWindow {
public:
    Counted(unsigned parent, int* deaths)
        : VoWindow(0, 0, 10, 10, VOWINDOWSTYLE_PLAIN, nullptr, parent), m_deaths(deaths)
    {
    }
    ~Counted() override { ++*m_deaths; }

private:
    int* m_deaths;
};

class VoWindowFrame : public guitest::GuiTest {};

} // namespace

TEST_F(VoWindowFrame, StyleTwoMakesRoomForAttachedScrollBars)
{
    auto* window = new VoWindow(20.7f, 30, 100.9f, 60, VOWINDOWSTYLE_PANEL, nullptr, 0);
    Draw();
    EXPECT_EQ(window->GetOuterSize().x, 110.0f) << "the client width is cut first";
    EXPECT_EQ(window->GetOuterSize().y, 70.0f);
    auto* h = new GadHorizDragbar(0, 0, 10, window->GetHandle(), nullptr);
    auto* v = new GadVertiDragbar(0, 0, 10, window->GetHandle(), nullptr);
    window->SetHorizScrollbar(h);
    window->SetVertiScrollbar(v);
    Draw();
    EXPECT_EQ(window->GetOuterSize().x, 100 + 10 + 12 + 2);
    EXPECT_EQ(window->GetOuterSize().y, 60 + 10 + 12 + 2);
    EXPECT_EQ(v->GetPos().x, 102.0f) << "2 pixels right of the client area";
    EXPECT_EQ(v->GetPos().y, -5.0f) << "starting 5 pixels above it";
    EXPECT_EQ(h->GetPos().y, 62.0f);
    EXPECT_EQ(v->GetClientScreenPos().x, 20 + 5 + 102.0f);
    delete v;
    EXPECT_EQ(window->GetVertiScrollbar(), nullptr);
    Draw();
    EXPECT_EQ(window->GetOuterSize().x, 110.0f);
}

TEST_F(VoWindowFrame, EachWindowIsDeletedOnceByItsOwnerOfTheMoment)
{
    int deaths = 0;
    auto* top = new Counted(0, &deaths);
    auto* early = new Counted(top->GetHandle(), &deaths);
    auto* kept = new Counted(top->GetHandle(), &deaths);
    const unsigned grandchild = (new Counted(kept->GetHandle(), &deaths))->GetHandle();
    top->SetActiveChild(early);

    // The code that made a child deletes it first: the parent forgets it,
    // focus included, and does not delete it again.
    delete early;
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(top->GetFirstChildWin(), kept);
    EXPECT_EQ(kept->GetSibblingWin(), nullptr);
    EXPECT_EQ(top->GetActiveChild(), nullptr);

    // A window under a handle that names nothing belongs to its maker.
    auto* orphan = new Counted(0xFFFFFFu, &deaths);
    EXPECT_EQ(orphan->GetParentWin(), nullptr);

    // The desk deletes a closed top-level window with the rest of its tree.
    EXPECT_TRUE(main->CloseWindow(top->GetHandle()));
    EXPECT_EQ(deaths, 4);
    EXPECT_EQ(main->GetWindow(grandchild), nullptr);
    main->CloseAllWindows();
    EXPECT_EQ(deaths, 4) << "the desk leaves the orphan alone";
    EXPECT_EQ(main->GetWindow(orphan->GetHandle()), orphan);
    delete orphan;
    EXPECT_EQ(deaths, 5);
    EXPECT_EQ(main->GetFirstWindow(), nullptr);
}

TEST_F(VoWindowFrame, OtherStylesLeaveScrollBarsWhereTheOwnerPutThem)
{
    auto* window = new VoWindow(0, 0, 100, 60, VOWINDOWSTYLE_PLAIN, nullptr, 0);
    auto* v = new GadVertiDragbar(7, 8, 10, window->GetHandle(), nullptr);
    window->SetVertiScrollbar(v);
    Draw();
    EXPECT_EQ(window->GetOuterSize().x, 100.0f);
    EXPECT_EQ(v->GetPos().x, 7.0f);
}

TEST_F(VoWindowFrame, SavedLayoutReadsBackIntoTheSameTree)
{
    auto* top = new Writer(10.9f, 20, 300, 200, 0, "RoundTrip");
    auto* a = new Writer(1, 2, 3, 4, top->GetHandle(), "A");
    auto* b = new Writer(-5, 6, 7, 8, top->GetHandle(), "B");
    auto* inner = new Writer(9, 10, 11, 12, b->GetHandle(), "Inner");
    top->SaveLayout(nullptr, 0);
    const std::string text = ScratchDir::Read("game/layout/RoundTrip.txt");
    EXPECT_EQ(text, "# RoundTrip\r\nxywh 10 20 300 200\r\n!\r\n"
                    " # B\r\n xywh -5 6 7 8\r\n !\r\n"
                    "  # Inner\r\n  xywh 9 10 11 12\r\n  !\r\n"
                    " # A\r\n xywh 1 2 3 4\r\n !\r\n");
    for (VoWindow* w : {static_cast<VoWindow*>(top), static_cast<VoWindow*>(a), static_cast<VoWindow*>(b),
                        static_cast<VoWindow*>(inner)}) {
        w->SetPos(EkCoord2d(0, 0));
        w->SetSize(EkCoord2d(0, 0));
    }
    top->LoadLayout(nullptr, nullptr);
    EXPECT_EQ(top->GetPos().x, 10.0f);
    EXPECT_EQ(b->GetPos().x, -5.0f);
    EXPECT_EQ(inner->GetSize().y, 12.0f);
    EXPECT_EQ(a->GetSize().x, 3.0f);
}

TEST_F(VoWindowFrame, SaveWithoutALayoutNameWritesNothing)
{
    auto* top = new Writer(0, 0, 1, 1, 0, nullptr);
    top->SaveLayout(nullptr, 0);
    EXPECT_TRUE(ScratchDir::Read("game/layout/.txt").empty());
}

// A window is hit from its left and top pixel to its last pixel on the
// right and at the bottom; the pixel after each is outside.
TEST_F(VoWindowFrame, HitTestsEndAtTheLastPixel)
{
    auto* window = new VoWindow(20, 30, 100, 60, VOWINDOWSTYLE_PLAIN, nullptr, 0);
    Draw();
    const EkCoord2d corner = window->GetWinScreenPos();
    const EkCoord2d size = window->GetOuterSize();
    ASSERT_GT(size.x, 0.0f);
    struct HitCase {
        float dx, dy; // from the window's corner
        bool inside;
    };
    const HitCase cases[] = {
        {0, 0, true},
        {-1, 0, false},
        {0, -1, false},
        {size.x - 1, 0, true},
        {size.x, 0, false},
        {0, size.y - 1, true},
        {0, size.y, false},
        {size.x - 1, size.y - 1, true},
    };
    for (const HitCase& c : cases) {
        const EkCoord2d point(corner.x + c.dx, corner.y + c.dy);
        EXPECT_EQ(window->IsInside(point), c.inside) << c.dx << "," << c.dy;
    }
}
