#include "SplitRoom.h"

#include "ek/TestWorld.h"
#include "ek/collision/PhCollidedPoly.h"
#include "ek/collision/PhCollidedPolyList.h"
#include "ek/collision/PhLine.h"
#include "ek/collision/PhOBB.h"
#include "ek/collision/PhSphere.h"
#include "ek/scene/mesh/EkObjPolygon.h"

#include <gtest/gtest.h>

using ektest::NearVec;
using ektest::TwoRooms;
using ektest::SplitRoom;

namespace {
PhSphere Sphere(EkRoom* room, EkCoord3d c, float r)
{
    PhSphere s;
    s.room = room;
    s.centre = c;
    s.radius = r;
    return s;
}

int CountOwnedBy(PhCollidedPolyList* list, EkObject* owner)
{
    int n = 0;
    for (PhCollidedPoly* p = list->head; p; p = p->GetNext())
        n += p->polygon && p->polygon->GetOwnerObject() == owner;
    return n;
}

// Room B gets a small box right behind the portal opening at x.
EkObject* BoxBehindPortal(TwoRooms& w, float x)
{
    EkObject* box = w.Place(w.BoxMesh(EkCoord3d(0.25f, 0.25f, 0.25f), "boxB"), w.b, EkCoord3d(x, 2, 5.5f));
    w.BuildBsps();
    return box;
}
} // namespace

TEST(EkCollisionSphere, CollectsTouchedTrianglesWithOutwardNormals)
{
    TwoRooms w;
    PhSphere s = Sphere(w.a, EkCoord3d(2, 0.3f, 1), 0.5f);
    ASSERT_TRUE(s.GetBspCollision());
    PhCollidedPolyList* list = s.GetPolyList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 1); // one floor triangle
    PhCollidedPoly* e = list->head;
    EXPECT_EQ(e->polygon->GetOwnerObject(), w.shellA);
    EXPECT_TRUE(NearVec(e->normal, EkCoord3d(0, 1, 0)));
    EXPECT_TRUE(NearVec(e->areaNormal, e->edge1.Cross(e->edge2), 1e-3f));
    EXPECT_LT(e->areaNormal.Dot(e->normal), 0.0f);
    EXPECT_EQ(e->list, list);
    EXPECT_EQ(s.rooms, nullptr);
    EXPECT_EQ(s.object, nullptr);

    // Nothing touched: an empty list, still there.
    PhSphere free = Sphere(w.a, EkCoord3d(0, 2, 0), 0.5f);
    EXPECT_FALSE(free.GetBspCollision());
    ASSERT_NE(free.GetPolyList(), nullptr);
    EXPECT_EQ(free.GetPolyList()->count, 0);
    // No room: false and no list.
    PhSphere lost = Sphere(nullptr, EkCoord3d(), 1);
    EXPECT_FALSE(lost.GetBspCollision());
    EXPECT_EQ(lost.GetPolyList(), nullptr);
}

TEST(EkCollisionSphere, DynamicObjectsComeBackInWorldSpace)
{
    TwoRooms w;
    PhSphere s = Sphere(w.a, EkCoord3d(-2.2f, 0.55f, 0), 0.5f);
    ASSERT_TRUE(s.GetBspCollision());
    int own = CountOwnedBy(s.GetPolyList(), w.dynamicBox);
    EXPECT_GE(own, 1);
    for (PhCollidedPoly* p = s.GetPolyList()->head; p; p = p->GetNext()) {
        EXPECT_NEAR(p->corner.x, -2.5f, 1e-5f); // the box's +x face, in world
        EXPECT_TRUE(NearVec(p->normal, EkCoord3d(1, 0, 0)));
    }
    EXPECT_TRUE(NearVec(s.centre, EkCoord3d(-2.2f, 0.55f, 0)));
    s.testDynamic = false;
    EXPECT_FALSE(s.GetBspCollision());
}

