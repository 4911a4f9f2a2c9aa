// Ground physics: the corner forces of driving and friction, rest on the
// floor, the self-righting on the roof and on the nose with its strength
// cycle, the wreck's last roll and the status line.
#include "LandforceTestKit.h"

#include "ek/collision/PhCollidedPoly.h"
#include "ek/collision/PhCollidedPolyList.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/mesh/EkObjPolygon.h"
#include "ek/scene/mesh/EkPolygon.h"
#include "platform/sys/Random.h"
#include "voengine/core/types/VoSurface.h"
#include "voengine/objects/VoRotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using landforcetest::Ground;
using landforcetest::kStepMs;

class GroundPhysics : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(g.Open());
        unit = g.Place("GuTiger", -5.0f, 6.0f);
        ASSERT_NE(unit, nullptr);
    }
    void SetVelocity(const EkCoord3d& v)
    {
        EkRigidBody& b = unit->GetRigidBody();
        b.momentum = v * float(b.mass);
        b.angularMomentum = EkCoord3d();
        b.CalcAuxiliary();
    }
    void Turn(const EkMatrixRot& m)
    {
        NfEventMatrixRotation turn(unit->GetUID(), EVENT_SETMATRIXROT);
        turn.SetRotation(m);
        turn.Process(g.main.get());
        unit->GetRigidBody().CalcAuxiliary();
    }
    void Run(float seconds)
    {
        for (int i = 0; i < int(seconds * 1000.0f) / kStepMs; ++i)
            unit->Tick(kStepMs);
    }
    float Uprightness() { return unit->GetMatrix().row1.y; }

    Ground g;
    LandforceVehicle* unit = nullptr;
};

// The drive force of each rear corner and the longitudinal friction at
// speed 1 forward, by throttle.
TEST_F(GroundPhysics, RearCornersDriveAndBrakeByThrottle)
{
    const struct {
        float throttle;
        float drive;       // along Z, per rear corner
        float coefficient; // of the rear longitudinal friction
    } cases[] = {
        {1.0f, 34.0f, -0.5f},
        {-1.0f, -34.0f, -2.5f},
        {0.0f, 0.0f, -1.5f},
        {0.5f, 17.0f, -1.0f},
    };
    SetVelocity(EkCoord3d(0, 0, 1));
    for (const auto& c : cases) {
        unit->SetControls(c.throttle, 0.0f, 0.0f);
        for (LandforceVehicle::Corner corner : {LandforceVehicle::kRearRight, LandforceVehicle::kRearLeft}) {
            const LandforceVehicle::CornerForces f = unit->ForcesAt(corner);
            EXPECT_NEAR(f.push.z, c.drive, 1e-3f) << c.throttle;
            EXPECT_NEAR(f.push.x, 0.0f, 1e-5f);
            EXPECT_NEAR(f.friction.z, 0.3f * 100.0f * c.coefficient, 1e-3f) << c.throttle;
        }
        for (LandforceVehicle::Corner corner : {LandforceVehicle::kFrontRight, LandforceVehicle::kFrontLeft}) {
            const LandforceVehicle::CornerForces f = unit->ForcesAt(corner);
            EXPECT_EQ(f.push.LengthSq(), 0.0f) << "the front corners do not drive";
            EXPECT_NEAR(f.friction.z, 0.3f * 100.0f * -0.5f, 1e-3f);
        }
    }
}

