#include "PhysicsTestUtil.h"

#include "ek/collision/EkConstraint.h"
#include "ek/collision/PhSphere.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

using phystest::Box;
using phystest::ExpectVec;
using phystest::Face;
using phystest::Square;

namespace {

PhSphere Sphere(const EkCoord3d& c, float r)
{
    PhSphere s;
    s.centre = c;
    s.radius = r;
    return s;
}

// One triangle (0,0,0), (4,0,0), (0,0,4) of a floor (obstacle below).
struct SphereCase {
    const char* name;
    EkCoord3d centre;
    float radius;
    int hit;
    float depth;
    EkCoord3d dir;
    EkCoord3d contact;
};

TEST(EkPushOut, SphereFaceEdgeCorner)
{
    const float e = std::sqrt(0.1f);
    const float k = std::sqrt(0.26f);
    const SphereCase cases[] = {
        {"above the face", {1, 0.3f, 1}, 0.5f, 1, 0.2f, {0, -1, 0}, {1, 0, 1}},
        // Behind the face the push still points to its outer side; the
        // contact is then the point as far again beyond the centre.
        {"below the face", {1, -0.3f, 1}, 0.5f, 1, 0.2f, {0, -1, 0}, {1, -0.6f, 1}},
        {"beside edge 1", {1, 0.1f, -0.3f}, 0.5f, 1, 0.5f - e, {0, -0.1f / e, 0.3f / e}, {1, 0, 0}},
        {"beside the long edge", {2.3f, 0.0f, 2.3f}, 0.5f, 1, 0.5f - 0.3f * std::sqrt(2.0f),
         {-std::sqrt(0.5f), 0, -std::sqrt(0.5f)}, {2, 0, 2}},
        {"edge out of reach", {1, 0.1f, -0.6f}, 0.5f, 0, 0, {}, {}},
        {"near corner 0", {-0.3f, 0.1f, -0.4f}, 0.6f, 1, 0.6f - k, {0.3f / k, -0.1f / k, 0.4f / k}, {0, 0, 0}},
        {"corner out of reach", {-0.3f, 0.1f, -0.4f}, 0.5f, 0, 0, {}, {}},
        {"plane out of reach", {1, 0.6f, 1}, 0.5f, 0, 0, {}, {}},
    };
    for (const SphereCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhCollidedPolyList list;
        PhCollidedPoly* tri = Face(list, EkCoord3d(0, 0, 0), EkCoord3d(4, 0, 0), EkCoord3d(0, 0, 4), EkCoord3d(0, 1, 0));
        PhSphere s = Sphere(c.centre, c.radius);
        ASSERT_EQ(list.GetCollisionAndBestFree(s), c.hit);
        EXPECT_EQ(tri->touched, c.hit == 1);
        EXPECT_EQ(list.touchedCount, c.hit);
        if (!c.hit) {
            EXPECT_EQ(list.deepestPoly, nullptr);
            EXPECT_EQ(list.shallowest, FLT_MAX);
            continue;
        }
        EXPECT_EQ(list.deepestPoly, tri);
        EXPECT_NEAR(list.deepest, c.depth, 1e-5f);
        ExpectVec(list.deepestDir, c.dir.x, c.dir.y, c.dir.z);
        ExpectVec(tri->pushDir, c.dir.x, c.dir.y, c.dir.z);
        ExpectVec(tri->contact, c.contact.x, c.contact.y, c.contact.z);
        EXPECT_NEAR(tri->pushDir.LengthSq(), 1.0f, 1e-5f);
        EXPECT_EQ(list.shallowestPoly, tri);
    }
}

// A sphere exactly resting on a face touches with depth 0: it is counted,
// but never becomes the deepest, so the resolution loop stops.
TEST(EkPushOut, RestingSphereIsTouchedWithoutDepth)
{
    PhCollidedPolyList list;
    Square(list, EkCoord3d(0, 0, 0), 1, 1.0f, 5.0f);
    PhSphere s = Sphere(EkCoord3d(0.3f, 0.5f, 0.2f), 0.5f);
    EXPECT_EQ(list.GetCollisionAndBestFree(s), 1);
    EXPECT_EQ(list.touchedCount, 1);
    EXPECT_EQ(list.deepestPoly, nullptr);
    EXPECT_EQ(list.deepest, 0.0f);
    EXPECT_EQ(list.shallowest, 0.0f);
    EXPECT_NE(list.shallowestPoly, nullptr);
}

TEST(EkPushOut, TiesKeepTheEarlierEntryAndEmptyListsReset)
{
    PhCollidedPolyList list;
    PhCollidedPoly* first = Face(list, EkCoord3d(-5, 0, -5), EkCoord3d(5, 0, -5), EkCoord3d(0, 0, 5), EkCoord3d(0, 1, 0));
    PhCollidedPoly* second = Face(list, EkCoord3d(-5, 0, -5), EkCoord3d(5, 0, -5), EkCoord3d(0, 0, 5), EkCoord3d(0, 1, 0));
    ASSERT_EQ(list.head, second); // entries are linked in front
    PhSphere s = Sphere(EkCoord3d(0, 0.25f, 0), 0.5f);
    ASSERT_EQ(list.GetCollisionAndBestFree(s), 1);
    EXPECT_EQ(list.deepestPoly, second);
    EXPECT_EQ(list.shallowestPoly, second);
    EXPECT_EQ(list.touchedCount, 2);
    EXPECT_TRUE(first->touched);

    PhOBB b = Box(EkCoord3d(0, 0.4f, 0), EkCoord3d(0.5f, 0.5f, 0.5f));
    ASSERT_EQ(list.GetCollisionAndBestFree(b), 1);
    EXPECT_EQ(list.deepestPoly, second);

    PhCollidedPolyList empty;
    empty.deepest = 3.0f;
    empty.touchedCount = 7;
    EXPECT_EQ(empty.GetCollisionAndBestFree(s), 0);
    EXPECT_EQ(empty.GetCollisionAndBestFree(b), 0);
    EXPECT_EQ(empty.deepest, 0.0f);
    EXPECT_EQ(empty.shallowest, FLT_MAX);
    EXPECT_EQ(empty.touchedCount, 0);
    EXPECT_EQ(empty.deepestPoly, nullptr);
}

// A box resting level on a large floor: its own axis wins by the normal
// axis' slack, pointing into the floor; the contact is a floor corner.
TEST(EkPushOut, LevelBoxOnFloor)
{
    PhCollidedPolyList list;
    PhCollidedPoly* tri =
        Face(list, EkCoord3d(-10, 0, -10), EkCoord3d(10, 0, -10), EkCoord3d(0, 0, 10), EkCoord3d(0, 1, 0));
    PhOBB b = Box(EkCoord3d(0.5f, 0.4f, -1), EkCoord3d(0.5f, 0.5f, 0.5f));
    ASSERT_EQ(list.GetCollisionAndBestFree(b), 1);
    EXPECT_NEAR(list.deepest, 0.1f, 1e-6f);
    ExpectVec(list.deepestDir, 0, -1, 0, 0.0f);
    const EkCoord3d corners[3] = {tri->corner, tri->corner + tri->edge1, tri->corner + tri->edge2};
    bool isCorner = false;
    for (const EkCoord3d& c : corners)
        isCorner = isCorner || (c.x == tri->contact.x && c.y == tri->contact.y && c.z == tri->contact.z);
    EXPECT_TRUE(isCorner);

    // Just lifted clear: nothing touches.
    b.centre.y = 0.5001f;
    EXPECT_EQ(list.GetCollisionAndBestFree(b), 0);
}

// A box standing on one corner: the floor's normal wins and the contact is
// that box corner.
TEST(EkPushOut, BoxOnItsCorner)
{
    PhCollidedPolyList list;
    Face(list, EkCoord3d(-10, 0, -10), EkCoord3d(10, 0, -10), EkCoord3d(0, 0, 10), EkCoord3d(0, 1, 0));
    EkMatrixRot rot;
    rot.RotateByZAxis(0.78539816f);
    rot.RotateByXAxis(0.61547971f); // a body diagonal now points straight down
    PhOBB b = Box(EkCoord3d(0.2f, 0.8f, 0.1f), EkCoord3d(0.5f, 0.5f, 0.5f));
    b.axes = rot;
    EkCoord3d lowest = b.centre;
    float lowY = FLT_MAX;
    for (int i = 0; i < 8; ++i) {
        EkCoord3d c = b.centre + rot.row0 * (i & 1 ? 0.5f : -0.5f) + rot.row1 * (i & 2 ? 0.5f : -0.5f) +
                      rot.row2 * (i & 4 ? 0.5f : -0.5f);
        if (c.y < lowY) {
            lowY = c.y;
            lowest = c;
        }
    }
    ASSERT_LT(lowY, 0.0f);
    ASSERT_EQ(list.GetCollisionAndBestFree(b), 1);
    EXPECT_NEAR(list.deepest, -lowY, 1e-5f);
    ExpectVec(list.deepestDir, 0, -1, 0);
    ExpectVec(list.deepestPoly->contact, lowest.x, lowest.y, lowest.z);
}

// A box edge across the top edge of an upright fin: the cross axis of the
// two edges wins, and the contact is where the fin's edge passes under the
// box's edge.
TEST(EkPushOut, BoxEdgeAcrossTriangleEdge)
{
    PhCollidedPolyList list;
    PhCollidedPoly* fin = new PhCollidedPoly(&list);
    fin->corner = EkCoord3d(-1, 0, 0);
    fin->edge1 = EkCoord3d(2, 0, 0);
    fin->edge2 = EkCoord3d(1, -1, 0);
    fin->areaNormal = fin->edge1.Cross(fin->edge2);
    EkCoord3d n = fin->areaNormal.Negate();
    fin->normal = n.Normalize();

    EkMatrixRot rot;
    rot.RotateByZAxis(0.78539816f);
    PhOBB b = Box(EkCoord3d(0.1f, 0.65f, 0.05f), EkCoord3d(0.5f, 0.5f, 0.5f));
    b.axes = rot;
    ASSERT_EQ(list.GetCollisionAndBestFree(b), 1);
    EXPECT_NEAR(list.deepest, std::sqrt(0.5f) - 0.65f, 1e-5f);
    ExpectVec(list.deepestDir, 0, -1, 0);
    ExpectVec(fin->contact, 0.1f, 0, 0);
}

// A small triangle poking into the bottom face of a box: the box axis wins
// and the contact is the triangle's corner inside the box.
TEST(EkPushOut, TriangleCornerIntoBoxFace)
{
    PhCollidedPolyList list;
    PhCollidedPoly* spike = new PhCollidedPoly(&list);
    spike->corner = EkCoord3d(0.1f, 0.05f, 0.1f); // the tip
    spike->edge1 = EkCoord3d(-0.2f, -0.5f, 0.1f);
    spike->edge2 = EkCoord3d(0.2f, -0.5f, 0.05f);
    spike->areaNormal = spike->edge1.Cross(spike->edge2);
    EkCoord3d n = spike->areaNormal.Negate();
    spike->normal = n.Normalize();
    PhOBB b = Box(EkCoord3d(0, 0.5f, 0), EkCoord3d(1, 0.5f, 1));
    ASSERT_EQ(list.GetCollisionAndBestFree(b), 1);
    EXPECT_NEAR(list.deepest, 0.05f, 1e-6f);
    ExpectVec(list.deepestDir, 0, -1, 0);
    ExpectVec(spike->contact, 0.1f, 0.05f, 0.1f);
}

struct Scene {
    const char* name;
    int planes;           // floor, then wall x = 0, then wall z = 0
    EkCoord3d start;
    EkCoord3d want;       // where the body ends
};

// Builds the obstacles of a scene: the floor y = 0 (obstacle below), the
// wall x = 0 (obstacle at -x) and the wall z = 0 (obstacle at -z).
void Obstacles(PhCollidedPolyList& list, int planes)
{
    Square(list, EkCoord3d(0, 0, 0), 1, 1.0f, 4.0f);
    if (planes > 1)
        Square(list, EkCoord3d(0, 0, 0), 0, 1.0f, 4.0f);
    if (planes > 2)
        Square(list, EkCoord3d(0, 0, 0), 2, 1.0f, 4.0f);
}

// The resolution loop the game runs: push out by the deepest entry, record
// its plane, drop it and re-test the rest until nothing touches.
template <class Body> int Resolve(PhCollidedPolyList& list, Body& body, EkConstraint& constraint)
{
    int steps = 0;
    while (list.count > 0 && steps < 20) {
        if (!list.GetCollisionAndBestFree(body) || !list.deepestPoly)
            break;
        ++steps;
        EkCoord3d move = list.deepestDir * -list.deepest;
        body.centre += move;
        EkCoord3d plane = list.deepestDir.Negate();
        constraint.AddPlane(plane);
        delete list.deepestPoly;
        if (!list.GetCollision(body, true))
            break;
    }
    return steps;
}

TEST(EkPushOut, SpherePushedOutOfFloorWallAndCorner)
{
    const Scene scenes[] = {
        {"floor", 1, {0.3f, 0.4f, 0.2f}, {0.3f, 0.5f, 0.2f}},
        {"wall", 2, {0.3f, 1.5f, 0.2f}, {0.5f, 1.5f, 0.2f}},
        {"floor and wall", 2, {0.3f, 0.4f, 0.2f}, {0.5f, 0.5f, 0.2f}},
        {"corner", 3, {0.3f, 0.4f, 0.2f}, {0.5f, 0.5f, 0.5f}},
        {"corner, centre inside the floor's edge", 3, {0.05f, 0.1f, 0.3f}, {0.5f, 0.5f, 0.5f}},
    };
    for (const Scene& sc : scenes) {
        SCOPED_TRACE(sc.name);
        PhCollidedPolyList list;
        Obstacles(list, sc.planes);
        PhSphere s = Sphere(sc.start, 0.5f);
        EkConstraint constraint;
        int steps = Resolve(list, s, constraint);
        EXPECT_GE(steps, 1);
        ExpectVec(s.centre, sc.want.x, sc.want.y, sc.want.z, 1e-5f);

        // Free of everything now: no entry has depth left.
        PhCollidedPolyList all;
        Obstacles(all, sc.planes);
        all.GetCollisionAndBestFree(s);
        EXPECT_LE(all.deepest, 1e-5f);

        // The recorded planes stop further moves into the obstacles.
        EkCoord3d into(-1, -1, -1);
        EkCoord3d allowed = constraint.AttemptMove(into);
        for (EkConstraintPlane* p = constraint.planes; p; p = p->next)
            EXPECT_GE(allowed.Dot(p->normal), -1e-5f);
    }
}

TEST(EkPushOut, BoxPushedOutOfFloorWallAndCorner)
{
    const Scene scenes[] = {
        {"floor", 1, {0.3f, 0.4f, 0.2f}, {0.3f, 0.5f, 0.2f}},
        {"wall", 2, {0.3f, 1.5f, 0.2f}, {0.5f, 1.5f, 0.2f}},
        {"corner", 3, {0.3f, 0.4f, 0.2f}, {0.5f, 0.5f, 0.5f}},
    };
    for (const Scene& sc : scenes) {
        SCOPED_TRACE(sc.name);
        PhCollidedPolyList list;
        Obstacles(list, sc.planes);
        PhOBB b = Box(sc.start, EkCoord3d(0.5f, 0.5f, 0.5f));
        EkConstraint constraint;
        EXPECT_GE(Resolve(list, b, constraint), 1);
        ExpectVec(b.centre, sc.want.x, sc.want.y, sc.want.z, 1e-5f);
        PhCollidedPolyList all;
        Obstacles(all, sc.planes);
        all.GetCollisionAndBestFree(b);
        EXPECT_LE(all.deepest, 1e-5f);
    }
}

// Degenerate triangles give no direction of their own but never poison the
// results with NaN.
TEST(EkPushOut, DegenerateTrianglesStayFinite)
{
    PhCollidedPolyList list;
    PhCollidedPoly* flat = new PhCollidedPoly(&list);
    flat->corner = EkCoord3d(0, 0, 0);
    flat->edge1 = EkCoord3d(1, 0, 0);
    flat->edge2 = EkCoord3d(2, 0, 0); // collinear: no area, no normal
    PhOBB b = Box(EkCoord3d(0.5f, 0.3f, 0), EkCoord3d(0.5f, 0.5f, 0.5f));
    ASSERT_EQ(list.GetCollisionAndBestFree(b), 1);
    EXPECT_TRUE(phystest::Finite(list.deepestDir));
    EXPECT_NEAR(list.deepest, 0.2f, 1e-6f);
    ExpectVec(list.deepestDir, 0, -1, 0);
}

} // namespace
