#include "PhysicsTestUtil.h"

#include "ek/collision/PhSphere.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using phystest::Box;
using phystest::ExpectVec;
using phystest::Face;
using phystest::Square;

namespace {

// The list passes store an axis as it is: a triangle normal axis keeps the
// length of its area normal. Compares directions.
void ExpectDir(EkCoord3d v, float x, float y, float z)
{
    ASSERT_GT(v.LengthSq(), 0.0f);
    v.Normalize();
    ExpectVec(v, x, y, z);
}

// A box pressed 0.1 into a large floor (obstacle below).
struct FloorFixture : public testing::Test {
    PhCollidedPolyList list;
    PhCollidedPoly* floor;
    PhOBB box = Box(EkCoord3d(0.3f, 0.4f, -0.2f), EkCoord3d(0.5f, 0.5f, 0.5f));

    FloorFixture()
    {
        floor = Face(list, EkCoord3d(-10, 0, -10), EkCoord3d(10, 0, -10), EkCoord3d(0, 0, 10), EkCoord3d(0, 1, 0));
    }
};

using EkFreeFraction = FloorFixture;

TEST_F(EkFreeFraction, MovingStraightAwayFromAFloor)
{
    struct Case {
        EkCoord3d move;
        float fraction;
    } cases[] = {
        {{0, 1, 0}, 0.1f},
        {{0, 0.5f, 0}, 0.2f},
        {{0, 2, 0}, 0.05f},
    };
    for (const Case& c : cases) {
        EkCoord3d move = c.move;
        list.normal = EkCoord3d(9, 9, 9);
        ASSERT_EQ(list.GetCollisionAndFree(box, false, move), 1);
        // The box's own Y axis frees it exactly; the floor normal only adds
        // its slack.
        EXPECT_NEAR(floor->freeFraction, c.fraction, 1e-6f);
        ExpectVec(list.normal, 0, -1, 0, 0.0f);
        ExpectVec(floor->pushDir, 0, -1, 0, 0.0f);
        EXPECT_EQ(list.deepestPoly, floor);
        EXPECT_EQ(list.deepest, floor->freeFraction);

        ASSERT_EQ(list.GetPlaneCollisionAndFree(box, move), 1);
        // Only the plane: the fraction carries the slack over the floor's
        // area-normal length.
        EXPECT_NEAR(floor->freeFraction, c.fraction, 1e-6f);
        EXPECT_GE(floor->freeFraction, c.fraction);
        EXPECT_LT(list.normal.y, 0.0f);
    }
}

TEST_F(EkFreeFraction, MovingIntoTheFloorCountsTheWayThrough)
{
    EkCoord3d move(0, -1, 0);
    ASSERT_EQ(list.GetCollisionAndFree(box, false, move), 1);
    // Through the floor until the box's top passes below it: 0.9.
    EXPECT_NEAR(floor->freeFraction, 0.9f, 1e-6f);
    ExpectDir(floor->pushDir, 0, 1, 0);
}

TEST_F(EkFreeFraction, MoveAlongThePlane)
{
    EkCoord3d move(1, 0, 0);
    ASSERT_EQ(list.GetPlaneCollisionAndFree(box, move), 1);
    EXPECT_EQ(floor->freeFraction, FLT_MAX);
    EXPECT_EQ(list.touchedCount, 1);
    // Along the floor the box leaves the floor triangle only past its far
    // edge: the other axes decide and give a finite fraction.
    ASSERT_EQ(list.GetCollisionAndFree(box, false, move), 1);
    EXPECT_GT(floor->freeFraction, 1.0f);
    EXPECT_LT(floor->freeFraction, 100.0f);
    EXPECT_TRUE(phystest::Finite(list.normal));
}

TEST_F(EkFreeFraction, ZeroMoveKeepsTheWorkingAxis)
{
    EkCoord3d move(0, 0, 0);
    list.normal = EkCoord3d(0, 0, 1);
    ASSERT_EQ(list.GetCollisionAndFree(box, false, move), 1);
    EXPECT_EQ(floor->freeFraction, FLT_MAX);
    ExpectVec(list.normal, 0, 0, 1, 0.0f);
    ExpectVec(floor->pushDir, 0, 0, 1, 0.0f);
    ASSERT_EQ(list.GetPlaneCollisionAndFree(box, move), 1);
    EXPECT_EQ(floor->freeFraction, FLT_MAX);
    ExpectVec(list.normal, 0, 0, 1, 0.0f);
}

TEST_F(EkFreeFraction, KeepDropsOnlyUntouchedEntries)
{
    // A second entry far away.
    PhCollidedPoly* far =
        Face(list, EkCoord3d(20, 0, 0), EkCoord3d(21, 0, 0), EkCoord3d(20, 0, 1), EkCoord3d(0, 1, 0));
    (void)far;
    EkCoord3d move(0, 1, 0);
    ASSERT_EQ(list.count, 2);
    ASSERT_EQ(list.GetCollisionAndFree(box, true, move), 1);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.head, floor);