TEST_F(GroundPhysics, SteeringRightLoosensTheFrontGripLessThanItsMirror)
{
    SetVelocity(EkCoord3d(0.5f, 0, 1));
    unit->SetControls(0.0f, 0.0f, 1.0f);
    const LandforceVehicle::CornerForces right = unit->ForcesAt(LandforceVehicle::kFrontRight);
    unit->SetControls(0.0f, 0.0f, -1.0f);
    const LandforceVehicle::CornerForces left = unit->ForcesAt(LandforceVehicle::kFrontRight);
    // s = |v.z| x steering x 0.15: the push is s x m along X.
    EXPECT_NEAR(right.push.x, 0.15f * 100.0f, 1e-3f);
    EXPECT_NEAR(left.push.x, -0.15f * 100.0f, 1e-3f);
    // Lateral friction (2s - 2.75) x 0.3 m x p.x with p.x = 0.5.
    EXPECT_NEAR(right.friction.x, (0.3f - 2.75f) * 30.0f * 0.5f, 1e-3f);
    EXPECT_NEAR(left.friction.x, (-0.3f - 2.75f) * 30.0f * 0.5f, 1e-3f);
    EXPECT_LT(std::fabs(right.friction.x), std::fabs(left.friction.x));
}

TEST_F(GroundPhysics, AUnitStandingStillRestsAfterTwoSecondsAndKeepsItsPlace)
{
    Run(3.0f);
    EXPECT_TRUE(unit->IsOnGround());
    EXPECT_GE(unit->GetRestTime(), VoVehicle::kRestMs);
    const EkCoord3d rested = unit->GetPos();
    EXPECT_NEAR(rested.x, -5.0f, 0.01f);
    EXPECT_NEAR(rested.z, 6.0f, 0.01f);
    Run(1.0f);
    EXPECT_EQ(unit->GetPos().x, rested.x);
    EXPECT_EQ(unit->GetPos().y, rested.y);
    EXPECT_EQ(unit->GetPos().z, rested.z);
}

TEST_F(GroundPhysics, FullThrottleDrivesForwardOnTheFloor)
{
    Run(0.5f);
    const EkCoord3d start = unit->GetPos();
    g.Drive(unit, EVENT_THRUST_SET, 255);
    Run(3.0f);
    const EkCoord3d end = unit->GetPos();
    EXPECT_GT(end.z - start.z, 1.0f) << "forward is +z here";
    EXPECT_NEAR(end.x, start.x, 0.1f);
    EXPECT_NEAR(end.y, start.y, 0.05f) << "it stays on the floor";
    EXPECT_GT(Uprightness(), 0.99f);
    EXPECT_TRUE(unit->IsEngineSoundOn());
}

TEST_F(GroundPhysics, TheRightingStrengthClimbsByTwoThenRestartsAtRandom)
{
    EkMatrixRot roof;
    roof.row0 = EkCoord3d(-1, 0, 0);
    roof.row1 = EkCoord3d(0, -1, 0);
    roof.row2 = EkCoord3d(0, 0, 1);
    Turn(roof);
    unit->SetLastUprightness(-1.0f);
    unit->SetOnGround(true);
    float expected = 9.0f;
    for (int step = 0; step < 21; ++step) {
        ASSERT_EQ(unit->GetRightingStrength(), expected) << step;
        unit->GetRigidBody().angularMomentum = EkCoord3d();
        unit->Righting();
        expected += 2.0f;
    }
    EXPECT_EQ(unit->GetRightingStrength(), 51.0f) << "9, 11, ... 49, 51";
    pl::SRand(7);
    for (int i = 0; i < 200; ++i) {
        unit->SetRightingStrength(51.0f);
        unit->Righting();
        const float s = unit->GetRightingStrength();
        ASSERT_GE(s, 9.0f);
        ASSERT_LE(s, 49.0f) << "the 15-bit source keeps it within 9..49";
    }
    // A sudden change of uprightness starts over.
    unit->SetRightingStrength(31.0f);
    unit->SetLastUprightness(1.0f);
    unit->Righting();
    EXPECT_EQ(unit->GetRightingStrength(), 11.0f);
}

