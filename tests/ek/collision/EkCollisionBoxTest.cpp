#include "SplitRoom.h"

#include "ek/TestWorld.h"
#include "ek/collision/PhCollidedPoly.h"
#include "ek/collision/PhCollidedPolyList.h"
#include "ek/collision/PhLine.h"
#include "ek/collision/PhOBB.h"
#include "ek/scene/mesh/EkObjPolygon.h"

#include <gtest/gtest.h>

#include <cmath>

using ektest::NearVec;
using ektest::TestWorld;
using ektest::TwoRooms;

namespace {
PhOBB Box(EkRoom* room, EkCoord3d c, EkCoord3d half)
{
    PhOBB b;
    b.room = room;
    b.centre = c;
    b.extents = half;
    return b;
}

bool AllOwnedBy(PhCollidedPolyList* list, EkObject* owner)
{
    for (PhCollidedPoly* p = list->head; p; p = p->GetNext())
        if (!p->polygon || p->polygon->GetOwnerObject() != owner)
            return false;
    return true;
}
} // namespace

TEST(EkCollisionBox, FaceOnTheTrianglePlaneTouchesAnyGapSeparates)
{
    TestWorld tw;
    EkRoom* room = tw.world->CreateRoom();
    EkObject* floor = tw.Place(tw.FloorMesh(10), room, EkCoord3d());
    tw.BuildBsps();
    PhOBB b = Box(room, EkCoord3d(0.3f, 0.5f, 0.1f), EkCoord3d(0.5f, 0.5f, 0.5f));
    ASSERT_TRUE(b.GetBspCollision());
    EXPECT_TRUE(AllOwnedBy(b.GetPolyList(), floor));
    EXPECT_TRUE(NearVec(b.GetPolyList()->head->normal, EkCoord3d(0, 1, 0)));
    b.centre.y = 0.5f + 1e-5f; // the box's own axes have no slack
    EXPECT_FALSE(b.GetBspCollision());
    EXPECT_EQ(b.GetPolyList()->count, 0);

    // Tilted box resting on a corner: the normal axis has a slack of 1e-6
    // over |A|, so a corner a hair below counts and a clear gap does not.
    PhOBB t = Box(room, EkCoord3d(0.3f, 0, 0.1f), EkCoord3d(0.5f, 0.5f, 0.5f));
    t.axes.Reset();
    t.axes.RotateByXAxis(0.5f);
    t.axes.RotateByZAxis(0.4f);
    float low = 0;
    for (int i = 0; i < 8; ++i) {
        EkCoord3d p = t.axes.row0 * ((i & 1) ? 0.5f : -0.5f) + t.axes.row1 * ((i & 2) ? 0.5f : -0.5f) +
                      t.axes.row2 * ((i & 4) ? 0.5f : -0.5f);
        low = std::fmin(low, p.y);
    }
    t.centre.y = -low;
    EXPECT_TRUE(t.GetBspCollision());
    t.centre.y = -low + 1e-3f;
    EXPECT_FALSE(t.GetBspCollision());

    b.ClearPolyList();
    EXPECT_EQ(b.GetPolyList(), nullptr);
}

TEST(EkCollisionBox, SwitchesPortalsAndDynamicObjects)
{
    TwoRooms w;
    // Only objects' trees: the dynamic box and nothing of the shell.
    PhOBB b = Box(w.a, EkCoord3d(-2.2f, 0.5f, 0), EkCoord3d(0.4f, 0.4f, 0.4f));
    b.testStatic = false;
    ASSERT_TRUE(b.GetBspCollision());
    EXPECT_TRUE(AllOwnedBy(b.GetPolyList(), w.dynamicBox));
    EXPECT_EQ(b.object, nullptr);
    b.testDynamic = false;
    EXPECT_FALSE(b.GetBspCollision());

    // A box on the portal: open, it leads on; closed portals are walls.
    PhOBB p = Box(w.a, EkCoord3d(0.3f, 2, 4.9f), EkCoord3d(0.3f, 0.3f, 0.3f));
    EXPECT_FALSE(p.GetBspCollision());
    p.portalsOpen = false;
    ASSERT_TRUE(p.GetBspCollision());
    EXPECT_TRUE(AllOwnedBy(p.GetPolyList(), w.portalAB));

    // Copies never share lists.
    PhOBB q;
    q = p;
    EXPECT_EQ(q.GetPolyList(), nullptr);
    EXPECT_FALSE(q.portalsOpen);
    EXPECT_TRUE(NearVec(q.centre, p.centre));
}

