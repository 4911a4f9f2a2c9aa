// The four ground-unit types: their order, values and classes, their
// loading (engine sound once, muzzle flames), the module's type count, and
// the turrets the units mount.
#include "LandforceTestKit.h"

#include "types/landforce/LandforceAI.h"
#include "voengine/objects/vehicles/VoCannon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using landforcetest::Ground;

// These tests register the four types directly through the kit instead of loading the plug-in, so
// they can reach the concrete classes. Each one opens its own Ground, then either inspects the
// types in the database or places units on the floor and reads back what the type gave them. The
// live type count is shared by the whole process, so the exact counts expected here hold only if
// each earlier Ground took its types with it.
TEST(LandforceTypes, FourTypesInOrderWithTheirFinalValues)
{
    Ground g;
    ASSERT_NO_FATAL_FAILURE(g.Open());
    EXPECT_EQ(LandforceType::LiveTypeCount(), 4);
    // The database lists types newest first: the last registered leads.
    std::vector<std::string> order;
    for (NfType* t = g.database->GetNextType(nullptr); t; t = g.database->GetNextType(t)) {
        NfActorType* a = t->IsActorType();
        VoVehicleType* v = a ? a->IsVehicleType() : nullptr;
        LandforceType* l = v ? v->IsLandforceType() : nullptr;
        // The aircraft types share this database, and the casts above yield null for whatever is
        // not a ground type, so those entries are passed over.
        if (!l)
            continue;
        order.insert(order.begin(), t->GetName());
        EXPECT_EQ(l->GetHealth(), 100.0f) << t->GetName();
        EXPECT_EQ(l->GetFuelCapacity(), 100.0f);
        EXPECT_EQ(l->GetMass(), 100.0f);
        EXPECT_EQ(l->GetEnginePower(), 100.0f);
        EXPECT_EQ(l->GetAngularDamping(), 6.0f);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"GuTiger", "GuChurchill", "GuM20AA", "GuGunEmplacement"}));
}

TEST(LandforceTypes, OnlyTheLastLiveTypeIsTheModulesLast)
{
    Ground g;
    ASSERT_NO_FATAL_FAILURE(g.Open());
    const char* names[] = {"GuTiger", "GuChurchill", "GuM20AA", "GuGunEmplacement"};
    // Each type is asked while it is still alive and counted, so the answer is false as long as
    // another remains. The count after each delete runs 3, 2, 1, and the fourth type then answers
    // true before its own delete brings it to 0.
    for (int i = 0; i < 3; ++i) {
        NfType* t = g.database->GetType(names[i], false);
        ASSERT_NE(t, nullptr);
        EXPECT_FALSE(t->IsLastTypeOfModule()) << names[i];
        delete t;
        EXPECT_EQ(LandforceType::LiveTypeCount(), 3 - i);
    }
    NfType* last = g.database->GetType(names[3], false);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->IsLastTypeOfModule());
    delete last;
    EXPECT_EQ(LandforceType::LiveTypeCount(), 0);
}

// Walks the whole sample list instead of stopping at the first match, so that a sound added twice
// shows up as 2.
int EngineSamples(LandforceType* t)
{
    int n = 0;
    for (VoActorSample* s = t->GetFirstSample(); s; s = s->GetNext())
        n += s->GetID() == kLandforceSoundEngine ? 1 : 0;
    return n;
}

