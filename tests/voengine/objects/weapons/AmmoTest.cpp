// Ammunition: the launch record and its checks, the wait for a launch that
// never comes, the model that turns along the flight path and the homing
// guidance toward enemy vehicles.
#include "WeaponsTestKit.h"
#include "voengine/core/event/NfEventMatrixRotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using objtest::Game;
using objtest::Unit;
using objtest::UnitKind;
using objtest::UnitType;
using wptest::Near;
using wptest::Shot;
using wptest::ShotType;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class VoAmmoTest : public ::testing::Test {
protected:
    VoAmmoTest()
    {
        type = new ShotType(game.database, "WpTestAmmoTech2", 2);
        type->ObtainID();
        units = new UnitType(game.database, "AcAmmoTest", UnitKind::kAircraft);
    }
    Shot* Make() { return static_cast<Shot*>(type->CreatePublicInstance(nullptr)); }
    NfEventProjectile Launch(Shot* s, const EkCoord3d& at, const EkCoord3d& v, int room, unsigned creator)
    {
        NfEventProjectile e(s->GetUID(), EVENT_PROJECTILE_LAUNCH);
        e.SetStart(at);
        e.SetVelocity(v);
        e.SetRoomID(room);
        e.SetCreator(creator);
        e.SetTargetUID(0);
        return e;
    }
    // A vehicle of that team at a place in room A.
    Unit* Vehicle(int team, const EkCoord3d& at)
    {
        Unit* u = game.MakeUnit(units);
        game.Place(u, at);
        NfEventInteger t(u->GetUID(), EVENT_SET_TEAM);
        t.SetValue(team);
        game.Send(t);
        return u;
    }
    unsigned Remote() const { return unsigned(game.server->GetLocalPlayer()->GetID()) + 1; }

    Game game;
    ShotType* type = nullptr;
    UnitType* units = nullptr;
};

} // namespace

TEST_F(VoAmmoTest, AShotWithoutItsLaunchNeverFliesAndGoesAfterItsLifetime)
{
    Shot* s = Make();
    EXPECT_FALSE(s->IsInFlight());
    EXPECT_EQ(s->GetTechLevel(), 2);
    EXPECT_TRUE(Near(s->GetAcceleration(), EkCoord3d(0, VoAmmo::kGravity, 0)));
    s->SetVelocity(EkCoord3d(0, 0, 5));
    // Lifetime 1 s: waiting 1 s is still within it, a moment more is not.
    for (int i = 0; i < 4; ++i)
        s->Step(250);
    EXPECT_TRUE(s->IsKeepAlive());
    EXPECT_TRUE(Near(s->GetPosition(), EkCoord3d()));
    EXPECT_FLOAT_EQ(s->GetAge(), 0.0f);
    s->Step(1);
    EXPECT_FALSE(s->IsKeepAlive()) << "removed, not left for the whole mission";
    EXPECT_EQ(s->detonations, 0) << "it never flew, so it does not explode";
    EXPECT_EQ(s->GetRoom(), game.world) << "the mission world until a launch says otherwise";
}

TEST_F(VoAmmoTest, TheLaunchPlacesTheShotAndItsModelAndPutsItInFlight)
{
    Shot* s = Make();
    s->GiveModel();
    s->GiveTrail();
    NfEventProjectile e = Launch(s, EkCoord3d(1, 2, 3), EkCoord3d(0, 0, 4), game.roomB->GetRoomId(), 0);
    game.Send(e);
    EXPECT_TRUE(s->IsInFlight());
    EXPECT_TRUE(Near(s->GetPosition(), EkCoord3d(1, 2, 3)));
    EXPECT_TRUE(Near(s->GetSpeed(), EkCoord3d(0, 0, 4)));
    EXPECT_EQ(s->GetRoom(), game.roomB);
    EXPECT_EQ(s->GetModel()->GetRoom(), game.roomB);
    EXPECT_TRUE(Near(s->GetModel()->localPos, EkCoord3d(1, 2, 3)));
    s->Step(500);
    const EkCoord3d at(1, 2 + 0.5f * VoAmmo::kGravity * 0.25f, 5);
    EXPECT_TRUE(Near(s->GetPosition(), at));

    // Each frame the trail runs from a hundredth of a second ahead to the
    // shot, and the model stands on it, in its room.
    NfEvent frame(s->GetUID(), EVENT_PRERENDER);
    game.Send(frame);
    EXPECT_TRUE(Near(s->GetTrail()->end, at));
    EXPECT_TRUE(Near(s->GetTrail()->start, at + s->GetSpeed() * 0.01f));
    EXPECT_EQ(s->GetTrail()->room, game.roomB);
    EXPECT_TRUE(Near(s->GetModel()->localPos, at));
    NfEventCoord3d pos(s->GetUID(), EVENT_SETPOS);
    pos.SetValue(EkCoord3d(-1, 1, 0));
    game.Send(pos);
    EXPECT_TRUE(Near(s->GetTrail()->start, EkCoord3d(-1, 1, 0)));
    EXPECT_TRUE(Near(s->GetTrail()->end, EkCoord3d(-1, 1, 0)));
    EXPECT_TRUE(Near(s->GetModel()->localPos, EkCoord3d(-1, 1, 0)));

    // A record naming no room keeps the room the shot had.
    Shot* t = Make();
    NfEventProjectile lost = Launch(t, EkCoord3d(0, 1, 0), EkCoord3d(1, 0, 0), 4242, 0);
    game.Send(lost);
    EXPECT_TRUE(t->IsInFlight());
    EXPECT_EQ(t->GetRoom(), nullptr);
    t->Step(10);
    EXPECT_EQ(t->GetRoom(), game.world);

    // Without model or trail every event is handled; pre-render runs the hook.
    NfEvent pre(t->GetUID(), EVENT_PRERENDER);
    game.Send(pre);
    game.Send(pre);
    EXPECT_EQ(t->preRenders, 2);
    NfEventMatrixRotation rot(t->GetUID(), EVENT_SETMATRIXROT);
    game.Send(rot);
    NfEventInteger room(t->GetUID(), EVENT_SETROOM);
    room.SetValue(game.roomA->GetRoomId());
    game.Send(room);
    EXPECT_EQ(t->GetRoom(), game.roomA);
}