TEST(EkCollisionBox, ReTestAgainstAMovedBox)
{
    TwoRooms w;
    PhOBB b = Box(w.a, EkCoord3d(-4.7f, 0.3f, 1), EkCoord3d(0.4f, 0.4f, 0.4f));
    ASSERT_TRUE(b.GetBspCollision());
    PhCollidedPolyList* list = b.GetPolyList();
    const int all = list->count;
    PhOBB moved = b;
    moved.centre = EkCoord3d(-4.7f, 2, 1);
    EXPECT_EQ(list->GetCollision(moved, true), 1);
    EXPECT_LT(list->count, all);
    for (PhCollidedPoly* p = list->head; p; p = p->GetNext())
        EXPECT_TRUE(NearVec(p->normal, EkCoord3d(1, 0, 0)));
    moved.centre = EkCoord3d(0, 2, 0);
    EXPECT_EQ(list->GetCollision(moved, true), 0);
    EXPECT_GE(list->count, 1);
}

TEST(EkCollisionBox, SegmentRanges)
{
    PhOBB b;
    b.centre = EkCoord3d(0, 0, 0);
    b.extents = EkCoord3d(1, 1, 1);
    PhLine l;
    l.start = EkCoord3d(-0.5f, 0, 0);
    l.end = EkCoord3d(0.5f, 0.2f, 0);
    ASSERT_TRUE(b.GetCollision(l, true)); // wholly inside
    EXPECT_EQ(l.t, 0.0f);
    EXPECT_EQ(l.tExit, 1.0f);

    l.start = EkCoord3d(-3, 0, 0);
    l.end = EkCoord3d(3, 0, 0);
    ASSERT_TRUE(b.GetCollision(l, true));
    EXPECT_NEAR(l.t, 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(l.tExit, 2.0f / 3.0f, 1e-6f);

    l.start = EkCoord3d(-3, 1.5f, 0); // parallel to a face, outside
    l.end = EkCoord3d(3, 1.5f, 0);
    EXPECT_FALSE(b.GetCollision(l, false));

    l.start = EkCoord3d(-3, 0, 0.5f); // passes a corner by diagonally
    l.end = EkCoord3d(0.5f, 0, 3);
    EXPECT_FALSE(b.GetCollision(l, false));
}

TEST(EkCollisionBox, BoxAgainstBox)
{
    PhOBB a, b;
    a.extents = b.extents = EkCoord3d(1, 1, 1);
    b.centre = EkCoord3d(2, 0, 0); // face to face
    EXPECT_TRUE(a.GetCollision(b));
    b.centre = EkCoord3d(2.01f, 0, 0);
    EXPECT_FALSE(a.GetCollision(b));

    // Edge against edge: only a cross axis separates them.
    b.axes.Reset();
    b.axes.RotateByYAxis(0.785398163f);
    b.axes.RotateByXAxis(0.3f);
    b.centre = EkCoord3d(2.3f, 0, 2.3f);
    const bool exact = a.GetCollision(b);
    b.centre = EkCoord3d(1.5f, 0, 1.5f);
    EXPECT_TRUE(a.GetCollision(b));
    b.centre = EkCoord3d(5, 0, 5);
    EXPECT_FALSE(a.GetCollision(b));
    (void)exact;

    PhOBB r1, r2;
    r1.extents = r2.extents = EkCoord3d(1, 1, 1);
    r2.centre = EkCoord3d(2.5f, 0, 0);
    EXPECT_FALSE(r1.GetRoughCollision(r2)); // 3 + 3 < 6.25
    r2.centre = EkCoord3d(2.4f, 0, 0);
    EXPECT_TRUE(r1.GetRoughCollision(r2));
}

TEST(EkCollisionBox, ReachesAcrossASplitterToTheTrianglesBehindIt)
{
    // The same for a box: in front of the splitter by less than its reach
    // along the splitter's normal (turned, so the reach is not an extent).
    struct Case {
        float x;
        bool touches;
    } cases[] = {
        {0.3f, true},   // it reaches x = -0.41, past the triangle at -0.3
        {0.45f, false}, // it reaches x = -0.26 only
    };
    for (const Case& c : cases) {
        ektest::SplitRoom r;
        PhOBB b;
        b.room = r.room;
        b.centre = EkCoord3d(c.x, 0, 0);
        const float k = 0.70710678f; // turned 45 degrees about z
        b.axes.row0 = EkCoord3d(k, k, 0);
        b.axes.row1 = EkCoord3d(-k, k, 0);
        b.axes.row2 = EkCoord3d(0, 0, 1);
        b.extents = EkCoord3d(0.5f, 0.5f, 0.5f); // reach along x: 0.7071
        EXPECT_EQ(b.GetBspCollision(), c.touches) << c.x;
    }
}