TEST(LandforceTypes, LoadingTwiceAddsTheEngineSoundOnceAndTheEmplacementHasNone)
{
    Ground g;
    ASSERT_NO_FATAL_FAILURE(g.Open());
    auto* tiger = dynamic_cast<GuTankType*>(g.database->GetType("GuTiger", true));
    ASSERT_NE(tiger, nullptr);
    // Two calls in a row must both succeed and leave a single engine sample. The Free further down
    // has to clear the sample, its flag and the flame together, because a flag left set could keep
    // the next Load from adding the sound again.
    ASSERT_TRUE(tiger->Load());
    ASSERT_TRUE(tiger->Load());
    EXPECT_EQ(EngineSamples(tiger), 1);
    EXPECT_TRUE(tiger->IsEngineSampleLoaded());
    EXPECT_NE(tiger->GetMuzzleFlame(), nullptr) << "the flames' blueprint is loaded with the type";
    tiger->Free();
    EXPECT_EQ(EngineSamples(tiger), 0);
    EXPECT_FALSE(tiger->IsEngineSampleLoaded());
    EXPECT_EQ(tiger->GetMuzzleFlame(), nullptr);
    ASSERT_TRUE(tiger->Load());
    EXPECT_EQ(EngineSamples(tiger), 1);

    auto* gun = dynamic_cast<GuGunEmplacementType*>(g.database->GetType("GuGunEmplacement", true));
    ASSERT_NE(gun, nullptr);
    ASSERT_TRUE(gun->Load());
    // The missing engine sound must not be mistaken for a failed load: the muzzle flame checked
    // next shows that the type did load.
    EXPECT_EQ(EngineSamples(gun), 0);
    EXPECT_NE(gun->GetMuzzleFlame(), nullptr);
}

TEST(LandforceTypes, TheTwoTanksMakeTheSameClassesAndTurrets)
{
    Ground g;
    ASSERT_NO_FATAL_FAILURE(g.Open());
    LandforceVehicle* tiger = g.Place("GuTiger", -5.0f, 6.0f);
    LandforceVehicle* churchill = g.Place("GuChurchill", 0.0f, 6.0f);
    ASSERT_NE(tiger, nullptr);
    ASSERT_NE(churchill, nullptr);
    // Both units go through the same checks, so a value changed for only one of the two tanks
    // fails here.
    for (LandforceVehicle* u : {tiger, churchill}) {
        EXPECT_NE(dynamic_cast<GuTank*>(u), nullptr);
        EXPECT_EQ(dynamic_cast<GuM20AA*>(u), nullptr);
        EXPECT_EQ(u->GetMaxHealth(), 100.0f);
        EXPECT_EQ(u->GetHealth(), 100.0f);
        EXPECT_EQ(u->GetFuel(), 100.0f);
        EXPECT_EQ(u->GetMass(), 100.0f);
        EXPECT_EQ(u->GetLandforceType()->GetEnginePower(), 100.0f);
        EXPECT_TRUE(u->IsLandforce());
        EXPECT_EQ(u->GetKind(), VoVehicle::Kind::kLandforce);
        EXPECT_EQ(u->GetStep(), 25) << "ground units tick every 25 ms";
        VoCannon* c = u->GetFirstCannon();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->GetID(), 0);
        EXPECT_EQ(c->GetNextCannon(), nullptr) << "one turret";
        ASSERT_NE(c->GetCannonNode(), nullptr) << "the model has cannon0";
        ASSERT_NE(c->GetMuzzle(0), nullptr) << "the model has muzzle0";
        // The middle of the limits.
        EXPECT_FLOAT_EQ(c->GetRotX(), -0.6283185f / 2.0f);
    }
    // The extents are half sizes, so h is the distance from the box centre to a corner, and the
    // actor extent is five times that.
    const float h = std::sqrt(tiger->GetBody().extents.LengthSq());
    EXPECT_FLOAT_EQ(tiger->GetActorExtent(), 5.0f * h);
}