TEST_F(VoAmmoTest, ALaunchRecordIsTakenWholeOrNotAtAll)
{
    Unit* mine = game.MakeUnit(units);
    struct Case {
        const char* what;
        EkCoord3d start;
        EkCoord3d velocity;
        unsigned creator;
        unsigned sender; // owner byte of the peer that sent it (0: this host)
        int extraBytes;
        bool taken;
    } cases[] = {
        {"the host's own", {0, 1, 0}, {0, 0, 1}, 0, 0, 0, true},
        {"longer record", {0, 1, 0}, {0, 0, 1}, 0, 0, 4, false},
        {"start not a number", {kNaN, 1, 0}, {0, 0, 1}, 0, 0, 0, false},
        {"infinite velocity", {0, 1, 0}, {0, std::numeric_limits<float>::infinity(), 1}, 0, 0, 0, false},
        {"another peer's shot", {0, 1, 0}, {0, 0, 1}, 0, Remote(), 0, false},
        {"the mission's creator", {0, 1, 0}, {0, 0, 1}, mine->GetUID(), 0, 0, true},
    };
    for (const Case& c : cases) {
        Shot* s = Make();
        NfEventProjectile e = Launch(s, c.start, c.velocity, game.roomA->GetRoomId(), c.creator);
        e.SetSender(c.sender << 24);
        NfEvent record(0, EVENT_DELUID);
        unsigned char bytes[NfEventProjectile::kLength + 8] = {};
        std::memcpy(bytes, e.GetData(), NfEventProjectile::kLength);
        const unsigned size = NfEventProjectile::kLength + unsigned(c.extraBytes);
        bytes[0] = uint8_t(size);
        ASSERT_TRUE(NfEvent::Decode(bytes, size, &record)) << c.what;
        s->ProcessEvent(&record);
        EXPECT_EQ(s->IsInFlight(), c.taken) << c.what;
        EXPECT_EQ(s->GetCreatorUID(), c.taken ? c.creator : 0u) << c.what;
        s->Remove();
    }
    EXPECT_FALSE(VoAmmo::IsValidLaunch(nullptr));
}

TEST_F(VoAmmoTest, APeerLaunchesOnlyItsOwnShotsFromItsOwnVehicles)
{
    // A shot on the heap of a remote player, as that player's peer made it.
    NfUIDHeap heap(game.server, Remote(), false);
    Shot* s = new Shot(&heap, game.main.get(), type);
    s->ObtainUID();
    Unit* hosts = game.MakeUnit(units);
    const unsigned theirs = (Remote() << 24) | 77;
    struct Case {
        unsigned sender;
        unsigned creator;
        bool taken;
    } cases[] = {
        {Remote() + 1, theirs, false}, // a third peer
        {Remote(), hosts->GetUID(), false}, // the owner claims the host's vehicle
        {Remote(), theirs, true},
    };
    for (const Case& c : cases) {
        NfEventProjectile e = Launch(s, EkCoord3d(0, 1, 0), EkCoord3d(0, 0, 1), 0, c.creator);
        e.SetSender(c.sender << 24);
        s->ProcessEvent(&e);
        EXPECT_EQ(s->IsInFlight(), c.taken) << c.sender << " " << c.creator;
    }
    delete s;
}

