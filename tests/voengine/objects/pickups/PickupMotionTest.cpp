/*
 * Steps pickups by hand through Update and checks how they move: falling, bouncing and coming to
 * rest, crossing a portal, damping and ageing. Each step covers 50 ms, and speed or stop events
 * sent before or between steps set up the motion. The pickups hang in one global list, and each
 * test deletes its own.
 */
#include "PickupKit.h"

#include <cmath>

using puptest::Game;
using puptest::Pickup;

namespace {

using PickupMotion = Game;

TEST_F(PickupMotion, DroppedUnderTheCeilingComesToRestOnTheFloor)
{
    Pickup* p = Drop(a, EkCoord3d(1, 3.9f, 1));
    ASSERT_NE(p, nullptr);
    float lastDownSpeed = 0.0f;
    float firstBounceShare = 0.0f;
    int steps = 0;
    for (; steps < 60 && p->IsActive(); ++steps) {
        const EkCoord3d before = p->GetSpeed();
        p->Update(VoPickup::kStep);
        // A bounce shows as a vertical speed that points down before the step and up after it. A
        // share of zero means none was seen yet, so later bounces are left out.
        if (firstBounceShare == 0.0f && before.y < 0.0f && p->GetSpeed().y > 0.0f) {
            lastDownSpeed = -before.y;
            firstBounceShare = p->GetSpeed().y / lastDownSpeed;
        }
    }
    EXPECT_FALSE(p->IsActive()) << "at rest within 3 s";
    EXPECT_LT(steps, 60);
    // The speed is read once per step and not at the moment of contact, so gravity within the step
    // shifts the ratio a little; the tolerance allows for that.
    EXPECT_NEAR(firstBounceShare, 0.6f, 0.1f) << "a bounce keeps about 0.6 of the speed";
    EXPECT_NEAR(p->GetPos().y, VoPickup::kContactRadius, 0.02f) << "on the floor";
    EXPECT_EQ(p->GetRoom(), a);
    const EkCoord3d rest = p->GetPos();
    for (int i = 0; i < 20; ++i)
        p->Update(VoPickup::kStep);
    EXPECT_EQ(p->GetPos().y, rest.y) << "at rest it stays";
    EXPECT_EQ(p->GetAge(), int64_t(steps + 20) * VoPickup::kStep);
    delete p;
}

TEST_F(PickupMotion, SlidesIntoTheNextRoomThroughThePortal)
{
    // At speed 4 a step covers 0.2, so three steps bring z from 4.5 to about 5.1, just past the
    // portal at 5.
    Pickup* p = Drop(a, EkCoord3d(0, 2, 4.5f));
    NfEventCoord3d speed(p->GetUID(), EVENT_SETSPEED);
    speed.SetValue(EkCoord3d(0, 0, 4));
    speed.Process(main.get());
    p->Update(VoPickup::kStep);
    p->Update(VoPickup::kStep);
    p->Update(VoPickup::kStep);
    EXPECT_EQ(p->GetRoom(), b);
    EXPECT_GT(p->GetPos().z, 5.0f);
    delete p;
}

TEST_F(PickupMotion, WithoutARoomNothingMoves)
{
    Pickup* p = Drop(nullptr, EkCoord3d(1, 2, 1));
    // The actor stands right on the pickup, so distance cannot be what keeps it from being taken.
    Fly(0, a, EkCoord3d(1, 2, 1));
    for (int i = 0; i < 10; ++i)
        p->Update(VoPickup::kStep);
    EXPECT_FLOAT_EQ(p->GetPos().y, 2.0f);
    EXPECT_TRUE(p->IsKeepAlive()) << "nobody takes a pickup in no room";
    EXPECT_TRUE(p->asked.empty());
    delete p;
}

TEST_F(PickupMotion, DampingUsesTenMillisecondSubSteps)
{
    Pickup* p = Drop(a, EkCoord3d(0, 2, 0));
    NfEventCoord3d speed(p->GetUID(), EVENT_SETSPEED);
    speed.SetValue(EkCoord3d(1, 0, 0));
    speed.Process(main.get());
    NfEvent stop(p->GetUID(), EVENT_DEACTIVATE);
    p->Update(VoPickup::kStep);
    // Six sub-steps: x is damped by 0.9984^6, y gathers gravity.
    EXPECT_NEAR(p->GetSpeed().x, std::pow(0.9984f, 6.0f), 1e-5f);
    float vy = 0.0f;
    for (int i = 0; i < 6; ++i)
        vy = (vy - 9.82f * (0.05f / 6.0f)) * 0.9988f;
    EXPECT_NEAR(p->GetSpeed().y, vy, 1e-5f);
    stop.Process(main.get());
    const EkCoord3d at = p->GetPos();
    p->Update(VoPickup::kStep);
    EXPECT_EQ(p->GetPos().x, at.x) << "a deactivated pickup stops moving";
    delete p;
}

TEST_F(PickupMotion, WithoutAModelItOnlyAges)
{
    Pickup* p = Drop(a, EkCoord3d(0, 2, 0));
    NfEvent stop(p->GetUID(), EVENT_DEACTIVATE);
    stop.Process(main.get());
    for (int i = 0; i < 10; ++i)
        p->Update(VoPickup::kStep);
    // No scene: no model; the age still runs.
    EXPECT_EQ(p->GetModel(), nullptr);
    EXPECT_EQ(p->GetAge(), 500);
    delete p;
}

TEST_F(PickupMotion, GlobalListNewestFirst)
{
    Pickup* p1 = Drop(a, EkCoord3d(0, 2, 0));
    Pickup* p2 = Drop(a, EkCoord3d(1, 2, 0));
    Pickup* p3 = Drop(a, EkCoord3d(2, 2, 0));
    EXPECT_EQ(VoPickup::GetFirstPickup(), p3);
    EXPECT_EQ(p3->GetNextPickup(), p2);
    EXPECT_EQ(p2->GetNextPickup(), p1);
    // Taking out the middle one first shows that its neighbours are joined in both directions; the
    // head and the last one follow.
    delete p2;
    EXPECT_EQ(p3->GetNextPickup(), p1);
    EXPECT_EQ(p1->GetPrevPickup(), p3);
    delete p3;
    EXPECT_EQ(VoPickup::GetFirstPickup(), p1);
    delete p1;
    EXPECT_EQ(VoPickup::GetFirstPickup(), nullptr);
}

} // namespace
