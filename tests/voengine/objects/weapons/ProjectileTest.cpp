// The flight step of a projectile: lifetime, constant acceleration, the
// trace through the rooms and what it reports, on the host and on a client.
#include "WeaponsTestKit.h"
#include "ek/collision/SplitRoom.h"
#include "ek/scene/mesh/EkObjPolygon.h"
#include "ek/scene/mesh/EkPolygon.h"
#include "voengine/core/event/NfEventFloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using objtest::Game;
using objtest::Listener;
using objtest::Unit;
using objtest::UnitKind;
using objtest::UnitType;
using wptest::Dart;
using wptest::DartType;
using wptest::House;
using wptest::Near;

namespace {

// Host-side fixture for the flight tests: each test makes darts through Make and then drives them
// by calling Step or by sending events, so time passes only when the test says so. Dart counts
// detonations and world hits and lists the actors it hit, which is what the tests read back.
class VoProjectile : public ::testing::Test {
protected:
    VoProjectile() : house(game.world)
    {
        type = new DartType(game.database);
        type->ObtainID();
        units = new UnitType(game.database, "AcDartTest", UnitKind::kAircraft);
    }
    // A projectile of the mission, as the host makes them.
    Dart* Make(const EkCoord3d& at, EkRoom* room, const EkCoord3d& velocity, float lifetime)
    {
        Dart* d = static_cast<Dart*>(type->CreatePublicInstance(nullptr));
        // Place, room, velocity and lifetime are set directly instead of by a launch event, so a
        // dart is ready to step as soon as Make returns.
        d->Set(at, room, velocity, lifetime);
        return d;
    }

    // game has to stay declared ahead of house: members are built in declaration order, and the
    // constructor passes game.world to house. They are destroyed the other way round, house first.
    Game game;
    House house;
    DartType* type = nullptr;
    UnitType* units = nullptr;
};

} // namespace

// The age is raised first and compared with the lifetime afterwards, and only an age greater than
// the lifetime detonates. With lifetime 0.5 and steps of 250 ms the ages are 0.25 and 0.5, which
// still fly, and then 0.75, which detonates. Quarter seconds are exact in binary floating point,
// so the equal case really is equal, and the next float below 0.25 is enough to tip it over.
TEST_F(VoProjectile, DetonatesOnTheFirstStepPastItsLifetimeWithoutMoving)
{
    struct Case {
        float lifetime;
        int64_t step;
        int flownSteps; // steps that still move it
    } cases[] = {
        {0.0f, 10, 0},    // lifetime 0: the first step detonates
        {0.5f, 250, 2},   // age 0.5 equals the lifetime and still flies
        {1.0f, 1000, 1},  // one whole step up to the lifetime
        {0.25f, 250, 1},  // the last lifetime a step flies...
        {std::nextafter(0.25f, 0.0f), 250, 0}, // ...and the first it does not
    };
    for (const Case& c : cases) {
        Dart* d = Make(EkCoord3d(0, 2, -4), house.hall, EkCoord3d(0, 0, 0.5f), c.lifetime);
        for (int i = 0; i < c.flownSteps; ++i) {
            d->Step(c.step);
            EXPECT_EQ(d->detonations, 0) << "lifetime " << c.lifetime << " step " << i;
        }
        // Taken after the flying steps, so the comparison below isolates the detonating step. At
        // speed 0.5 a step of 250 ms would otherwise shift the dart by 0.125.
        const EkCoord3d before = d->GetPosition();
        d->Step(c.step);
        EXPECT_EQ(d->detonations, 1) << "lifetime " << c.lifetime;
        EXPECT_TRUE(Near(d->GetPosition(), before)) << "a detonating step does not move";
        d->Remove();
    }
}

