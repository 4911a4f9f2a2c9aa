// The elevator trap: the lever and the alarm, the fall in whole 10 ms
// sub-steps, the bounce, crushing what lies below, the haul-up, and the
// cancelled drop that every peer hears of.
#include "SceneryKit.h"
#include "voengine/objects/ObjectsTestKit.h"
#include "voengine/objects/scenery/placed/IaElevator.h"
#include "voengine/objects/scenery/placed/IaElevatorStateEvent.h"

#include <algorithm>

using scenerytest::Ins3;

namespace {

// The fixture builds a shaft with a cabin and a lever, and the tests operate it by shots that name
// the part hit, by events or by a state record. A drop runs through alarm, fall, bounce, lying at
// the bottom and haul-up until the elevator is ready again, and Run and Tick move it along in
// refreshes, mostly of 20 ms. A fresh elevator refuses shots for its first second, so a test that
// wants a drop by shot runs 1.1 s or so beforehand. The durations are chosen to land just before
// or after a change of state, so altering one can move a check into another phase.
class ElevatorTest : public scenerytest::House {
protected:
    IaElevator* MakeElevator(const char* parameter = "60\n-4")
    {
        // The parameter holds two numbers on separate lines: the lever's angle in degrees and the
        // cabin's travel. With the cabin at height 5, a travel of -4 puts the bottom at 1.
        EkNull* n = AddNull("shaft", Ins3("IaElevator", parameter));
        cabin = AddBox(n, "elevator", EkCoord3d(1, 0.2f, 1), EkCoord3d(0, 5, 0));
        lever = AddChild(n, "lever", EkCoord3d(2, 1, 0));
        return Make<IaElevator>("IaElevator", "shaft");
    }
    // Refreshes of ms for that many seconds.
    void Run(IaElevator* e, float seconds, int64_t ms = 20)
    {
        // Adding 0.5 rounds to the nearest whole number of refreshes, so that 1.1 s at 20 ms gives
        // 55 even if the float division comes out slightly below.
        for (int n = int(seconds * 1000.0f / float(ms) + 0.5f); n > 0; --n)
            Tick(e, ms);
    }
    EkObject* cabin = nullptr;
    EkNamedSrtNode* lever = nullptr;
};

} // namespace

TEST(IaElevatorSubSteps, WholeTenMillisecondStepsWithACap)
{
    struct Case {
        int64_t ms;
        int steps;
    };
    // A positive time gives ms / 10 + 1 steps in whole numbers: 9 gives 1, 10 gives 2 and 50 gives
    // 6. The count stops at 101, which 1000 ms already reaches, and zero or negative time gives
    // none. A usual refresh of 20 ms therefore runs three sub-steps.
    const Case cases[] = {{0, 0},   {-5, 0},   {1, 1},     {9, 1},      {10, 2},    {19, 2},
                          {20, 3},  {50, 6},   {999, 100}, {1000, 101}, {1001, 101}, {1000000, 101}};
    for (const Case& c : cases)
        EXPECT_EQ(IaElevator::SubSteps(c.ms), c.steps) << c.ms;
}

