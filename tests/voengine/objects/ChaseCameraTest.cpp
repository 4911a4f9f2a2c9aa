// The chase camera's follow step at the end of a vehicle's tick: a fixed
// share of the way to its place behind the vehicle (whose horizontal part
// turns with the heading), slowing down close to it, braked per axis by
// the follow factors; a camera in a cockpit (with a parent) stays put.
#include "ObjectsTestKit.h"

#include "ek/render/camera/EkCamera.h"
#include "ek/scene/math/EkAxisRot.h"
#include "voengine/core/event/NfEventAxisRotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using objtest::Game;
using objtest::Unit;
using objtest::UnitKind;
using objtest::UnitType;

namespace {

constexpr float kHalfTurn = 3.14159265f;

class ChaseCamera : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.dir.Ok());
        type = new UnitType(game.database, "GuChase", UnitKind::kGround);
        unit = game.MakeUnit(type);
        ASSERT_NE(unit, nullptr);
        game.Place(unit, EkCoord3d(2, 1, 3));
        camera.reset(new EkCamera());
        unit->SetThirdPerson(camera.get());
    }
    void TearDown() override
    {
        if (unit)
            unit->SetThirdPerson();
    }
    void Turn(float yaw)
    {
        NfEventAxisRotation turn(unit->GetUID(), EVENT_SETAXISROT);
        EkAxisRot angles;
        angles.x = 0.0f;
        angles.y = yaw;
        angles.z = 0.0f;
        turn.SetRotation(angles);
        game.Send(turn);
    }
    void Tick()
    {
        NfEventInt64 tick(unit->GetUID(), EVENT_REFRESH_LOCAL);
        tick.SetValue(unit->GetStep());
        game.Send(tick);
    }
    // Where the camera belongs: the horizontal offset turned with the
    // vehicle, the height as it is.
    EkCoord3d Place()
    {
        const EkMatrixRot r = unit->GetMatrix();
        const EkCoord3d o = unit->GetCamOffset();
        return unit->GetPos() + r.row0 * o.x + r.row2 * o.z + EkCoord3d(0.0f, o.y, 0.0f);
    }

    Game game;
    UnitType* type = nullptr;
    Unit* unit = nullptr;
    std::unique_ptr<EkCamera> camera;
};

} // namespace

TEST_F(ChaseCamera, EachTickMovesAShareOfTheWayThatShrinksCloseToItsPlace)
{
    const float offsetLength = std::sqrt(unit->GetCamOffset().LengthSq());
    ASSERT_NEAR(offsetLength, std::sqrt(0.1f * 0.1f + 0.75f * 0.75f), 1e-6f) << "the default offset";
    const struct {
        const char* what;
        float yaw;
        EkCoord3d away;  // the camera's start from its place
        float speed;
        EkCoord3d follow;
    } cases[] = {
        {"at its place", 0.0f, EkCoord3d(0, 0, 0), 0.7f, EkCoord3d(1, 1, 1)},
        {"far behind", 0.0f, EkCoord3d(0, 2, -3), 0.7f, EkCoord3d(1, 1, 1)},
        {"just outside the offset's length", 0.0f, EkCoord3d(0.76f, 0, 0), 0.7f, EkCoord3d(1, 1, 1)},
        {"just inside the offset's length", 0.0f, EkCoord3d(0.75f, 0, 0), 0.7f, EkCoord3d(1, 1, 1)},
        {"close", 0.0f, EkCoord3d(0.1f, -0.2f, 0.05f), 0.7f, EkCoord3d(1, 1, 1)},
        {"turned a quarter", kHalfTurn / 2, EkCoord3d(1, 1, 1), 0.7f, EkCoord3d(1, 1, 1)},
        {"turned about", kHalfTurn, EkCoord3d(-2, 0, 4), 0.5f, EkCoord3d(1, 1, 1)},
        {"braked on x", 0.0f, EkCoord3d(2, 2, 2), 0.7f, EkCoord3d(0, 1, 0.5f)},
    };
    for (const auto& c : cases) {
        Turn(c.yaw);
        unit->SetCamSpeed(c.speed);
        unit->SetFollowFactor(0, c.follow.x);
        unit->SetFollowFactor(1, c.follow.y);
        unit->SetFollowFactor(2, c.follow.z);
        camera->localPos = Place() + c.away;
        camera->SetRoom(game.roomA);
        const EkCoord3d from = camera->localPos;
        Tick();
        // Measured against the vehicle's place after its tick.
        EkCoord3d delta = Place() - from;
        const float len = std::sqrt(delta.LengthSq());
        if (len < offsetLength)
            delta = delta * ((len + 0.001f) * 0.99f);
        const EkCoord3d expected(from.x + c.speed * c.follow.x * delta.x, from.y + c.speed * c.follow.y * delta.y,
                                 from.z + c.speed * c.follow.z * delta.z);
        EXPECT_NEAR(camera->localPos.x, expected.x, 1e-4f) << c.what;
        EXPECT_NEAR(camera->localPos.y, expected.y, 1e-4f) << c.what;
        EXPECT_NEAR(camera->localPos.z, expected.z, 1e-4f) << c.what;
        EXPECT_EQ(camera->GetRoom(), game.roomA) << c.what;
    }
}

TEST_F(ChaseCamera, TheHorizontalOffsetTurnsWithTheHeadingAndTheHeightDoesNot)
{
    // A camera left at the place of the unturned vehicle: once the vehicle
    // turns about, the place is 1.5 units the other way along z.
    Tick();
    camera->localPos = Place();
    camera->SetRoom(game.roomA);
    const EkCoord3d before = camera->localPos;
    Turn(kHalfTurn);
    const EkCoord3d after = Place();
    EXPECT_NEAR(after.z - before.z, 1.5f, 1e-4f);
    EXPECT_NEAR(after.y, before.y, 1e-4f);
    EXPECT_NEAR(after.x, before.x, 1e-4f);
    Tick();
    EXPECT_GT(camera->localPos.z, before.z + 0.5f) << "it moves towards its new place";
    EXPECT_NEAR(camera->localPos.y, before.y, 1e-3f);
}

TEST_F(ChaseCamera, ACameraWithAParentIsLeftWhereItIs)
{
    EkNamedSrtNode cockpit;
    camera->SetParent(&cockpit);
    camera->localPos = EkCoord3d(9, 9, 9);
    Tick();
    EXPECT_FLOAT_EQ(camera->localPos.x, 9.0f);
    EXPECT_FLOAT_EQ(camera->localPos.y, 9.0f);
    EXPECT_FLOAT_EQ(camera->localPos.z, 9.0f);
    camera->SetParent(nullptr);
}
