// The area damage of explosions, the fire and the chain explosion: how much
// each actor takes where, who is pushed, and what a peer may ask for.
#include "FxTestKit.h"

#include "types/vofx/FxBlast.h"
#include "types/vofx/FxFire.h"
#include "types/vofx/FxLimits.h"
#include "types/vofx/FxMultiExplosion.h"

#include "voengine/core/event/NfEventExplosion.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/ids/NfUIDHeap.h"

#include <cmath>

namespace {

using fxtest::FxHouse;
using fxtest::Target;

// Pins the falloff formulas: with d the distance, damage is (r^2 - d^2) times M / r^2 or M / r,
// depending on the form. For r = 2, M = 20 and d = 1 that gives 3 * 5 = 15 and 3 * 10 = 30. Past
// the radius the difference turns negative, so the row at distance 3 holds the result at 0;
// otherwise a blast would heal.
TEST(FxBlastTable, DamageFallsFromTheCentreToZeroAtTheRadius)
{
    struct Case {
        fxblast::Form form;
        float radius, maxDamage, distance, damage;
    };
    const Case cases[] = {
        // M / r^2: M at the centre.
        {fxblast::Form::kInverseSquare, 2.0f, 20.0f, 0.0f, 20.0f},
        {fxblast::Form::kInverseSquare, 2.0f, 20.0f, 1.0f, 15.0f},
        {fxblast::Form::kInverseSquare, 2.0f, 20.0f, 2.0f, 0.0f},
        {fxblast::Form::kInverseSquare, 2.0f, 20.0f, 3.0f, 0.0f},
        // M / r: r M at the centre.
        {fxblast::Form::kInverse, 2.0f, 20.0f, 0.0f, 40.0f},
        {fxblast::Form::kInverse, 2.0f, 20.0f, 1.0f, 30.0f},
        {fxblast::Form::kInverse, 2.0f, 20.0f, 2.0f, 0.0f},
        // No radius, no blast (it would divide by zero).
        {fxblast::Form::kInverseSquare, 0.0f, 20.0f, 0.0f, 0.0f},
        {fxblast::Form::kInverse, -1.0f, 20.0f, 0.0f, 0.0f},
        {fxblast::Form::kInverse, NAN, 20.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        fxblast::Blast b;
        b.form = c.form;
        b.radius = c.radius;
        b.maxDamage = c.maxDamage;
        // DamageAt takes the squared distance, so the table's plain distance is squared here.
        EXPECT_FLOAT_EQ(fxblast::DamageAt(b, c.distance * c.distance), c.damage)
            << int(c.form) << " r " << c.radius << " at " << c.distance;
    }
}

TEST(FxBlastTable, TheFireHurtsWithinTheFourthPowerOfAFifthOfItsRadius)
{
    // r = 10: (0.2 r)^4 = 16, as the fire has always measured it.
    EXPECT_FLOAT_EQ(FxFire::DamageAt(10.0f, 0.0f), 5.0f);
    // The second argument is compared with the 16 as it stands: 5 * (16 - 8) / 16 = 2.5.
    EXPECT_FLOAT_EQ(FxFire::DamageAt(10.0f, 8.0f), 2.5f);
    EXPECT_GT(FxFire::DamageAt(10.0f, 15.99f), 0.0f);
    // The limit itself is outside: 15.99 still hurts, 16 does not.
    EXPECT_EQ(FxFire::DamageAt(10.0f, 16.0f), 0.0f);
    EXPECT_EQ(FxFire::DamageAt(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(FxFire::DamageAt(-1.0f, 0.0f), 0.0f);
}

// Each test gets a freshly opened house with the effects loaded. The tests create their targets
// and effects as raw pointers and delete them before the house goes.
class FxBlast : public ::testing::Test {
protected:
    void SetUp() override { house.OpenWithEffects(); }
    // Builds a blast that leaves form and threshold at their defaults; the expected values below
    // rely on the default form being the inverse-square one. Tests of the atomic blast set the
    // threshold on the result.
    fxblast::Blast At(const EkCoord3d& p, float r, float m, fxblast::Push push = fxblast::Push::kFixed)
    {
        fxblast::Blast b;
        b.point = p;
        b.radius = r;
        b.maxDamage = m;
        // A fixed id, so a test can check that the damage event names its source.
        b.source = 0x01000042u;
        b.push = push;
        return b;
    }
    FxHouse house;
};

TEST_F(FxBlast, ActiveActorsWithinTheRadiusTakeDamageAndAPushAway)
{
    const EkCoord3d p = house.centre;
    Target* near = house.AddTarget(p + EkCoord3d(1.0f, 0.0f, 0.0f));
    Target* edge = house.AddTarget(p + EkCoord3d(0.0f, 0.0f, 2.0f));
    // Closer than the actor that is hit, so only its inactivity can keep it out.
    Target* asleep = house.AddTarget(p + EkCoord3d(0.5f, 0.0f, 0.0f));
    asleep->SetActive(false);
    // Deal returns how many actors took damage; the edge and the inactive one do not count.
    EXPECT_EQ(fxblast::Deal(house.main.get(), At(p, 2.0f, 20.0f)), 1);
    ASSERT_EQ(near->damage.size(), 1u);
    EXPECT_FLOAT_EQ(near->damage[0], 15.0f);
    EXPECT_EQ(near->sources[0], 0x01000042u);
    ASSERT_EQ(near->impulses.size(), 1u);
    // The push follows the damage dealt: 15 * 50 = 750 along +x, the direction from the blast to
    // the actor.
    EXPECT_FLOAT_EQ(near->impulses[0].x, 15.0f * 50.0f) << "away from the blast, x 50";
    EXPECT_TRUE(edge->damage.empty()) << "exactly at the radius: nothing";
    EXPECT_TRUE(edge->impulses.empty());
    EXPECT_TRUE(asleep->damage.empty()) << "inactive actors are skipped";
    delete near;
    delete edge;
    delete asleep;
}

TEST_F(FxBlast, AnActorAtTheBlastPointOrWithoutMassIsHurtButNotPushed)
{
    const EkCoord3d p = house.centre;
    Target* centre = house.AddTarget(p);
    EXPECT_EQ(fxblast::Deal(house.main.get(), At(p, 2.0f, 20.0f)), 1);
    EXPECT_EQ(centre->damage.size(), 1u);
    EXPECT_TRUE(centre->impulses.empty()) << "no direction at the centre";
    Target* light = house.AddTarget(p + EkCoord3d(0.5f, 0.0f, 0.0f));
    light->mass = 0.0f;
    // Moved 5 units up, out of the radius of 2, so the second blast can count only the light
    // actor.
    centre->pos = p + EkCoord3d(0.0f, 5.0f, 0.0f);
    fxblast::Blast atomic = At(p, 2.0f, 80.0f, fxblast::Push::kMassScaled);
    atomic.threshold = 1.0f;
    EXPECT_EQ(fxblast::Deal(house.main.get(), atomic), 1);
    EXPECT_EQ(light->damage.size(), 1u);
    // The damage here is (4 - 0.25) * 20 = 75, far above the threshold, so the missing push comes
    // from the mass alone.
    EXPECT_TRUE(light->impulses.empty()) << "a mass of 0 takes no mass-scaled push";
    delete centre;
    delete light;
}

TEST_F(FxBlast, TheAtomicBlastDealsOnlyMoreThanOnePoint)
{
    const EkCoord3d p = house.centre;
    // r 2, M 80: 20 per square unit inside; 1 point at d^2 = 3.95.
    Target* justIn = house.AddTarget(p + EkCoord3d(std::sqrt(3.94f), 0.0f, 0.0f));
    // The two targets straddle the threshold: (4 - 3.94) * 20 = 1.2 points is dealt, (4 - 3.96) *
    // 20 = 0.8 is not.
    Target* out = house.AddTarget(p + EkCoord3d(0.0f, 0.0f, std::sqrt(3.96f)));
    fxblast::Blast atomic = At(p, 2.0f, 80.0f, fxblast::Push::kMassScaled);
    atomic.threshold = 1.0f;
    EXPECT_EQ(fxblast::Deal(house.main.get(), atomic), 1);
    EXPECT_EQ(justIn->damage.size(), 1u);
    EXPECT_TRUE(out->damage.empty()) << "1 point or less is not dealt";
    delete justIn;
    delete out;
}

// Deal must collect its targets before it sends damage, and must cope with one of them being
// deleted before its turn. The callbacks cause both changes from inside the first hit.
TEST_F(FxBlast, TargetsAreTakenBeforeDamageCanRemoveOrAddActors)
{
    const EkCoord3d p = house.centre;
    Target* first = house.AddTarget(p + EkCoord3d(0.5f, 0.0f, 0.0f));
    Target* second = house.AddTarget(p + EkCoord3d(0.0f, 0.0f, 0.5f));
    Target* added = nullptr;
    // Whichever is hit first destroys the other and leaves a new one.
    auto destroy = [&](Target*& other) {
        // The pointer is captured by reference so that the test's own variable becomes null; the
        // deletes at the end then do nothing for the actor already gone.
        return [&]() {
            delete other;
            other = nullptr;
            if (!added)
                added = house.AddTarget(p);
        };
    };
    // Wired crosswise, so the test holds whichever actor Deal reaches first, and no actor deletes
    // itself inside its own callback.
    first->onDamage = destroy(second);
    second->onDamage = destroy(first);
    // One hit only: the second target was destroyed before its turn and must be neither touched
    // nor counted.
    EXPECT_EQ(fxblast::Deal(house.main.get(), At(p, 2.0f, 20.0f)), 1);
    ASSERT_NE(added, nullptr);
    // It stands at the blast point, where it would take the full 20 if it were in the list.
    EXPECT_TRUE(added->damage.empty()) << "an actor that came during the blast is not in it";
    delete first;
    delete second;
    delete added;
}

TEST_F(FxBlast, AClientDealsNothing)
{
    coretest::TestMain client;
    client.MakeServer(); // never joined anything: not the host
    client.MakeEngine();
    // Declared before the target that takes its id from it, so it is destroyed after the target is
    // deleted.
    NfUIDHeap heap(client.GetServer(), 1, true);
    // Built directly rather than by AddTarget, because it has to belong to the client's main and
    // not to the house's.
    auto* near = new Target(&client, house.database->GetType("AcHurricane", false), &heap);
    near->pos = house.centre + EkCoord3d(0.5f, 0.0f, 0.0f);
    // At 0.5 units the same blast would deal 18.75 on a host, so the 0 comes from the role and not
    // from the distance.
    EXPECT_EQ(fxblast::Deal(&client, At(house.centre, 2.0f, 20.0f)), 0);
    EXPECT_TRUE(near->damage.empty());
    delete near;
}

TEST_F(FxBlast, ExplosionsDealTheirFormOnStart)
{
    struct Case {
        const char* type;
        float centreDamage; // radius 2, max damage 10, an actor 0.5 from the point
    };
    // The animated explosion divides by r, the other two by r^2, so it deals 18.75 where they deal
    // 9.375.
    const Case cases[] = {
        {"FxExplosion", 10.0f * (4.0f - 0.25f) / 4.0f},
        {"FxExplosionAnim", 10.0f * (4.0f - 0.25f) / 2.0f},
        {"FxABombExplosion", 10.0f * (4.0f - 0.25f) / 4.0f},
    };
    for (const Case& c : cases) {
        Target* t = house.AddTarget(house.centre + EkCoord3d(0.5f, 0.0f, 0.0f));
        NfTypeInstance* fx = house.Make(c.type);
        ASSERT_NE(fx, nullptr) << c.type;
        // Radius and damage must be set before the trigger, since the blast is dealt during the
        // start itself; no Refresh follows before the check.
        house.Float(fx, EVENT_PYRO_SETRADIUS, 2.0f);
        house.Float(fx, EVENT_PYRO_SETMAXDAMAGE, 10.0f);
        house.PosTrigger(fx, house.centre, house.room);
        ASSERT_EQ(t->damage.size(), 1u) << c.type;
        EXPECT_FLOAT_EQ(t->damage[0], c.centreDamage) << c.type;
        delete fx;
        delete t;
    }
}

TEST_F(FxBlast, APeersExplosionRecordIsCutToTheGamesLargestAndNamesOnlyItsOwnActor)
{
    Target* mine = house.AddTarget(house.centre + EkCoord3d(0.5f, 0.0f, 0.0f));
    NfTypeInstance* fx = house.Make("FxExplosionAnim");
    ASSERT_NE(fx, nullptr);
    NfEventExplosion record(fx->GetUID(), EVENT_PYRO_SETEXPLOSION);
    record.SetPosition(house.centre);
    record.SetRoomID(house.room->GetRoomId());
    // Radius and damage are both sent above what a peer may ask for, so both cuts show in the
    // checks below.
    record.SetRadius(30.0f);
    record.SetMaxDamage(900.0f);
    record.SetCreator(mine->GetUID());
    // As the host receives it from player 7.
    record.SetSender(7u << 24);
    record.Process(house.main.get());
    auto* boom = static_cast<FxInstance*>(fx);
    EXPECT_EQ(boom->GetRadius(), fxlimits::kPeerBlastRadius);
    EXPECT_EQ(boom->GetMaxDamage(), fxlimits::kPeerBlastDamage);
    ASSERT_EQ(mine->damage.size(), 1u);
    const float r = fxlimits::kPeerBlastRadius;
    // The damage follows from the cut values, in the M / r form of this explosion at distance 0.5
    // (0.25 squared).
    EXPECT_FLOAT_EQ(mine->damage[0], (r * r - 0.25f) * fxlimits::kPeerBlastDamage / r);
    // Only the attribution is dropped; the blast still hurts the actor the record named.
    EXPECT_EQ(mine->sources[0], 0u) << "the creator is not an actor of player 7";
    delete fx;
    delete mine;
}

TEST_F(FxBlast, TheChainExplosionPushesOnlyActorsPlayersFly)
{
    Target* flown = house.AddTarget(house.centre + EkCoord3d(1.0f, 0.0f, 0.0f));
    flown->SetPlayer(house.server->GetLocalPlayer());
    // Near enough to be pushed, but no player flies it.
    Target* ai = house.AddTarget(house.centre + EkCoord3d(0.0f, 0.0f, 1.0f));
    // Squared distance 900, well beyond the limit of 50 r^2 = 200.
    Target* far = house.AddTarget(house.centre + EkCoord3d(0.0f, 0.0f, 30.0f));
    far->SetPlayer(house.server->GetLocalPlayer());
    NfTypeInstance* fx = house.Make("FxMultiExplosion");
    ASSERT_NE(fx, nullptr);
    house.Float(fx, EVENT_PYRO_SETRADIUS, 2.0f);
    house.Float(fx, EVENT_PYRO_SETMAXDAMAGE, 50.0f);
    house.PosTrigger(fx, house.centre, house.room);
    ASSERT_EQ(flown->forces.size(), 1u);
    // D = 50 r^2 = 200, E = r^2 = 4: (D - q) / (D - E) upward.
    EXPECT_FLOAT_EQ(flown->forces[0].y, (200.0f - 1.0f) / 196.0f);
    EXPECT_TRUE(ai->forces.empty());
    EXPECT_TRUE(far->forces.empty()) << "beyond 50 r^2";
    EXPECT_EQ(ai->damage.size(), 1u);
    // The damage does not depend on a player: (4 - 1) * 50 / 4 = 37.5.
    EXPECT_FLOAT_EQ(ai->damage[0], (4.0f - 1.0f) * 50.0f / 4.0f);
    // The player is taken off each actor before it is deleted.
    for (Target* t : {flown, ai, far})
        t->SetPlayer(nullptr);
    delete fx;
    delete flown;
    delete ai;
    delete far;
}

TEST_F(FxBlast, AFireOrAChainExplosionOfNoSizeDoesNothing)
{
    // Placed at the very centre, where any blast or push would reach it first.
    Target* t = house.AddTarget(house.centre);
    auto* fire = house.MakeAs<FxFire>("FxFire");
    ASSERT_NE(fire, nullptr);
    house.Float(fire, EVENT_PYRO_SETRADIUS, 0.0f);
    house.Trigger(fire);
    // The fire counts as started although it makes no sprite, and it asks to be removed without
    // waiting for a Refresh.
    EXPECT_TRUE(fire->IsStarted());
    EXPECT_FALSE(fire->IsKeepAlive()) << "a fire of radius 0 goes at once";
    EXPECT_EQ(fire->GetSprite(0), nullptr);
    delete fire;
    NfTypeInstance* chain = house.Make("FxMultiExplosion");
    // With r = 0 both D and E of the push formula are 0, so its divisor would be 0; the effect has
    // to stop before that.
    house.Float(chain, EVENT_PYRO_SETRADIUS, 0.0f);
    house.PosTrigger(chain, house.centre, house.room);
    EXPECT_TRUE(t->damage.empty());
    EXPECT_TRUE(t->forces.empty());
    delete chain;
    delete t;
}

} // namespace
