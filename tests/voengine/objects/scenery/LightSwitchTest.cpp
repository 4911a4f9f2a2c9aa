// Light switches: the room's dark flag and the six pieces of geometry,
// the one-second pause between shots, disabling, locks that keep the
// lights (and the mission) as they were, and what a joining player gets.
#include "SceneryKit.h"
#include "voengine/objects/scenery/placed/IaLightSwitch.h"

using scenerytest::Ins3;

namespace {

class LightSwitchTest : public scenerytest::House {
protected:
    IaLightSwitch* MakeSwitch(const char* name = "switch1")
    {
        EkNull* n = AddNull(name, Ins3("IaLightSwitch", ""));
        on = AddBox(n, "on", EkCoord3d(0.1f, 0.1f, 0.1f));
        off = AddBox(n, "off", EkCoord3d(0.1f, 0.1f, 0.1f));
        bright = AddBox(n, "bright", EkCoord3d(1, 1, 1));
        dark = AddBox(n, "dark", EkCoord3d(1, 1, 1));
        dark->visible = true;
        return Make<IaLightSwitch>("IaLightSwitch", name);
    }
    EkObject* on = nullptr;
    EkObject* off = nullptr;
    EkObject* bright = nullptr;
    EkObject* dark = nullptr;
};

} // namespace

TEST_F(LightSwitchTest, BindingShowsTheLightsOnPoseWithoutTouchingTheRoom)
{
    roomA->SetDarkness(true);
    IaLightSwitch* sw = MakeSwitch();
    ASSERT_TRUE(sw && sw->IsBound());
    EXPECT_TRUE(on->visible);
    EXPECT_FALSE(off->visible);
    EXPECT_TRUE(bright->visible);
    EXPECT_FALSE(dark->visible);
    EXPECT_TRUE(roomA->IsDark());
    EXPECT_EQ(dark->objectId, sw->GetUID());
}

TEST_F(LightSwitchTest, ShotsWithinASecondSwitchOnce)
{
    IaLightSwitch* sw = MakeSwitch();
    ASSERT_TRUE(sw);
    struct Case {
        int64_t waitMs; // before the shot
        bool dark;      // after it
    };
    // Dark after the first; 0.5 s later the pause holds; 1.0 s after the
    // first the pause is over; and so on.
    const Case cases[] = {{0, true}, {500, true}, {500, false}, {990, false}, {20, true}, {1500, false}};
    for (const Case& c : cases) {
        Tick(sw, c.waitMs);
        sw->OnShot(Shot());
        EXPECT_EQ(roomA->IsDark(), c.dark) << c.waitMs;
        EXPECT_EQ(off->visible, c.dark) << c.waitMs;
        EXPECT_EQ(dark->visible, c.dark) << c.waitMs;
        EXPECT_EQ(bright->visible, !c.dark) << c.waitMs;
    }
    EXPECT_EQ(mission->Count(EVENT_IA_OPEN), 2);
    EXPECT_EQ(mission->Count(EVENT_IA_CLOSE), 2);
}

TEST_F(LightSwitchTest, ADisabledSwitchIgnoresShotsButRestartsThePause)
{
    IaLightSwitch* sw = MakeSwitch();
    ASSERT_TRUE(sw);
    Send(sw, EVENT_DEACTIVATE);
    sw->OnShot(Shot());
    EXPECT_FALSE(roomA->IsDark());
    EXPECT_EQ(sw->GetShotPause(), IaLightSwitch::kShotPauseMs);
    Send(sw, EVENT_ACTIVATE);
    Tick(sw, 600);
    sw->OnShot(Shot());
    EXPECT_FALSE(roomA->IsDark()) << "the pause the disabled shot started still runs";
    Tick(sw, 1000);
    sw->OnShot(Shot());
    EXPECT_TRUE(roomA->IsDark());
}

TEST_F(LightSwitchTest, ALockedSwitchKeepsTheLightsAndTellsTheMissionNothing)
{
    IaLightSwitch* sw = MakeSwitch();
    ASSERT_TRUE(sw);
    Send(sw, EVENT_IA_LOCK);
    sw->OnShot(Shot());
    EXPECT_FALSE(roomA->IsDark());
    EXPECT_EQ(mission->Count(EVENT_IA_OPEN), 0);
    Send(sw, EVENT_IA_UNLOCK);
    Tick(sw, 1000);
    sw->OnShot(Shot());
    EXPECT_TRUE(roomA->IsDark());
    EXPECT_EQ(mission->Count(EVENT_IA_OPEN), 1);
}

TEST_F(LightSwitchTest, TheHostsAnswerToAJoiningPlayerShowsTheDarkPose)
{
    IaLightSwitch* sw = MakeSwitch();
    ASSERT_TRUE(sw);
    roomA->SetDarkness(true);
    // The answer is addressed to the asking player; the host's own player
    // receives it here, as a joining peer would.
    NfEvent ask(sw->GetUID(), EVENT_INIT_REQ);
    ask.SetSender(server->GetLocalPlayer()->GetID() << 24);
    ask.Process(main.get());
    EXPECT_TRUE(off->visible);
    EXPECT_TRUE(dark->visible);
    EXPECT_FALSE(bright->visible);
}

TEST_F(LightSwitchTest, DeletingTheSwitchTurnsTheLightsBackOn)
{
    IaLightSwitch* sw = MakeSwitch();
    ASSERT_TRUE(sw);
    sw->OnShot(Shot());
    ASSERT_TRUE(roomA->IsDark());
    delete sw;
    EXPECT_FALSE(roomA->IsDark());
    EXPECT_TRUE(bright->visible);
}