TEST_F(ElevatorTest, AShotAtTheLeverDropsTheCabinWhichBouncesWaitsAndComesBack)
{
    IaElevator* e = MakeElevator();
    ASSERT_TRUE(e && e->IsBound());
    EXPECT_FLOAT_EQ(e->GetRestHeight(), 5.0f);
    EXPECT_FLOAT_EQ(e->GetBottom(), 1.0f);
    // Gets past the first second, in which any shot is refused; otherwise the shot at the box
    // would prove nothing about which part was hit.
    Run(e, 1.1f);
    e->OnShot(Shot("box"));
    EXPECT_FALSE(e->IsAlarm()) << "only the lever and the trigger operate it";
    e->OnShot(Shot("lever"));
    EXPECT_TRUE(e->IsAlarm());
    EXPECT_EQ(mission->Count(EVENT_IA_DOWN), 1);
    EXPECT_EQ(mission->Count(EVENT_IA_OPEN), 1);
    Run(e, 1.0f);
    EXPECT_NEAR(e->GetLeverAngle(), 60.0f * 3.1415927f / 180.0f, 1e-4f) << "pulled in well under a second";
    // Brings the time since the shot to 8.4 s, just short of the alarm's end at 8.5; the 0.2 s
    // that follow cross it.
    Run(e, 7.4f);
    EXPECT_FALSE(e->IsFalling());
    Run(e, 0.2f);
    EXPECT_TRUE(e->IsFalling()) << "after the 8.5 s alarm";
    EXPECT_FALSE(e->IsReady());
    float lowest = e->GetHeight();
    int lying = 0;
    // One second in single refreshes, so that the lowest point of the fall and its bounces is
    // caught, and the refreshes spent lying are counted from the first one.
    for (int i = 0; i < 50; ++i) {
        Tick(e, 20);
        lying += e->IsLanded();
        lowest = std::min(lowest, e->GetHeight());
    }
    EXPECT_GE(lowest, e->GetBottom()) << "mirrored at the bottom";
    EXPECT_TRUE(e->IsLanded());
    // The timer that counted the alarm's 8.5 s runs on only while the cabin
    // lies at the bottom, until 10.5.
    while (!e->IsRising() && lying < 1000) {
        Tick(e, 20);
        lying += e->IsLanded() || e->IsRising();
    }
    // From 8.5 to 10.5 on the timer is two seconds of lying, or about 100 refreshes; the tolerance
    // allows four either way.
    EXPECT_NEAR(lying * 0.02f, 2.0f, 0.08f);
    EXPECT_TRUE(e->IsRising());
    EXPECT_TRUE(e->IsReturning());
    Run(e, 6.0f);
    EXPECT_TRUE(e->IsReady());
    EXPECT_FLOAT_EQ(e->GetHeight(), 5.0f);
    EXPECT_FLOAT_EQ(e->GetLeverAngle(), 0.0f);
    EXPECT_EQ(mission->Count(EVENT_IA_CLOSE), 1) << "the lever's return is told";
}

TEST_F(ElevatorTest, ALandingAtPointThreeBouncesUpAtHalfTheSpeed)
{
    IaElevator* e = MakeElevator("60\n-4");
    ASSERT_TRUE(e);
    // Just above the bottom, falling at 0.298 per sub-step: the next
    // sub-step reaches 0.3 and passes the bottom by 0.1.
    IaElevatorStateEvent r(e->GetUID());
    r.SetSerial(0);
    r.SetHeight(1.2f);
    r.SetSpeed(0.298f);
    r.SetTimer(8.6f);
    r.SetFlags(false, false, true, false, false, false);
    r.Process(main.get());
    // Five milliseconds give exactly one sub-step. The speed grows by 0.002 to 0.3 and the height
    // drops from 1.2 to 0.9, which is mirrored at the bottom of 1.0 to 1.1. The speed is halved
    // and turned round: -0.15 means upwards.
    Tick(e, 5);
    EXPECT_NEAR(e->GetSpeed(), -0.15f, 1e-5f);
    EXPECT_NEAR(e->GetHeight(), 1.1f, 1e-5f);
}

TEST_F(ElevatorTest, ASecondShotDuringTheAlarmCancelsTheDropOnlyAfterTwoSeconds)
{
    IaElevator* e = MakeElevator();
    ASSERT_TRUE(e);
    // The pause clock starts at one second: the first second refuses shots.
    e->OnShot(Shot("trigger"));
    EXPECT_FALSE(e->IsAlarm());
    // The clock stands at 0.98 s here and at 1.02 s after the next run, so the two shots test
    // either side of the one-second limit.
    Run(e, 0.98f);
    e->OnShot(Shot("trigger"));
    EXPECT_FALSE(e->IsAlarm());
    Run(e, 0.04f);
    e->OnShot(Shot("trigger"));
    ASSERT_TRUE(e->IsAlarm());
    Run(e, 1.5f);
    e->OnShot(Shot("lever"));
    EXPECT_TRUE(e->IsAlarm()) << "1.5 s after the last shot: ignored";
    // The ignored shot must not restart the pause clock. If it did, only one second would have
    // passed here and the next shot would be refused as well.
    Run(e, 1.0f);
    e->OnShot(Shot("lever"));
    EXPECT_FALSE(e->IsAlarm()) << "2.5 s: the drop is cancelled";
    EXPECT_TRUE(e->IsReturning());
    EXPECT_EQ(mission->Count(EVENT_IA_CLOSE), 1);
    // Longer than the whole alarm, so a drop that was still pending would have shown itself.
    Run(e, 12.0f);
    EXPECT_FALSE(e->IsFalling());
    EXPECT_TRUE(e->IsReady());
    EXPECT_FLOAT_EQ(e->GetHeight(), 5.0f);
}