TEST_F(VoProjectile, FliesWithConstantAccelerationAndItsBodyPointsBack)
{
    Dart* d = Make(EkCoord3d(0, 3, 0), house.hall, EkCoord3d(1, 0, 0), 10.0f);
    d->SetAcceleration(EkCoord3d(0, -2, 0));
    d->Step(500);
    // x = 0.5, y = 3 - 0.5 * 2 * 0.25
    EXPECT_TRUE(Near(d->GetPosition(), EkCoord3d(0.5f, 2.75f, 0)));
    EXPECT_TRUE(Near(d->GetSpeed(), EkCoord3d(1, -1, 0)));
    // The second step starts from the speed the first one left, (1, -1, 0): y = 2.75 - 1 * 0.5 -
    // 0.5 * 2 * 0.25 = 2. Splitting the flight into steps therefore gives the same path as one
    // step of a second.
    d->Step(500);
    EXPECT_TRUE(Near(d->GetPosition(), EkCoord3d(1.0f, 2.0f, 0)));
    const PhLine body = d->GetBody();
    EXPECT_TRUE(Near(body.start, EkCoord3d(1.0f, 2.0f, 0)));
    EXPECT_TRUE(Near(body.end, EkCoord3d(0.5f, 2.75f, 0))) << "the end is where the step began";
    EXPECT_EQ(d->worldHits, 0);
    EXPECT_FLOAT_EQ(d->GetAge(), 1.0f);
}

TEST_F(VoProjectile, TracesEachStepThroughTheRoomsOnTheHost)
{
    Unit* target = game.MakeUnit(units);
    // The box in the hall now carries the target's id. The unit is given no model here, so the hit
    // below is traced back to it through that id alone.
    house.MarkActor(target->GetUID());
    struct Case {
        const char* what;
        EkCoord3d from;
        EkCoord3d velocity;
        EkCoord3d at;
        EkRoom* House::*room;
        int worldHits;
        bool actorHit;
        bool inWater;
    } cases[] = {
        {"wall", {0, 2, 0}, {-10, 0, 0}, {-5, 2, 0}, &House::hall, 1, false, false},
        {"two portals", {0.8f, 2, 0}, {0, 0, 20}, {0.8f, 2, 20}, &House::pantry, 0, false, false},
        {"kind 8 crate", {-3, 2, -3}, {0, 0, 6}, {-3, 2, 3}, &House::hall, 0, false, false},
        {"water", {3, 2, -3}, {0, -1.5f, 0}, {3, 0.5f, -3}, &House::hall, 1, false, true},
        {"actor", {0, 2, 0}, {0, 0, 10}, {0, 2, 2.5f}, &House::hall, 0, true, false},
    };
    // Each case is a single step of one second, so the velocity is also the distance tried. The
    // wall cuts a flight of 10 at x = -5, and the actor's box cuts one at z = 2.5, a quarter of
    // the way. The portal case flies at x = 0.8 to pass beside that box. The water case reports a
    // world hit yet ends at y = 2 - 1.5 = 0.5, its full distance: water is reported but does not
    // stop the shot.
    for (const Case& c : cases) {
        Dart* d = Make(c.from, house.hall, c.velocity, 5.0f);
        d->Step(1000);
        EXPECT_TRUE(Near(d->GetPosition(), c.at, 1e-3f)) << c.what;
        EXPECT_EQ(d->GetRoom(), house.*c.room) << c.what;
        EXPECT_EQ(d->worldHits, c.worldHits) << c.what;
        EXPECT_EQ(d->InWater(), c.inWater) << c.what;
        ASSERT_EQ(d->actors.size(), c.actorHit ? 1u : 0u) << c.what;
        if (c.actorHit) {
            EXPECT_EQ(d->actors[0], target) << c.what;
        }
        // However the step ended, the body's end is the point it set out from, not the last portal
        // or hit on the way.
        EXPECT_TRUE(Near(d->GetBody().end, c.from)) << c.what;
        for (const EkCoord3d& n : d->normals)
            EXPECT_NEAR(n.LengthSq(), 1.0f, 1e-5f) << c.what;
        d->Remove();
    }

    // The actor lets projectiles through while it refuses their hits, and a
    // projectile that hits no actors flies through it: the portal behind it
    // still takes the shot into the kitchen.
    target->projectileHits = false;
    Dart* refused = Make(EkCoord3d(0, 2, 0), house.hall, EkCoord3d(0, 0, 10), 5.0f);
    refused->Step(1000);
    EXPECT_TRUE(refused->actors.empty());
    EXPECT_EQ(refused->GetRoom(), house.kitchen);
    // Hits are accepted again, so the next dart can get past the box only because of its own
    // SetHitsActors(false).
    target->projectileHits = true;
    Dart* blind = Make(EkCoord3d(0, 2, 0), house.hall, EkCoord3d(0, 0, 10), 5.0f);
    blind->SetHitsActors(false);
    blind->Step(1000);
    EXPECT_TRUE(blind->actors.empty());
    EXPECT_EQ(blind->GetRoom(), house.kitchen);

    // An id on a model that names no actor is a world hit.
    house.MarkActor(0x00ABCDEFu);
    // Same path as the actor case and the same stop at z = 2.5, but with no actor to name, the hit
    // is counted against the world instead of being dropped.
    Dart* stray = Make(EkCoord3d(0, 2, 0), house.hall, EkCoord3d(0, 0, 10), 5.0f);
    stray->Step(1000);
    EXPECT_EQ(stray->worldHits, 1);
    EXPECT_TRUE(Near(stray->GetPosition(), EkCoord3d(0, 2, 2.5f)));
}