TEST_F(GroundPhysics, TippedUnitsGetTheirTorqueAboutTheRightAxis)
{
    const struct {
        const char* how;
        EkCoord3d x, y, z;
        int axis; // 0 X, 2 Z
    } cases[] = {
        {"on its roof", EkCoord3d(-1, 0, 0), EkCoord3d(0, -1, 0), EkCoord3d(0, 0, 1), 2},
        {"on its nose", EkCoord3d(1, 0, 0), EkCoord3d(0, 0, 1), EkCoord3d(0, -1, 0), 0},
        {"on its left side", EkCoord3d(0, 1, 0), EkCoord3d(-1, 0, 0), EkCoord3d(0, 0, 1), 2},
    };
    for (const auto& c : cases) {
        EkMatrixRot m;
        m.row0 = c.x;
        m.row1 = c.y;
        m.row2 = c.z;
        Turn(m);
        unit->SetRightingStrength(9.0f);
        unit->SetLastUprightness(c.y.y);
        unit->SetOnGround(true);
        unit->SetRestTime(2500);
        EkRigidBody& b = unit->GetRigidBody();
        b.angularMomentum = EkCoord3d();
        b.ResetForceAndTorque();
        unit->Righting();
        const EkMatrixRot r = unit->GetMatrix();
        EkCoord3d axis = c.axis == 0 ? r.row0 : r.row2;
        if (r.row0.y > 0.0f)
            axis = axis * -1.0f;
        const EkCoord3d want = axis * (0.2f * 9.0f * 100.0f);
        EXPECT_NEAR(b.torque.x, want.x, 1e-3f) << c.how;
        EXPECT_NEAR(b.torque.y, want.y, 1e-3f) << c.how;
        EXPECT_NEAR(b.torque.z, want.z, 1e-3f) << c.how;
        EXPECT_EQ(unit->GetRestTime(), 0) << "physics resumes";
        // A spinning unit gets no push.
        b.ResetForceAndTorque();
        b.angularMomentum = EkCoord3d(0, 0, 2.0f);
        unit->Righting();
        EXPECT_EQ(b.torque.LengthSq(), 0.0f) << c.how;
    }
}

// On its roof the unit rests on its top face (the top probe finds the
// floor) and the pushes about its length, once a second while it lies
// still, roll it back onto its tracks within a minute; on its nose the
// pushes about its side axis do the same.
TEST_F(GroundPhysics, AUnitOnItsRoofOrNoseRightsItselfWithinAMinute)
{
    const struct {
        const char* how;
        EkCoord3d x, y, z;
        float lift; // above its standing place, to clear the floor
    } cases[] = {
        {"on its roof", EkCoord3d(-1, 0, 0), EkCoord3d(0, -1, 0), EkCoord3d(0, 0, 1), 0.4f},
        {"on its nose", EkCoord3d(1, 0, 0), EkCoord3d(0, 0, 1), EkCoord3d(0, -1, 0), 1.2f},
    };
    const EkCoord3d standing = unit->GetPos();
    for (const auto& c : cases) {
        EkMatrixRot m;
        m.row0 = c.x;
        m.row1 = c.y;
        m.row2 = c.z;
        Turn(m);
        NfEventCoord3d up(unit->GetUID(), EVENT_SETPOS);
        up.SetValue(standing + EkCoord3d(0, c.lift, 0));
        up.Process(g.main.get());
        EkRigidBody& b = unit->GetRigidBody();
        b.momentum = EkCoord3d();
        b.angularMomentum = EkCoord3d();
        b.CalcAuxiliary();
        unit->SetRestTime(0);
        pl::SRand(1);
        bool rested = false;
        float seconds = 0.0f;
        for (; seconds < 60.0f && Uprightness() < 0.8f; seconds += 0.025f) {
            unit->Tick(kStepMs);
            rested = rested || unit->IsOnGround();
        }
        EXPECT_TRUE(rested) << c.how << ": a face probe finds the floor";
        EXPECT_GE(Uprightness(), 0.8f) << c.how << ": still tipped after " << seconds << " s";
        Run(5.0f);
        EXPECT_GT(Uprightness(), 0.95f) << c.how;
        EXPECT_TRUE(unit->IsOnGround()) << c.how;
    }
}