TEST_F(ElevatorTest, TheCancelReachesPeersAsAnEventAndStopsTheirCabins)
{
    IaElevator* e = MakeElevator();
    ASSERT_TRUE(e);
    // What a client does with the host's broadcasts: the drop, then the
    // cancel.
    Send(e, EVENT_IA_DOWN);
    // Three seconds lie well inside the 8.5 s alarm, the only phase in which a cancel takes
    // effect.
    Run(e, 3.0f);
    Send(e, EVENT_IA_CLOSE);
    EXPECT_FALSE(e->IsAlarm());
    Run(e, 12.0f);
    EXPECT_FALSE(e->IsFalling()) << "the cabin does not fall alone";
    // A cancel outside the alarm changes nothing.
    Send(e, EVENT_IA_CLOSE);
    EXPECT_TRUE(e->IsReady());
}

TEST_F(ElevatorTest, AClientCannotDropTheCabin)
{
    IaElevator* e = MakeElevator();
    ASSERT_TRUE(e);
    NfEvent down(0, EVENT_IA_DOWN);
    FromClient(e, down);
    EXPECT_FALSE(e->IsAlarm());
    IaElevatorStateEvent r(0);
    // A high serial, so that the record cannot be dropped for being old; what stops it has to be
    // its sender.
    r.SetSerial(99);
    r.SetHeight(1.0f);
    FromClient(e, r);
    // Had the record been taken, the cabin would stand at the bottom height of 1.
    EXPECT_FLOAT_EQ(e->GetHeight(), 5.0f);
    EXPECT_EQ(e->GetAuthority().GetRefusals(), 2);
}

TEST_F(ElevatorTest, TheFallingCabinCrushesTheVehicleBelowItAndNoOtherOne)
{
    // This shaft has no lever node. The shot below still works the elevator, because only the name
    // of the part hit is looked at.
    EkNull* n = AddNull("shaft", Ins3("IaElevator", "60\n-4"));
    cabin = AddBox(n, "elevator", EkCoord3d(1, 0.2f, 1), EkCoord3d(0, 5, 0));
    world->CreateAllDynamicBsp();
    IaElevator* e = Make<IaElevator>("IaElevator", "shaft");
    ASSERT_TRUE(e && e->IsBound());
    // Both vehicles of the local player, one under the cabin and one beside
    // the shaft.
    auto* type = new objtest::UnitType(database, "TestTank", objtest::UnitKind::kGround); // the database owns it
    type->ObtainID();
    // Creates a vehicle for the local player, then activates it, moves it and puts it into a room,
    // each by an event processed at once. The room is the same for both vehicles, so only their
    // position tells them apart.
    auto place = [&](const EkCoord3d& at) {
        auto* unit = static_cast<objtest::Unit*>(type->CreatePublicInstance(server->GetLocalPlayer()));
        NfEventInteger activate(unit->GetUID(), EVENT_ACTOR_ACTIVATE);
        activate.SetValue(int(server->GetLocalPlayer()->GetID()));
        activate.Process(main.get());
        NfEventCoord3d pos(unit->GetUID(), EVENT_SETPOS);
        pos.SetValue(at);
        pos.Process(main.get());
        NfEventInteger room(unit->GetUID(), EVENT_SETROOM);
        room.SetValue(roomA->GetRoomId());
        room.Process(main.get());
        return unit;
    };
    objtest::Unit* below = place(EkCoord3d(0, 2, 0));
    // The cabin reaches 1 to each side of the shaft's middle, so X = 3 is clearly outside while
    // the other vehicle stands right under it.
    objtest::Unit* beside = place(EkCoord3d(3, 2, 0));
    auto damaged = [](const objtest::Unit* u) {
        // The test unit keeps the codes of the events it received; the number of damage codes is
        // the number of times it was hit.
        return std::count(u->codes.begin(), u->codes.end(), uint32_t(EVENT_APPLYDAMAGE));
    };
    Run(e, 1.1f);
    e->OnShot(Shot("lever"));
    ASSERT_TRUE(e->IsAlarm());
    // Stops 0.1 s before the alarm ends, so any damage up to here would have come without a fall.
    Run(e, 8.4f);
    EXPECT_EQ(damaged(below), 0) << "nothing before the fall";
    // Ends as soon as the cabin has landed, reached the bottom or begun to rise. Several sub-steps
    // pass through the vehicle on the way, yet it may be damaged only once.
    while (!e->IsLanded() && e->GetHeight() > 1.0f && !e->IsRising())
        Tick(e, 20);
    EXPECT_EQ(damaged(below), 1) << "crushed once, as the cabin reached it";
    EXPECT_EQ(damaged(beside), 0);
}