TEST_F(VoProjectile, TheShootersOwnModelIsNeverHit)
{
    Unit* shooter = game.MakeUnit(units);
    house.MarkActor(shooter->GetUID());
    // Besides carrying the shooter's id, the box is now the shooter's model. The trace switches
    // off that model's dynamic tree while it runs, and must switch it on again or later shots from
    // others would pass through it too.
    shooter->SetModel(house.actorBox);
    Dart* d = Make(EkCoord3d(0, 2, 0), house.hall, EkCoord3d(0, 0, 10), 5.0f);
    NfEventInteger creator(d->GetUID(), EVENT_SETCREATOR);
    // The event carries a signed integer, so the id is cast on the way in; the check below shows
    // that it comes back unchanged as an unsigned id.
    creator.SetValue(int32_t(shooter->GetUID()));
    game.Send(creator);
    EXPECT_EQ(d->GetCreatorUID(), shooter->GetUID());
    d->Step(1000);
    EXPECT_TRUE(d->actors.empty());
    EXPECT_EQ(d->GetRoom(), house.kitchen);
    EXPECT_TRUE(house.actorBox->dynamicBspEnabled) << "switched back on after the trace";

    // Without its creator the projectile hits the same model.
    Dart* orphan = Make(EkCoord3d(0, 2, 0), house.hall, EkCoord3d(0, 0, 10), 5.0f);
    // This id names no actor, so there is no shooter's model to leave out, and the box is hit
    // although it belongs to the same unit as before.
    NfEventInteger gone(orphan->GetUID(), EVENT_SETCREATOR);
    gone.SetValue(0x00777777);
    game.Send(gone);
    orphan->Step(1000);
    ASSERT_EQ(orphan->actors.size(), 1u);
    EXPECT_EQ(orphan->actors[0], shooter);
    // The box comes from house, which is destroyed before game, so the unit gives up the model
    // while both still exist.
    shooter->SetModel(nullptr);
}

// A client leaves actor hits out altogether: the marked box neither stops the dart nor counts as a
// world hit, unlike the unknown id on the host. At speed 10 the steps end at z = 10 in the
// kitchen, at z = 20 in the pantry, and halfway through the third at the wall at z = 25.
TEST(VoProjectileClient, FliesThroughActorsAndReportsOnlyWorldHits)
{
    // Declared ahead of client so that it is destroyed after it and the directory still exists
    // when the settings are written.
    ScratchDir dir; // the client's settings are written there when it closes
    ASSERT_TRUE(dir.Ok());
    Listener client;
    House house(client.mission->GetWorld());
    house.MarkActor(0x01000005u);
    DartType* type = new DartType(client.database);
    Dart* d = new Dart(client.mission, client.main.get(), type);
    d->ObtainUID();
    d->Set(EkCoord3d(0, 2, 0), house.hall, EkCoord3d(0, 0, 10), 5.0f);
    EXPECT_EQ(d->GetRefreshCode(), EVENT_REFRESH_REMOTE);
    d->Step(1000);
    EXPECT_TRUE(d->actors.empty());
    EXPECT_EQ(d->worldHits, 0);
    EXPECT_EQ(d->GetRoom(), house.kitchen) << "the trace goes on past the actor, through the portal";
    d->Step(1000);
    EXPECT_EQ(d->GetRoom(), house.pantry);
    d->Step(1000);
    EXPECT_EQ(d->worldHits, 1) << "the pantry's far wall";
    EXPECT_TRUE(Near(d->GetPosition(), EkCoord3d(0, 2, 25), 1e-3f));
    delete d;
}