// The steepest elevation of each gun: a demand past it stops there.
TEST(LandforceTypes, EachGunElevatesToItsOwnLimit)
{
    Ground g;
    ASSERT_NO_FATAL_FAILURE(g.Open());
    const struct {
        const char* type;
        float limit;
        int muzzles;
    } cases[] = {
        {"GuTiger", -0.6283185f, 1},
        {"GuChurchill", -0.6283185f, 1},
        {"GuM20AA", -1.4137167f, 2},
        {"GuGunEmplacement", -1.5707964f, 1},
    };
    // The units stand 4 apart along x, at -15, -11, -7 and -3, so that they do not share one spot.
    float x = -15.0f;
    for (const auto& c : cases) {
        LandforceVehicle* u = g.Place(c.type, x, 6.0f);
        x += 4.0f;
        ASSERT_NE(u, nullptr) << c.type;
        VoCannon* gun = u->GetFirstCannon();
        ASSERT_NE(gun, nullptr) << c.type;
        // -1.6 lies just beyond the steepest limit in the table, -1.5707964, so this one demand
        // runs all four guns into their stops. A gun given a wider limit would need a larger
        // demand here.
        gun->SetRotX(-1.6f, true);
        EXPECT_FLOAT_EQ(gun->GetRotX(), c.limit) << c.type;
        gun->SetRotX(0.3f, true);
        EXPECT_FLOAT_EQ(gun->GetRotX(), 0.0f) << c.type << " never aims below level";
        int muzzles = 0;
        // Slots without a muzzle return null, so counting the others gives the number of barrels
        // the model provides.
        for (int i = 0; i < VoCannon::kMuzzles; ++i)
            muzzles += gun->GetMuzzle(i) ? 1 : 0;
        EXPECT_EQ(muzzles, c.muzzles) << c.type;
    }
}

TEST(LandforceTypes, AnEmplacementPlacedInMidAirStaysThereAndIsAimedAtItsBoxCentre)
{
    Ground g;
    ASSERT_NO_FATAL_FAILURE(g.Open());
    // Height 3 is well above the floor at -3, so gravity or ground contact acting on the unit
    // would show as movement. Facing +x also matters: with the default +z heading, the turned and
    // unturned offsets would be equal and the aim checks below would prove nothing.
    LandforceVehicle* u = g.Place("GuGunEmplacement", -5.0f, 6.0f, EkCoord3d(1, 0, 0), 3.0f);
    ASSERT_NE(u, nullptr);
    auto* gun = dynamic_cast<GuGunEmplacement*>(u);
    ASSERT_NE(gun, nullptr);
    EXPECT_TRUE(u->IsStatic());
    EXPECT_EQ(gun->GetAimAt(), GuStaticUnitType::kAimAtBoxCentre);
    const EkCoord3d start = u->GetPos();
    // 200 ticks of 25 ms make 5 seconds. The position is then compared exactly, so even a tiny
    // drift fails.
    for (int i = 0; i < 200; ++i)
        u->Tick(landforcetest::kStepMs);
    EXPECT_EQ(u->GetPos().x, start.x);
    EXPECT_EQ(u->GetPos().y, start.y);
    EXPECT_EQ(u->GetPos().z, start.z);
    EXPECT_EQ(u->GetSpeed().LengthSq(), 0.0f);
    // The box centre offset in world axes, not turned with the unit (which
    // faces +x here).
    const PhOBB box = u->GetBody();
    // The box centre is turned with the unit while the aim offset is not. An offset of (0, b, 1)
    // in the unit's own axes becomes (1, b, 0) here, and the aim stays (0, b, 1): its x is minus
    // the turned z, its z is the turned x, and height and length agree.
    const EkCoord3d turned = box.centre - start;
    const EkCoord3d aim = u->GetTargetPos() - start;
    EXPECT_NEAR(aim.y, turned.y, 1e-5f);
    EXPECT_NEAR(aim.LengthSq(), turned.LengthSq(), 1e-5f);
    EXPECT_NEAR(aim.x, -turned.z, 1e-5f) << "a quarter turn about y";
    EXPECT_NEAR(aim.z, turned.x, 1e-5f);
}

// The unit already has a skin when Place returns, so both later calls, one with a name and one
// with null, must leave the skin and the third-person model as the same objects.
TEST(LandforceTypes, OnlyTheFirstSkinIsTaken)
{
    Ground g;
    ASSERT_NO_FATAL_FAILURE(g.Open());
    LandforceVehicle* u = g.Place("GuTiger", -5.0f, 6.0f);
    ASSERT_NE(u, nullptr);
    VoVehicleSkin* first = u->GetSkin();
    ASSERT_NE(first, nullptr);
    EkNamedSrtNode* model = u->GetThirdPerson(0);
    u->SetSkin("textures");
    u->SetSkin(nullptr);
    EXPECT_EQ(u->GetSkin(), first);
    EXPECT_EQ(u->GetThirdPerson(0), model) << "the models were not made again";
}

} // namespace
