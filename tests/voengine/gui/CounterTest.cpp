// The digit counter: its count towards a new value step by step, the
// wheels, coupled counters (also in a ring), decorations and the digits'
// source rows.
#include "GuiTestKit.h"
#include "voengine/gui/GadCounter.h"

#include <cmath>

namespace {

// Steps digit counters by hand and checks the target value, the displayed number and the wheels,
// which are three separate things. Count sets the target at once, each Refresh moves the display
// closer, and the wheels may need more steps to settle after the number is reached. Further tests
// check that coupled counters pass changes on and what a counter draws.
class GadCounterTest : public guitest::GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        dialog = new VoWindow(0, 0, 400, 300, VOWINDOWSTYLE_PLAIN, nullptr, 0);
    }
    // Does not stop when the counter is done, so tests can use it to let the wheels settle as
    // well.
    static void Run(GadCounter* c, int steps)
    {
        for (int i = 0; i < steps; ++i)
            c->Refresh(10);
    }
    VoWindow* dialog = nullptr;
};

} // namespace

TEST_F(GadCounterTest, CountsTowardsTheTargetNeverBeyond)
{
    auto* c = new GadCounter(0, 4, 0, 0, nullptr, dialog->GetHandle());
    EXPECT_EQ(c->GetSize().x, 32.0f);
    c->Count(1000);
    EXPECT_EQ(c->GetValue(), 1000);
    EXPECT_FALSE(c->IsDone());
    c->Refresh(10);
    EXPECT_EQ(c->GetDisplayed(), 11) << "8 by the factor and 3 more";
    int last = 11;
    // The limit of 2000 ends the loop if the counter gets stuck; IsDone below then fails.
    for (int i = 0; i < 2000 && !c->IsDone(); ++i) {
        c->Refresh(10);
        EXPECT_LE(c->GetDisplayed(), 1000);
        EXPECT_GT(c->GetDisplayed(), last);
        last = c->GetDisplayed();
    }
    EXPECT_TRUE(c->IsDone());
    Run(c, 3000);
    // Wheel 0 is the highest digit.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(c->GetWheel(i), i == 0 ? 1.0 : 0.0, 0.05) << "settled on 1000, wheel " << i;
}

TEST_F(GadCounterTest, NegativeValuesShowTheirDigitsAndTheNegativeDecoration)
{
    auto* c = new GadCounter(0, 3, 10, 20, nullptr, dialog->GetHandle());
    c->SetNegTexture("checkbox_check", VoWindowTextureAt(VOWINDOWTEXTURE_FIRST_FREE, 15), 1, 2);
    c->SetPosTexture("no such texture", VoWindowTextureAt(VOWINDOWTEXTURE_FIRST_FREE, 16), 0, 0);
    c->Count(-42);
    Run(c, 500);
    EXPECT_EQ(c->GetDisplayed(), -42);
    Run(c, 3000);
    // Three digits show 42 as 042, so wheel 1 holds the 4 and wheel 2 the 2.
    EXPECT_NEAR(c->GetWheel(1), 4.0, 0.05);
    EXPECT_NEAR(c->GetWheel(2), 2.0, 0.05);
    Draw();
    int decorations = 0, digits = 0;
    for (const guitest::Drawn& d : screen.drawn) {
        // The counter's place 10, 20 plus the decoration's offset 1, 2 gives 11, 22.
        decorations += d.kind == guitest::Drawn::kBlit && d.x == 11 && d.y == 22 && d.w == 14;
        digits += d.kind == guitest::Drawn::kBlit && d.h == 10 && d.w == 7;
    }
    EXPECT_EQ(decorations, 1);
    EXPECT_EQ(digits, 3);
}

TEST_F(GadCounterTest, CoupledCountersFollowAndARingEnds)
{
    auto* a = new GadCounter(100, 3, 0, 0, nullptr, dialog->GetHandle());
    auto* b = new GadCounter(10, 3, 0, 0, nullptr, dialog->GetHandle());
    a->Affect(b, false);
    a->Count(150);
    // The change is passed on, not the value: 100 to 150 adds 50 to 10.
    EXPECT_EQ(b->GetValue(), 60);
    // Coupling the same counter again replaces the first coupling. If both were in force, +50 and
    // -50 would leave b at 60.
    a->Affect(b, true);
    a->Count(200);
    EXPECT_EQ(b->GetValue(), 10);
    b->Affect(a, false);
    b->Count(20);
    // b rises by 10, so a goes from 200 to 210 and sends -10 back, which returns b to 10.
    EXPECT_EQ(a->GetValue(), 210);
    EXPECT_EQ(b->GetValue(), 10) << "a passed the change back once, inverted, and the ring stopped";
    delete b;
    a->Count(300); // the coupled counter is gone: nothing is touched
    EXPECT_EQ(a->GetValue(), 300);
}

TEST_F(GadCounterTest, NoDigitsMeansOneWheelAndNoWidthAndNoFocus)
{
    auto* c = new GadCounter(7, 0, 0, 0, nullptr, dialog->GetHandle());
    EXPECT_EQ(c->GetDigits(), 1);
    EXPECT_EQ(c->GetSize().x, 0.0f);
    EXPECT_FALSE(c->ReqActivate());
    // A new counter's wheel stands on its start value without any Refresh.
    EXPECT_EQ(c->GetWheel(0), 7.0);
}