// On its side the first pushes tip it back onto its tracks.
TEST_F(GroundPhysics, AUnitOnItsSideRightsItself)
{
    EkMatrixRot side;
    side.row0 = EkCoord3d(0, 1, 0);
    side.row1 = EkCoord3d(-1, 0, 0);
    side.row2 = EkCoord3d(0, 0, 1);
    Turn(side);
    NfEventCoord3d up(unit->GetUID(), EVENT_SETPOS);
    up.SetValue(unit->GetPos() + EkCoord3d(0, 0.3f, 0));
    up.Process(g.main.get());
    pl::SRand(1);
    float seconds = 0.0f;
    for (; seconds < 30.0f && Uprightness() < 0.8f; seconds += 0.025f)
        unit->Tick(kStepMs);
    EXPECT_GE(Uprightness(), 0.8f) << "still on its side after " << seconds << " s";
    Run(5.0f);
    EXPECT_GT(Uprightness(), 0.95f);
    EXPECT_TRUE(unit->IsOnGround());
}

TEST_F(GroundPhysics, AWreckStopsAndDeactivatesOnceSlow)
{
    Run(0.5f);
    unit->SetDestroyed(true);
    SetVelocity(EkCoord3d(0.5f, 0, 0));
    unit->SetRestTime(0);
    unit->RefreshPhysics(0.025f);
    EXPECT_TRUE(unit->IsActive()) << "|v|^2 = 0.25 still rolls";
    SetVelocity(EkCoord3d(0.3f, 0, 0));
    unit->RefreshPhysics(0.025f);
    EXPECT_FALSE(unit->IsActive()) << "|v|^2 = 0.09 stops";
}

// A floor triangle through the middle of the unit's box: water and the
// too-high zones never push the unit, any other surface does.
TEST_F(GroundPhysics, WaterAndTooHighPolygonsNeverPushTheUnit)
{
    Run(0.5f);
    const struct {
        int kind;
        bool pushes;
    } cases[] = {{kSurfaceWater, false}, {kSurfaceHeightLimit, false}, {kSurfacePlain, true}, {kSurfaceGlass, true}};
    for (const auto& c : cases) {
        const EkCoord3d start = unit->GetPos();
        EkMaterial material;
        material.kind = c.kind;
        EkPolygon polygon(0, 1, 2, &material);
        EkObjPolygon hit(&polygon);
        PhCollidedPolyList list;
        auto* p = new PhCollidedPoly(&list); // the list owns it
        p->polygon = &hit;
        p->corner = EkCoord3d(start.x - 5.0f, start.y, start.z - 5.0f);
        p->edge1 = EkCoord3d(20.0f, 0, 0);
        p->edge2 = EkCoord3d(0, 0, 20.0f);
        p->areaNormal = p->edge1.Cross(p->edge2);
        p->normal = EkCoord3d(0, 1, 0);
        unit->WorldCollision(&list);
        const EkCoord3d end = unit->GetPos();
        if (c.pushes) {
            EXPECT_GT(end.y - start.y, 0.05f) << c.kind;
        } else {
            EXPECT_EQ(end.x, start.x) << c.kind;
            EXPECT_EQ(end.y, start.y) << c.kind;
            EXPECT_EQ(end.z, start.z) << c.kind;
        }
        NfEventCoord3d back(unit->GetUID(), EVENT_SETPOS);
        back.SetValue(start);
        back.Process(g.main.get());
        unit->GetRigidBody().momentum = EkCoord3d();
        unit->GetRigidBody().angularMomentum = EkCoord3d();
    }
}

TEST(LandforceStatus, TheStatusLineRoundsUp)
{
    const struct {
        float throttle, health;
        const char* line;
    } cases[] = {
        {1.0f, 75.0f, "Throttle: 100%  Health: 75%"},
        {0.333f, 100.0f, "Throttle: 34%  Health: 100%"},
        {0.0f, 0.5f, "Throttle: 0%  Health: 1%"},
        {-0.8f, 12.0f, "Throttle: -80%  Health: 12%"},
    };
    for (const auto& c : cases) {
        char line[96];
        LandforceVehicle::FormatStatus(line, int(sizeof line), c.throttle, c.health);
        EXPECT_STREQ(line, c.line);
    }
}