    // With keep and nothing overlapped, the list stays as it is.
    box.centre.y = 3.0f;
    EXPECT_EQ(list.GetCollisionAndFree(box, true, move), 0);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.deepestPoly, nullptr);

    PhCollidedPolyList empty;
    EXPECT_EQ(empty.GetCollisionAndFree(box, true, move), 0);
    EXPECT_EQ(empty.GetPlaneCollisionAndFree(box, move), 0);
    EXPECT_EQ(empty.shallowest, FLT_MAX);
}

TEST(EkFreeFractionBodies, BoxAgainstBox)
{
    PhOBB a = Box(EkCoord3d(0, 0, 0), EkCoord3d(0.5f, 0.5f, 0.5f));
    PhOBB b = Box(EkCoord3d(0.9f, 0, 0), EkCoord3d(0.5f, 0.5f, 0.5f));
    struct Case {
        EkCoord3d move;
        float fraction;
        EkCoord3d normal;
    } cases[] = {
        {{-1, 0, 0}, 0.1f, {1, 0, 0}},                       // straight away
        {{-0.5f, 0, 0}, 0.2f, {1, 0, 0}},
        {{3, 0, 0}, (2.0f - 0.1f) / 3.0f, {1, 0, 0}},        // through it
        {{0, 2, 0}, 0.5f, {0, -1, 0}},                        // sideways off it
        {{-1, 2, 0}, 0.1f, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        EkCoord3d move = c.move;
        ASSERT_TRUE(a.GetCollisionAndFree(b, move));
        EXPECT_NEAR(a.freeFraction, c.fraction, 1e-6f);
        ExpectVec(a.freeNormal, c.normal.x, c.normal.y, c.normal.z);
    }

    // Apart, and touching face to face (no slack: still overlapping).
    b.centre.x = 1.0001f;
    EkCoord3d move(1, 0, 0);
    EXPECT_FALSE(a.GetCollisionAndFree(b, move));
    b.centre.x = 1.0f;
    EXPECT_TRUE(a.GetCollisionAndFree(b, move));

    // A zero move: no axis gives a fraction; the normal keeps its value.
    b.centre.x = 0.9f;
    EkCoord3d none(0, 0, 0);
    a.freeNormal = EkCoord3d(0, 0, 2);
    ASSERT_TRUE(a.GetCollisionAndFree(b, none));
    EXPECT_EQ(a.freeFraction, FLT_MAX);
    ExpectVec(a.freeNormal, 0, 0, 1, 0.0f);
    // A zero normal has no direction and stays zero rather than NaN.
    a.freeNormal = EkCoord3d();
    ASSERT_TRUE(a.GetCollisionAndFree(b, none));
    ExpectVec(a.freeNormal, 0, 0, 0, 0.0f);

    // Turned boxes: the fraction is still where an axis separates them.
    EkMatrixRot rot;
    rot.RotateByYAxis(0.3f);
    b.axes = rot;
    EkCoord3d away(-2, 0, 0);
    ASSERT_TRUE(a.GetCollisionAndFree(b, away));
    EXPECT_GT(a.freeFraction, 0.0f);
    EXPECT_LT(a.freeFraction, 0.5f);
    a.centre += away * a.freeFraction;
    PhOBB moved = a;
    EXPECT_TRUE(moved.GetCollision(b)); // touching at the fraction
    moved.centre += away * 0.001f;
    EXPECT_FALSE(moved.GetCollision(b));
}

TEST(EkFreeFractionBodies, SphereAgainstBox)
{
    PhSphere s;
    s.centre = EkCoord3d(0, 0, 0);
    s.radius = 0.5f;
    PhOBB b = Box(EkCoord3d(0.9f, 0, 0), EkCoord3d(0.5f, 0.5f, 0.5f));

    EkCoord3d away(-1, 0, 0);
    ASSERT_TRUE(s.GetCollisionAndFree(b, away));
    EXPECT_NEAR(s.freeFraction, 0.1f, 1e-6f);
    ExpectVec(s.freeNormal, 1, 0, 0, 0.0f);

    EkCoord3d through(2, 0, 0);
    ASSERT_TRUE(s.GetCollisionAndFree(b, through));
    EXPECT_NEAR(s.freeFraction, 0.95f, 1e-6f); // (0.5 + 0.5 + 0.9) / 2
    ExpectVec(s.freeNormal, 1, 0, 0, 0.0f);

    // Separated, the sphere inside the box, the box inside the sphere.
    b.centre.x = 1.01f;
    EXPECT_FALSE(s.GetCollisionAndFree(b, away));
    PhOBB big = Box(EkCoord3d(0, 0, 0), EkCoord3d(2, 2, 2));
    EXPECT_FALSE(s.GetCollisionAndFree(big, away));
    PhOBB tiny = Box(EkCoord3d(0.1f, 0, 0), EkCoord3d(0.1f, 0.1f, 0.1f));
    EXPECT_FALSE(s.GetCollisionAndFree(tiny, away));

    // Zero move: the previous normal, normalised; a zero one stays zero.
    b.centre.x = 0.9f;
    EkCoord3d none(0, 0, 0);
    s.freeNormal = EkCoord3d(0, 3, 4);
    ASSERT_TRUE(s.GetCollisionAndFree(b, none));
    EXPECT_EQ(s.freeFraction, FLT_MAX);
    ExpectVec(s.freeNormal, 0, 0.6f, 0.8f);
    s.freeNormal = EkCoord3d();
    ASSERT_TRUE(s.GetCollisionAndFree(b, none));
    EXPECT_TRUE(phystest::Finite(s.freeNormal));
}

// A box in the corner of a floor and a wall: the fraction frees it of both
// when the move leads out of the corner.
TEST(EkFreeFractionBodies, ListFractionAgainstSeveralPlanes)
{
    PhCollidedPolyList list;
    Square(list, EkCoord3d(0, 0, 0), 1, 1.0f, 4.0f);  // floor
    Square(list, EkCoord3d(0, 0, 0), 0, 1.0f, 4.0f);  // wall x = 0
    PhOBB b = Box(EkCoord3d(0.4f, 0.3f, 0.5f), EkCoord3d(0.5f, 0.5f, 0.5f));
    EkCoord3d move(1, 1, 0);
    ASSERT_EQ(list.GetCollisionAndFree(b, false, move), 1);
    EXPECT_EQ(list.touchedCount, 4);
    // The floor needs 0.2 of the move, the wall 0.1.
    EXPECT_NEAR(list.deepest, 0.2f, 1e-5f);
    EXPECT_NEAR(list.shallowest, 0.1f, 1e-5f);
    ExpectDir(list.deepestDir, 0, -1, 0);
    ExpectDir(list.shallowestDir, -1, 0, 0);
}

} // namespace