TEST(EkCollisionSphere, OpenPortalsLeadIntoTheNextRoom)
{
    TwoRooms w;
    EkObject* boxB = BoxBehindPortal(w, 0.3f);
    PhSphere s = Sphere(w.a, EkCoord3d(0.3f, 2, 4.8f), 0.5f);
    ASSERT_TRUE(s.GetBspCollision());
    EXPECT_GE(CountOwnedBy(s.GetPolyList(), boxB), 1);
    EXPECT_EQ(CountOwnedBy(s.GetPolyList(), w.portalAB), 0); // an opening, not a contact
    EXPECT_EQ(CountOwnedBy(s.GetPolyList(), w.portalBA), 0);

    // Portals as obstacles: the portal is collected and B stays unsearched.
    s.portalsOpen = false;
    ASSERT_TRUE(s.GetBspCollision());
    EXPECT_GE(CountOwnedBy(s.GetPolyList(), w.portalAB), 1);
    EXPECT_EQ(CountOwnedBy(s.GetPolyList(), boxB), 0);

    // Not following: the portal is ignored and B not entered.
    s.portalsOpen = true;
    s.followPortals = false;
    EXPECT_FALSE(s.GetBspCollision());

    // A closed portal is ignored too.
    s.followPortals = true;
    w.portalAB->Hide(false);
    EXPECT_FALSE(s.GetBspCollision());
    EXPECT_EQ(s.GetPolyList()->count, 0);
}

TEST(EkCollisionSphere, ARoomReachedThroughTwoPortalsIsSearchedOnce)
{
    TwoRooms w;
    EkObject* second = w.PlacePortal(w.portalAB->GetMesh(), w.a, w.b, EkCoord3d(2.3f, 2, 5), false);
    EkObject* boxB = BoxBehindPortal(w, 1.15f);
    PhSphere s = Sphere(w.a, EkCoord3d(1.15f, 2, 4.8f), 0.5f);
    ASSERT_TRUE(s.GetBspCollision());
    const int both = CountOwnedBy(s.GetPolyList(), boxB);
    second->Hide(false);
    ASSERT_TRUE(s.GetBspCollision());
    EXPECT_GE(both, 1);
    EXPECT_EQ(CountOwnedBy(s.GetPolyList(), boxB), both);
}

TEST(EkCollisionSphere, PortalTreesOnly)
{
    TwoRooms w;
    PhSphere s = Sphere(w.a, EkCoord3d(0.3f, 2, 4.8f), 0.5f);
    // Open portals lead on and lead nowhere new: nothing collected.
    EXPECT_FALSE(s.GetPortalBspCollision());
    s.portalsOpen = false;
    ASSERT_TRUE(s.GetPortalBspCollision());
    EXPECT_EQ(CountOwnedBy(s.GetPolyList(), w.portalAB), s.GetPolyList()->count);
}

TEST(EkCollisionSphere, ReTestKeepsTheTouchingEntries)
{
    TwoRooms w;
    // Into the corner of the floor and the -x wall: both faces touched.
    PhSphere s = Sphere(w.a, EkCoord3d(-4.7f, 0.3f, 1), 0.5f);
    ASSERT_TRUE(s.GetBspCollision());
    PhCollidedPolyList* list = s.GetPolyList();
    const int all = list->count;
    ASSERT_GE(all, 2);

    PhSphere moved = s; // copies geometry, never the list
    EXPECT_EQ(moved.GetPolyList(), nullptr);
    moved.centre = EkCoord3d(0, 2, 0);
    EXPECT_EQ(list->GetCollision(moved, true), 0);
    EXPECT_EQ(list->count, all); // nothing touches: unchanged

    moved.centre = EkCoord3d(-4.7f, 2, 1); // the wall only
    EXPECT_EQ(list->GetCollision(moved, false), 1);
    EXPECT_EQ(list->count, all);
    EXPECT_EQ(list->GetCollision(moved, true), 1);
    EXPECT_GE(list->count, 1);
    EXPECT_LT(list->count, all);
    for (PhCollidedPoly* p = list->head; p; p = p->GetNext())
        EXPECT_TRUE(NearVec(p->normal, EkCoord3d(1, 0, 0)));
}