TEST_F(VoAmmoTest, TheModelTurnsTowardTheFlightDirectionByItsBlend)
{
    struct Case {
        float blend;
        EkCoord3d forward;
    } cases[] = {
        {1.0f, EkCoord3d(1, 0, 0)},
        {0.2f, EkCoord3d(0.2f, 0, 0.8f)},
        {0.0f, EkCoord3d(0, 0, 1)},
    };
    for (const Case& c : cases) {
        Shot* s = Make();
        s->GiveModel();
        s->SetTurnBlend(c.blend);
        NfEventProjectile e = Launch(s, EkCoord3d(0, 1, 0), EkCoord3d(0, 0, 3), game.roomA->GetRoomId(), 0);
        game.Send(e);
        NfEventCoord3d speed(s->GetUID(), EVENT_SETSPEED);
        speed.SetValue(EkCoord3d(2, 0, 0));
        game.Send(speed);
        NfEvent pre(s->GetUID(), EVENT_PRERENDER);
        game.Send(pre);
        s->GetModel()->GetWorldRelation();
        EkCoord3d want = c.forward;
        want.Normalize();
        EXPECT_TRUE(Near(s->GetModel()->world.row2, want, 1e-4f)) << "blend " << c.blend;
        // A second frame takes the same share of the rest of the way.
        game.Send(pre);
        s->GetModel()->GetWorldRelation();
        if (c.blend == 0.2f) {
            EkCoord3d second = want + (EkCoord3d(1, 0, 0) - want) * 0.2f;
            second.Normalize();
            EXPECT_TRUE(Near(s->GetModel()->world.row2, second, 1e-4f));
        }
        s->Remove();
    }
}

TEST_F(VoAmmoTest, AHomingShotLocksTheNearestEnemyInItsConeAndSteersSideways)
{
    Unit* shooter = Vehicle(1, EkCoord3d(0, 1, 0));
    Unit* ahead = Vehicle(2, EkCoord3d(1, 1, 6));      // in the cone, 6.1 away
    Unit* friendly = Vehicle(1, EkCoord3d(0, 1, 3));   // same team: never
    Unit* far = Vehicle(2, EkCoord3d(0, 1, 17));       // beyond 16
    Unit* aside = Vehicle(2, EkCoord3d(8, 1, 0));      // outside the cone
    (void)friendly;
    (void)far;
    (void)aside;

    // Launched from 18 units before the enemy: distances count from the
    // shooter, 6.1 away.
    Shot* s = Make();
    s->SetHoming(true, 2.0f);
    s->SetLifetime(100.0f);
    NfEventProjectile e = Launch(s, EkCoord3d(0, 1, -12), EkCoord3d(0, 0, 10), game.roomA->GetRoomId(),
                                 shooter->GetUID());
    game.Send(e);
    s->Step(10);
    EXPECT_EQ(s->GetTargetUID(), ahead->GetUID());
    const EkCoord3d a = s->GetAcceleration();
    EXPECT_NEAR(std::sqrt(a.LengthSq()), 2.0f, 1e-4f) << "the homing acceleration, gravity replaced";
    EXPECT_GT(a.x, 0.0f);
    EXPECT_NEAR(a.z, 0.0f, 1e-4f) << "sideways only";

    // Dead ahead: no sideways offset, no steering, nothing that is no number.
    Shot* straight = Make();
    straight->SetHoming(true);
    straight->SetLifetime(100.0f);
    NfEventProjectile line = Launch(straight, EkCoord3d(1, 1, 0), EkCoord3d(0, 0, 10), game.roomA->GetRoomId(),
                                    shooter->GetUID());
    game.Send(line);
    straight->SetAcceleration(EkCoord3d()); // no gravity to bend it off the axis
    straight->Step(10);
    EXPECT_EQ(straight->GetTargetUID(), ahead->GetUID());
    EXPECT_TRUE(Near(straight->GetAcceleration(), EkCoord3d()));

    // Two at the same distance: the later one in engine order.
    Unit* twin = Vehicle(2, EkCoord3d(-1, 1, 6));
    Shot* u = Make();
    u->SetHoming(true);
    u->SetLifetime(100.0f);
    NfEventProjectile both = Launch(u, EkCoord3d(0, 1, 0), EkCoord3d(0, 0, 10), game.roomA->GetRoomId(),
                                    shooter->GetUID());
    game.Send(both);
    u->Step(10);
    EXPECT_EQ(game.engine->GetFirstActor(), twin) << "the newest actor comes first";
    EXPECT_EQ(u->GetTargetUID(), ahead->GetUID());

    // The kept target leaves the cone: the nearest other is taken.
    game.Place(ahead, EkCoord3d(12, 1, 0));
    u->Step(10);
    EXPECT_EQ(u->GetTargetUID(), twin->GetUID());
    EXPECT_EQ(s->GetTargetUID(), ahead->GetUID()) << "the other shot keeps its own until its next step";
}

TEST_F(VoAmmoTest, AHomingShotWithoutItsShooterDoesNotSteer)
{
    Unit* enemy = Vehicle(2, EkCoord3d(1, 1, 6));
    (void)enemy;
    Shot* s = Make();
    s->SetHoming(true);
    s->SetLifetime(100.0f);
    NfEventProjectile e = Launch(s, EkCoord3d(0, 1, 0), EkCoord3d(0, 0, 10), game.roomA->GetRoomId(), 0x00123456);
    game.Send(e);
    s->Step(10);
    EXPECT_EQ(s->GetTargetUID(), 0u);
    EXPECT_TRUE(Near(s->GetAcceleration(), EkCoord3d(0, VoAmmo::kGravity, 0)));
}
