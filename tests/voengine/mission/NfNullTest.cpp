/*
 * Tests NfNull, a mission handle that moves and turns an EkNull over time and remembers a home
 * pose to return to. ApplyMovement, ApplyRotation and Restore start a motion, and Refresh carries
 * it on by the milliseconds it is given, so the tests choose the steps and compare the node's pose
 * with values worked out by hand. A Restore at speed 0 needs no Refresh to take effect.
 */
#include "ek/TestWorld.h"
#include "ek/scene/nodes/EkNull.h"
#include "voengine/mission/NfNull.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using ektest::NearVec;
using ektest::TwoRooms;

namespace {

bool Finite(const EkCoord3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// A null named "lamp" in room A of two rooms joined by a portal at z = 5,
// turned a little about Y, with a handle on it.
class NullHandle : public ::testing::Test {
protected:
    NullHandle()
    {
        EkNull proto;
        proto.name.SetName("lamp");
        proto.localPos = EkCoord3d(0.3f, 2, 0);
        proto.axisRot.Set(0, 0.3f, 0);
        null = proto.AddToRoom(w.a);
        null->NotifyChange();
        handle = new NfNull(&list, null);
    }
    // Runs before the members are destroyed, so the world with the null and the list head both
    // still exist while the handle goes.
    ~NullHandle() override { delete handle; }

    EkCoord3d World()
    {
        null->GetWorldRelation();
        return null->world.pos;
    }
    EkMatrixRot Rotation()
    {
        null->GetWorldRelation();
        return null->world;
    }

    TwoRooms w;
    EkNull* null;
    // Head of the handle list. It must be null before the constructor body passes its address to
    // NfNull, which puts the new handle at the front.
    NfMissionList* list = nullptr;
    NfNull* handle;
};

bool SameRotation(const EkMatrixRot& a, const EkMatrixRot& b, float tol = 1e-5f)
{
    return NearVec(a.row0, b.row0, tol) && NearVec(a.row1, b.row1, tol) && NearVec(a.row2, b.row2, tol);
}

} // namespace

TEST_F(NullHandle, TakesNameAndHome)
{
    EXPECT_STREQ(handle->GetName().GetString(), "lamp");
    EXPECT_EQ(handle->GetNull(), null);
    EXPECT_TRUE(NearVec(handle->GetHome(), EkCoord3d(0.3f, 2, 0)));
    EXPECT_EQ(handle->GetHome().room, w.a);
    EXPECT_EQ(list, handle);
    EXPECT_FALSE(handle->IsMoving());
    EXPECT_FALSE(handle->IsSpinning());
}

TEST_F(NullHandle, MovesAtItsSpeedAndStopsOnTheTarget)
{
    handle->ApplyMovement(EkCoord3d(3, 0, 4), 10);
    EXPECT_TRUE(handle->IsMoving());
    // 10 units a second along (3, 0, 4) / 5: (6, 0, 8) a second.
    handle->Refresh(250);
    EXPECT_TRUE(NearVec(World(), EkCoord3d(1.8f, 2, 2)));
    EXPECT_TRUE(handle->IsMoving());
    handle->Refresh(250);
    // The move of 5 units lasts 0.5 s. The comparison is exact: the last step has to land on the
    // target itself, not on a sum of steps near it.
    EXPECT_EQ(World().x, 3.3f);
    EXPECT_EQ(World().z, 4.0f);
    EXPECT_FALSE(handle->IsMoving());
    handle->Refresh(1000);
    EXPECT_EQ(World().x, 3.3f);
}

TEST_F(NullHandle, MovesThroughThePortalIntoTheNextRoom)
{
    // 10 units at 20 a second take 500 ms, so the sixth step comes after arrival. A step is 2
    // units, and the third, from z = 4 to 6, crosses the portal.
    handle->ApplyMovement(EkCoord3d(0, 0, 10), 20);
    for (int i = 0; i < 6; ++i)
        handle->Refresh(100);
    EXPECT_TRUE(NearVec(World(), EkCoord3d(0.3f, 2, 10)));
    EXPECT_EQ(null->GetRoom(), w.b);
    EXPECT_FALSE(handle->IsMoving());
    // Home again through the portal, at once.
    handle->Restore(0);
    EXPECT_TRUE(NearVec(World(), EkCoord3d(0.3f, 2, 0)));
    EXPECT_EQ(null->GetRoom(), w.a);
}

TEST_F(NullHandle, MovesOfNoLengthOrSpeedArriveAtOnce)
{
    struct Case {
        const char* name;
        EkCoord3d offset;
        float speed;
    };
    const Case cases[] = {
        {"no offset", {0, 0, 0}, 5},
        {"no speed", {1, 0, 0}, 0},
        {"speed not a number", {1, 0, 0}, std::nanf("")},
        {"no offset, no speed", {0, 0, 0}, 0},
    };
    // The cases share one null without a reset, as none of them may move it. An offset of 1 along
    // x with speed 0 or NaN leaves it at home, not at x = 1.3.
    for (const Case& c : cases) {
        handle->ApplyMovement(c.offset, c.speed);
        EXPECT_FALSE(handle->IsMoving()) << c.name;
        handle->Refresh(100);
        EXPECT_TRUE(Finite(World())) << c.name;
        EXPECT_TRUE(NearVec(World(), EkCoord3d(0.3f, 2, 0))) << c.name;
    }
    // Restoring a null that is home already arrives at once too.
    handle->Restore(4);
    EXPECT_FALSE(handle->IsMoving());
    handle->Refresh(100);
    EXPECT_TRUE(NearVec(World(), EkCoord3d(0.3f, 2, 0)));
}

TEST_F(NullHandle, RestoresAtASpeedOrAtOnce)
{
    handle->ApplyMovement(EkCoord3d(4, 0, 0), 8);
    handle->Refresh(500);
    EXPECT_TRUE(NearVec(World(), EkCoord3d(4.3f, 2, 0)));
    handle->Restore(2);
    handle->Refresh(1000);
    EXPECT_TRUE(NearVec(World(), EkCoord3d(2.3f, 2, 0)));
    EXPECT_TRUE(handle->IsMoving());
    handle->Refresh(1000);
    EXPECT_TRUE(NearVec(World(), EkCoord3d(0.3f, 2, 0)));
    EXPECT_FALSE(handle->IsMoving());
}

TEST_F(NullHandle, SpinsFromHomeAndCutMakesANewHome)
{
    const EkMatrixRot home = Rotation();
    struct Case {
        const char* name;
        EkCoord3d axis;
    };
    const Case cases[] = {{"x", {1, 0, 0}},
                          {"y", {0, 1, 0}},
                          {"z", {0, 0, 1}},
                          {"a hair off y", {0, 1, 1e-4f}},
                          {"slanted", {0.6f, 0.0f, 0.8f}}};
    for (const Case& c : cases) {
        // Puts the null back home first; otherwise the turn of the previous case would still be in
        // it.
        handle->Restore(0);
        handle->ApplyRotation(c.axis, 1.0f);
        handle->Refresh(1000);
        EkMatrixRot want = home;
        want.RotateByVector(c.axis, 1.0f);
        EXPECT_TRUE(SameRotation(Rotation(), want, 2e-4f)) << c.name;
        EXPECT_TRUE(handle->IsSpinning()) << c.name;
    }
    // About Y: one radian after one second; Cut keeps that as home, and
    // Restore(0) goes back to it.
    handle->Restore(0);
    EXPECT_TRUE(SameRotation(Rotation(), home));
    handle->ApplyRotation(EkCoord3d(0, 1, 0), 1.0f);
    handle->Refresh(1000);
    EkMatrixRot turned = home;
    turned.RotateByVector(EkCoord3d(0, 1, 0), 1.0f);
    EXPECT_TRUE(SameRotation(Rotation(), turned));
    handle->Cut();
    EXPECT_FALSE(handle->IsSpinning());
    handle->Refresh(1000);
    EXPECT_TRUE(SameRotation(Rotation(), turned));
    handle->ApplyRotation(EkCoord3d(0, 1, 0), 1.0f);
    handle->Refresh(500);
    // Half a radian past the cut pose, Restore goes back to the cut pose and not to the pose the
    // fixture built.
    handle->Restore(0);
    EXPECT_TRUE(SameRotation(Rotation(), turned));
    EXPECT_TRUE(SameRotation(handle->GetHome(), turned));
}

TEST_F(NullHandle, AnAxisOfNoLengthDoesNotTurn)
{
    const EkMatrixRot home = Rotation();
    // A zero axis has no direction and cannot be normalised, as that would divide by zero; the
    // rotation has to stay finite and unchanged.
    handle->ApplyRotation(EkCoord3d(0, 0, 0), 2.0f);
    handle->Refresh(700);
    EXPECT_TRUE(SameRotation(Rotation(), home));
    EXPECT_TRUE(Finite(Rotation().row0));
}

TEST_F(NullHandle, AChildNullReachesItsTargetInTheWorld)
{
    std::unique_ptr<EkNull> owned(new EkNull);
    EkNull* child = owned.get();
    child->SetParent(null);
    child->localPos = EkCoord3d(0, 1, 0);
    child->NotifyChange();
    // Declared after owned, so the handle is destroyed before the child it points to.
    NfNull childHandle(&list, child);
    childHandle.ApplyMovement(EkCoord3d(1, 0, 0), 4);
    childHandle.Refresh(1000);
    child->GetWorldRelation();
    // The child starts at world (0.3, 3, 0). The offset is taken along the world's axes, so x ends
    // at 1.3; taken in the parent's frame, turned by 0.3 about Y, it would also change z.
    EXPECT_TRUE(NearVec(child->world.pos, EkCoord3d(1.3f, 3, 0)));
    EXPECT_EQ(child->parent, null);
    // Going home at once puts it back in its parent's frame.
    childHandle.Restore(0);
    EXPECT_TRUE(NearVec(child->localPos, EkCoord3d(0, 1, 0)));
    EXPECT_EQ(list, &childHandle);
}

TEST(NfNullWithout, ANullIgnoresEveryCall)
{
    NfMissionList* list = nullptr;
    NfNull handle(&list, nullptr);
    handle.ApplyMovement(EkCoord3d(1, 2, 3), 4);
    handle.ApplyRotation(EkCoord3d(0, 1, 0), 1);
    handle.Restore(0);
    handle.Restore(3);
    handle.Cut();
    handle.Refresh(100);
    EXPECT_EQ(handle.GetNull(), nullptr);
    EXPECT_FALSE(handle.IsMoving());
    // With no node there is nothing to take a name from, so the string stays null.
    EXPECT_EQ(handle.GetName().GetString(), nullptr);
}