// The units that drive keep the walls around and ahead of them in their
// swept cache; one driven into a wall stops there on its tracks, inside the
// room. The units that never move test nothing.
TEST_F(GroundPhysics, DrivingUnitsMeetTheWallsThroughTheirSweptCache)
{
    const struct {
        const char* type;
        bool swept;
    } units[] = {{"GuTiger", true}, {"GuChurchill", true}, {"GuM20AA", true}, {"GuGunEmplacement", false}};
    for (const auto& u : units) {
        LandforceVehicle* v = g.Place(u.type, 4.0f, 12.0f);
        ASSERT_NE(v, nullptr) << u.type;
        EXPECT_EQ(v->IsSweptCache(), u.swept) << u.type;
    }

    // Toward the living room's wall at z = 0.
    unit = g.Place("GuTiger", -12.0f, 6.0f, EkCoord3d(0, 0, -1));
    ASSERT_NE(unit, nullptr);
    EkRoom* room = unit->GetRoom();
    ASSERT_NE(room, nullptr);
    g.Drive(unit, EVENT_THRUST_SET, 255);
    float nearest = 1.0e9f;
    for (int i = 0; i < 10000 / kStepMs; ++i) {
        unit->Tick(kStepMs);
        nearest = std::fmin(nearest, unit->GetPos().z);
        const PhOBB& cache = unit->GetCollisionCache();
        const EkCoord3d d = unit->GetPos() - cache.centre;
        ASSERT_TRUE(std::fabs(d.x) < cache.extents.x && std::fabs(d.y) < cache.extents.y &&
                    std::fabs(d.z) < cache.extents.z)
            << "the unit left its cache box at tick " << i;
    }
    const float halfLength = unit->GetBody().extents.z;
    EXPECT_LT(nearest, 0.5f + halfLength) << "it reached the wall";
    EXPECT_GT(nearest, halfLength - 0.05f) << "and went no further";
    EXPECT_EQ(unit->GetRoom(), room);
    EXPECT_GT(Uprightness(), 0.9f);
    EXPECT_NEAR(unit->GetPos().x, -12.0f, 0.5f);
}

// Rolled back off its nose it comes to rest only once it lies on its
// tracks, whether it meets the floor through its cache or not: its centre
// hardly moves while it rolls, yet it is not at rest.
TEST_F(GroundPhysics, AUnitRollingBackOntoItsTracksComesToRestFlat)
{
    const EkCoord3d start(-5.0f, landforcetest::kFloor + 1.72f, 6.0f);
    for (bool swept : {false, true}) {
        unit->SetSweptCache(swept);
        EkMatrixRot nose;
        nose.row0 = EkCoord3d(1, 0, 0);
        nose.row1 = EkCoord3d(0, 0, 1);
        nose.row2 = EkCoord3d(0, -1, 0);
        Turn(nose);
        NfEventCoord3d up(unit->GetUID(), EVENT_SETPOS);
        up.SetValue(start);
        up.Process(g.main.get());
        EkRigidBody& b = unit->GetRigidBody();
        b.momentum = EkCoord3d();
        b.angularMomentum = EkCoord3d();
        b.CalcAuxiliary();
        unit->SetRestTime(0);
        pl::SRand(1);
        // The pushes may roll it over its roof first: within a minute.
        for (int i = 0; i < 60000 / kStepMs && unit->GetRestTime() < VoVehicle::kRestMs; ++i)
            unit->Tick(kStepMs);
        EXPECT_GE(unit->GetRestTime(), VoVehicle::kRestMs) << "swept " << swept;
        EXPECT_GT(Uprightness(), 0.99f) << "swept " << swept;
    }
}

} // namespace