TEST(EkCollisionSphere, ReachesAcrossASplitterToTheTrianglesBehindIt)
{
    // The sphere's centre lies in front of the splitting plane but closer
    // than its radius: the triangles behind the plane are searched too (a
    // player must not pass through a wall that lies near a split).
    struct Case {
        float x;      // centre, on the splitter's normal
        float radius;
        bool touches; // the triangle behind the splitter
    } cases[] = {
        {0.2f, 0.6f, true},    // in front, reaching 0.1 past the triangle
        {0.0f, 0.35f, true},   // on the splitter
        {-0.1f, 0.25f, true},  // behind it
        {0.2f, 0.45f, false},  // in front, 0.05 short of the triangle
        {0.6f, 0.6f, false},   // exactly a radius in front: the front only
    };
    for (const Case& c : cases) {
        SplitRoom r;
        PhSphere s = Sphere(r.room, EkCoord3d(c.x, 0, 0), c.radius);
        EXPECT_EQ(s.GetBspCollision(), c.touches) << c.x << " " << c.radius;
        ASSERT_NE(s.GetPolyList(), nullptr);
        const bool found = s.GetPolyList()->head && NearVec(s.GetPolyList()->head->corner, EkCoord3d(-0.3f, -1, -1));
        EXPECT_EQ(found, c.touches) << c.x << " " << c.radius;
    }
}

TEST(EkCollisionSphere, TriangleSegmentAndBoxTests)
{
    PhSphere s;
    s.radius = 1.0f;
    const EkCoord3d a(-100, -100, 0), b(100, -100, 0), c(0, 100, 0), n(0, 0, 1);
    s.centre = EkCoord3d(0, 0, 1.5f);
    EXPECT_FALSE(s.GetCollision(a, b, c, n)); // whatever the triangle's size
    s.centre = EkCoord3d(0, 0, 0.5f);
    EXPECT_TRUE(s.GetCollision(a, b, c, n));
    s.centre = EkCoord3d(0, -101.5f, 0); // beyond an edge
    EXPECT_FALSE(s.GetCollision(a, b, c, n));
    s.centre = EkCoord3d(0, -100.5f, 0);
    EXPECT_TRUE(s.GetCollision(a, b, c, n));

    s.centre = EkCoord3d();
    PhLine l;
    l.start = EkCoord3d(-3, 0, 0);
    l.end = EkCoord3d(0.5f, 0, 0); // ends inside
    ASSERT_TRUE(s.GetCollision(l));
    EXPECT_NEAR(l.t, 2.0f / 3.5f, 1e-4f);
    EXPECT_EQ(l.tExit, 1.0f);
    l.start = EkCoord3d(0.2f, 0, 0); // starts inside
    l.end = EkCoord3d(5, 0, 0);
    EXPECT_FALSE(s.GetCollision(l));
    // A zero-length segment crosses nothing, inside or out.
    for (EkCoord3d p : {EkCoord3d(0.2f, 0, 0), EkCoord3d(7, 7, 7)}) {
        l.start = l.end = p;
        EXPECT_FALSE(s.GetCollision(l));
    }

    PhOBB box;
    box.centre = EkCoord3d();
    box.extents = EkCoord3d(5, 5, 5);
    s.radius = 1.0f;
    EXPECT_FALSE(s.GetCollision(box)); // small sphere inside a large box
    box.extents = EkCoord3d(0.1f, 0.1f, 0.1f);
    s.radius = 3.0f;
    EXPECT_FALSE(s.GetCollision(box)); // large sphere around a small box
    box.extents = EkCoord3d(1, 1, 1);
    s.radius = 0.5f;
    s.centre = EkCoord3d(1.2f, 0, 0);
    EXPECT_TRUE(s.GetCollision(box));
    s.centre = EkCoord3d(2, 0, 0);
    EXPECT_FALSE(s.GetCollision(box));
}