TEST_F(VoProjectile, AHitAtFractionZeroOnALoopOfPortalsEndsTheStep)
{
    // Two rooms whose portals stand in one plane facing the same way: each
    // sends the segment into the other at fraction 0, for ever.
    EkRoom* x = game.world->CreateRoom();
    EkRoom* y = game.world->CreateRoom();
    house.build.Portal(x, y, EkCoord3d(0, 2, 0), false);
    house.build.Portal(y, x, EkCoord3d(0, 2, 0), false);
    house.build.Build();
    // The step aims from z = -1 to z = 1 and meets the first portal halfway, at z = 0. From there
    // no crossing makes progress, so the trace has to give up by itself; without that this test
    // would never return. The room it ends in is left unchecked.
    Dart* d = Make(EkCoord3d(0, 2, -1), x, EkCoord3d(0, 0, 2), 5.0f);
    d->Step(1000);
    EXPECT_TRUE(Near(d->GetPosition(), EkCoord3d(0, 2, 0))) << "stopped on the portal";
    EXPECT_TRUE(Near(d->GetBody().end, EkCoord3d(0, 2, -1)));
    EXPECT_EQ(d->worldHits, 0);
}

TEST_F(VoProjectile, EventsMoveFreezeAndEndIt)
{
    Dart* d = Make(EkCoord3d(0, 2, -4), house.hall, EkCoord3d(0, 0, 1), 5.0f);
    NfEventCoord3d pos(d->GetUID(), EVENT_SETPOS);
    pos.SetValue(EkCoord3d(1, 1, 1));
    game.Send(pos);
    EXPECT_TRUE(Near(d->GetPosition(), EkCoord3d(1, 1, 1)));
    pos.SetValue(EkCoord3d(std::numeric_limits<float>::quiet_NaN(), 0, 0));
    game.Send(pos);
    EXPECT_TRUE(Near(d->GetPosition(), EkCoord3d(1, 1, 1))) << "a position that is no number is refused";
    NfEventCoord3d speed(d->GetUID(), EVENT_SETSPEED);
    speed.SetValue(EkCoord3d(0, 0, std::numeric_limits<float>::infinity()));
    game.Send(speed);
    EXPECT_TRUE(Near(d->GetSpeed(), EkCoord3d(0, 0, 1)));

    NfEventInteger room(d->GetUID(), EVENT_SETROOM);
    room.SetValue(house.kitchen->GetRoomId());
    game.Send(room);
    EXPECT_EQ(d->GetRoom(), house.kitchen);
    room.SetValue(9999);
    game.Send(room);
    EXPECT_EQ(d->GetRoom(), house.kitchen) << "an id of no room keeps the room";
    // Back to the hall, so that the step after reactivation is traced from there and not from the
    // kitchen.
    room.SetValue(house.hall->GetRoomId());
    game.Send(room);

    NfEvent stop(d->GetUID(), EVENT_DEACTIVATE);
    game.Send(stop);
    // The dart is frozen, so this step adds neither distance nor age. After EVENT_ACTIVATE the
    // same 100 ms at speed 1 carry it from z = 1 to 1.1.
    d->Step(100);
    EXPECT_TRUE(Near(d->GetPosition(), EkCoord3d(1, 1, 1)));
    EXPECT_FLOAT_EQ(d->GetAge(), 0.0f) << "no age out of flight";
    NfEvent go(d->GetUID(), EVENT_ACTIVATE);
    game.Send(go);
    d->Step(100);
    EXPECT_TRUE(Near(d->GetPosition(), EkCoord3d(1, 1, 1.1f)));

    // Steps: the longest accepted and the first refused.
    struct Step {
        int64_t ms;
        bool flies;
    } steps[] = {{NfProjectile::kMaxStep, true}, {NfProjectile::kMaxStep + 1, false}, {-1, false}, {0, true}};
    for (const Step& s : steps) {
        // The tiny velocity keeps even the longest step far from any wall, so only the step's
        // length decides the outcome.
        Dart* t = Make(EkCoord3d(0, 2, -4), house.hall, EkCoord3d(0, 0, 0.001f), 5.0f);
        NfEventInt64 tick(t->GetUID(), EVENT_REFRESH_SERVER);
        tick.SetValue(s.ms);
        game.Send(tick);
        // An accepted step shows as a growing age. A step of 0 ms cannot raise the age, so that
        // case looks at the body's end instead, which must be at the starting z of -4.
        EXPECT_EQ(t->GetAge() > 0.0f || (s.ms == 0 && t->GetBody().end.z == -4.0f), s.flies) << s.ms;
        t->Remove();
    }

    // An impact event detonates the dart at once, although its age is only 0.1 of a lifetime of 5.
    NfEvent impact(d->GetUID(), EVENT_PROJECTILE_IMPACT);
    game.Send(impact);
    EXPECT_EQ(d->detonations, 1);
}

