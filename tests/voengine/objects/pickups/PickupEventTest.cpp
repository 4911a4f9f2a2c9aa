/*
 * Sends placement, room and join events to a pickup and checks what it keeps of them. A finite
 * point or speed is taken, a point with an infinite or not-a-number part leaves the old one
 * standing, and an id the world has no room for leaves the room as it was. The join test compares
 * the pickup's own log of event codes, which also holds the answers.
 */
#include "PickupKit.h"

#include <cmath>
#include <limits>

using puptest::Game;
using puptest::Pickup;

namespace {

using PickupEvents = Game;

TEST_F(PickupEvents, PlacementEventsAndTheirLimits)
{
    Pickup* p = Drop(a, EkCoord3d(1, 2, 3));
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        NFEVENT code;
        EkCoord3d value;
        bool taken;
    };
    const Case cases[] = {
        {"a point", EVENT_SETPOS, EkCoord3d(2, 1, 0), true},
        {"an infinite point", EVENT_SETPOS, EkCoord3d(inf, 1, 0), false},
        {"a point that is no number", EVENT_SETPOS, EkCoord3d(0, NAN, 0), false},
        {"a speed", EVENT_SETSPEED, EkCoord3d(0, 3, 0), true},
        {"an infinite speed", EVENT_SETSPEED, EkCoord3d(0, -inf, 0), false},
    };
    for (const Case& c : cases) {
        const EkCoord3d before = c.code == EVENT_SETPOS ? p->GetPos() : p->GetSpeed();
        NfEventCoord3d e(p->GetUID(), c.code);
        e.SetValue(c.value);
        e.Process(main.get());
        const EkCoord3d after = c.code == EVENT_SETPOS ? p->GetPos() : p->GetSpeed();
        // A refused value must leave what an earlier row set. After the first row the point is (2,
        // 1, 0), so the NaN row expects x = 2, where taking it would give 0.
        const EkCoord3d expected = c.taken ? c.value : before;
        EXPECT_EQ(after.x, expected.x) << c.name;
        EXPECT_EQ(after.z, expected.z) << c.name;
        EXPECT_EQ(p->GetRoom(), a) << c.name << ": the room stays";
    }
}

TEST_F(PickupEvents, RoomByIdOnlyWhenTheWorldHasIt)
{
    Pickup* p = Drop(a, EkCoord3d(0, 1, 0));
    struct Case {
        int id;
        EkRoom* expected;
    };
    // The first row moves the pickup from a to b, so the two unknown ids are tried in a room other
    // than the starting one.
    const Case cases[] = {{b->GetRoomId(), b}, {12345, b}, {-1, b}, {a->GetRoomId(), a}};
    for (const Case& c : cases) {
        NfEventInteger e(p->GetUID(), EVENT_SETROOM);
        e.SetValue(c.id);
        e.Process(main.get());
        EXPECT_EQ(p->GetRoom(), c.expected) << c.id;
    }
}

TEST_F(PickupEvents, AJoiningPeerLearnsPlaceSpeedAndRest)
{
    // The asking player is this peer's own, so the answers come back here.
    for (bool resting : {false, true}) {
        Pickup* p = Drop(a, EkCoord3d(1, 1, 1));
        if (resting) {
            NfEvent stop(p->GetUID(), EVENT_DEACTIVATE);
            stop.Process(main.get());
        }
        // Placing and stopping the pickup have already logged codes, which would spoil the exact
        // comparison below.
        p->codes.clear();
        NfEvent ask(p->GetUID(), EVENT_INIT_REQ);
        // The player id sits in the top byte of the sender.
        ask.SetSender(server->GetLocalPlayer()->GetID() << 24);
        p->ProcessEvent(&ask);
        // The request comes first because the test pickup logs a code before handling it; the
        // answers land behind it.
        std::vector<uint32_t> expected = {EVENT_INIT_REQ, EVENT_SETPOS, EVENT_SETROOM, EVENT_SETSPEED};
        if (resting)
            expected.push_back(EVENT_DEACTIVATE);
        EXPECT_EQ(p->codes, expected) << resting;
        EXPECT_EQ(p->IsActive(), !resting);
        EXPECT_EQ(p->GetRoom(), a);
        EXPECT_EQ(p->GetPos().x, 1.0f);
        delete p;
    }
}

} // namespace
