/*
 * Checks who gets a pickup and who hears of it. During Update the host goes through the players in
 * the server's order and asks those whose actor is in the pickup's room and nearer than its
 * radius; a refusal passes the question on, and the first to accept ends the search. A taken
 * pickup is no longer kept alive, and the mission gets one event with the uids of pickup and
 * actor.
 */
#include "PickupKit.h"

using puptest::Actor;
using puptest::Game;
using puptest::Pickup;

namespace {

using PickupTaking = Game;

// Two players (the host's own and a remote one) with their actors around a resting pickup at (0, 1, 0) in room A.
TEST_F(PickupTaking, FirstPlayerInOrderWhoseActorTouchesAndAccepts)
{
    struct Case {
        const char* name;
        float firstDistance;
        bool firstInOtherRoom;
        bool firstAccepts;
        float secondDistance;
        bool secondAccepts;
        int taker; // 0 none, 1 first, 2 second
    };
    // The radius of 0.8 must be undercut: an actor at 0.79 gets the pickup, one at exactly 0.8
    // does not.
    const Case cases[] = {
        {"both inside", 0.2f, false, true, 0.1f, true, 1},
        {"first in another room at the same point", 0.0f, true, true, 0.5f, true, 2},
        {"first refuses (a full tank)", 0.2f, false, false, 0.5f, true, 2},
        {"both refuse", 0.2f, false, false, 0.5f, false, 0},
        {"first just inside the radius", 0.79f, false, true, 0.5f, true, 1},
        {"first exactly at the radius", 0.8f, false, true, 0.5f, true, 2},
        {"nobody near", 0.8f, false, true, 2.0f, true, 0},
    };
    int id = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pickup* p = Drop(a, EkCoord3d(0, 1, 0));
        // At rest the pickup does not fall during the step, so the distances in the table are
        // exact.
        NfEvent stop(p->GetUID(), EVENT_DEACTIVATE);
        stop.Process(main.get());
        Actor* mine = Fly(0, a, EkCoord3d());
        Actor* theirs = Fly(id, a, EkCoord3d());
        // Whoever the game lists first is "first".
        const bool mineFirst = server->GetNextPlayer(nullptr)->GetPrimaryActor() == mine;
        Actor* first = mineFirst ? mine : theirs;
        Actor* second = mineFirst ? theirs : mine;
        first->room = c.firstInOtherRoom ? b : a;
        first->pos = EkCoord3d(c.firstDistance, 1, 0);
        first->accepts = c.firstAccepts;
        second->pos = EkCoord3d(0, 1, c.secondDistance);
        second->accepts = c.secondAccepts;
        // The mission's log spans all rows, so the row is judged by the difference.
        const int seen = PickedUpSeen();
        p->Update(VoPickup::kStep);
        const bool taken = !p->IsKeepAlive();
        EXPECT_EQ(taken, c.taker != 0);
        EXPECT_EQ(PickedUpSeen() - seen, taken ? 1 : 0) << "the mission hears of it once";
        if (c.taker == 1) {
            EXPECT_EQ(p->asked, (std::vector<unsigned>{first->GetUID()})) << "no further player is asked";
        } else if (c.taker == 2) {
            // The first player may have been asked and refused, or not asked at all, so only the
            // last entry is compared.
            EXPECT_EQ(p->asked.back(), second->GetUID());
        }
        delete p;
        delete first;
        delete second;
        // The remote player goes and the next row uses a new id, while the local player stays and
        // flies a new actor.
        server->DestroyPlayer(id);
        ++id;
    }
}

TEST_F(PickupTaking, TheMissionLearnsWhichPickupAndWhichActor)
{
    Pickup* p = Drop(a, EkCoord3d(0, 1, 0));
    // This pickup is still falling, but one step lowers it by less than 0.03, so an actor 0.3 away
    // stays well within reach.
    Actor* actor = Fly(0, a, EkCoord3d(0.3f, 1, 0));
    p->Update(VoPickup::kStep);
    EXPECT_FALSE(p->IsKeepAlive()) << "it leaves the scheduler";
    ASSERT_EQ(mission->taken.size(), 1u);
    EXPECT_EQ(mission->taken[0].first, p->GetUID());
    EXPECT_EQ(mission->taken[0].second, actor->GetUID());
    delete p;
    delete actor;
}

TEST(PickupOnAClient, IsNeverTakenLocally)
{
    ScratchDir dir;
    coretest::TestMain main;
    main.MakeDatabase();
    main.MakeEngine();
    main.MakeServer(); // joined nobody: not the host
    auto* mission = new coretest::TestMission(&main);
    main.SetMission(mission);
    EkRoom* room = mission->GetWorld()->CreateRoom();
    auto* type = new puptest::PickupType(main.GetDatabase(), "PuTest");
    ASSERT_TRUE(type->Load());
    // Built directly and not through its type, so it needs its uid obtained by hand before the
    // room event can be addressed to it.
    auto* p = new Pickup(mission, &main, type);
    p->ObtainUID();
    NfEventInteger r(p->GetUID(), EVENT_SETROOM);
    r.SetValue(room->GetRoomId());
    r.Process(&main);
    ASSERT_EQ(p->GetRoom(), room);
    ASSERT_FALSE(p->IsServer());
    p->Update(VoPickup::kStep);
    EXPECT_TRUE(p->IsKeepAlive());
    EXPECT_TRUE(p->asked.empty()) << "the host decides";
    delete p;
}

} // namespace