TEST_F(VoProjectile, UnlinkingTheHeadEmptiesTheListAndTwiceDoesNothing)
{
    Dart* a = Make(EkCoord3d(), house.hall, EkCoord3d(), 1.0f);
    Dart* b = Make(EkCoord3d(), house.hall, EkCoord3d(), 1.0f);
    EXPECT_EQ(game.engine->GetFirstProjectile(), b);
    EXPECT_EQ(b->GetNextProjectile(), a);
    // New projectiles go to the front, so b is the head and a follows it. Unlinking the head this
    // way releases a as well, leaving it without engine or neighbour, and the repeated calls must
    // cope with projectiles that are already out of the list.
    b->Unlink(true);
    EXPECT_EQ(game.engine->GetFirstProjectile(), nullptr);
    EXPECT_EQ(a->GetEngine(), nullptr);
    EXPECT_EQ(a->GetPrevProjectile(), nullptr);
    b->Unlink(true);
    a->Unlink(false);
    EXPECT_EQ(game.engine->GetFirstProjectile(), nullptr);
}

// A zero vector has no direction and comes back as zero, since dividing by its length would give
// NaN. {0, 3, 4} has length 5 and becomes {0, 0.6, 0.8}. The square of 1e-20 is 1e-40, below the
// smallest normal float of about 1.2e-38, yet the result must still be a full unit vector.
TEST(VoProjectileNormal, HitNormalsAreMadeUnitAndAZeroOneStaysFinite)
{
    struct Case {
        EkCoord3d in;
        EkCoord3d out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{2, 0, 0}, {1, 0, 0}},
        {{0, 3, 4}, {0, 0.6f, 0.8f}},
        {{0, 0, -1}, {0, 0, -1}},
        {{1e-20f, 0, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        const EkCoord3d n = NfProjectile::UnitNormal(c.in);
        EXPECT_TRUE(Near(n, c.out)) << c.in.x << " " << c.in.y << " " << c.in.z;
        EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
    }
}

TEST(VoProjectileOwnerless, PassThroughMaterialWithoutAnObjectStopsTheShot)
{
    // A triangle of a pass-through material that belongs to no object, in
    // a room's own tree: the world itself, which stops the shot.
    EkMaterial glass;
    // The material alone would let the shot through; what stops it is that the polygon has no
    // object. The material and both polygons are declared before game, so they outlive the room
    // tree that points to them.
    glass.kind = NfProjectile::kPassThrough;
    EkPolygon mesh(0, 1, 2, &glass);
    EkObjPolygon ownerless(&mesh);
    Game game;
    EkRoom* room = game.world->CreateRoom();
    EkBspNode* node = ektest::PlaneNode(2.0f);
    node->polys->polygon = &ownerless;
    room->staticBsp = new EkBspTree;
    room->staticBsp->root = node;
    DartType* type = new DartType(game.database);
    type->ObtainID();
    Dart* d = static_cast<Dart*>(type->CreatePublicInstance(nullptr));
    // The plane stands at x = 2 and the step aims for x = 4, so the hit comes halfway. The
    // reported normal is (1, 0, 0), along the flight: it is not turned to face the shot.
    d->Set(EkCoord3d(0, 0, 0), room, EkCoord3d(4, 0, 0), 5.0f);
    d->Step(1000);
    EXPECT_EQ(d->worldHits, 1);
    EXPECT_TRUE(Near(d->GetPosition(), EkCoord3d(2, 0, 0)));
    ASSERT_EQ(d->normals.size(), 1u);
    EXPECT_TRUE(Near(d->normals[0], EkCoord3d(1, 0, 0)));
}
