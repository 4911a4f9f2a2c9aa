#include "ek/TestWorld.h"
#include "ek/collision/PhLine.h"
#include "ek/scene/mesh/EkObjPolygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>

using ektest::NearVec;
using ektest::TwoRooms;

namespace {
PhLine Line(EkRoom* room, EkCoord3d from, EkCoord3d to)
{
    PhLine l;
    l.room = room;
    l.start = from;
    l.end = to;
    return l;
}
} // namespace

TEST(EkCollisionLine, NearestStaticHitWithPlaneNormalAndPolygon)
{
    TwoRooms w;
    PhLine l = Line(w.a, EkCoord3d(0, 0.5f, 0.2f), EkCoord3d(5, 0.5f, 0.2f));
    ASSERT_TRUE(l.GetBspCollision());
    EXPECT_FLOAT_EQ(l.t, 0.5f);
    EXPECT_TRUE(NearVec(l.normal, EkCoord3d(1, 0, 0)));
    ASSERT_NE(l.polygon, nullptr);
    EXPECT_EQ(l.polygon->GetOwnerObject(), w.staticBox);
    EXPECT_FALSE(l.backHit);
    EXPECT_EQ(l.object, nullptr);
    EXPECT_EQ(l.srt, nullptr);

    // No room: false, results untouched.
    PhLine none = Line(nullptr, EkCoord3d(), EkCoord3d(1, 0, 0));
    none.t = 3.0f;
    EXPECT_FALSE(none.GetBspCollision());
    EXPECT_EQ(none.t, 3.0f);

    // A miss leaves t at the largest float.
    PhLine miss = Line(w.a, EkCoord3d(0.3f, 2, 0), EkCoord3d(1, 2, 1));
    EXPECT_FALSE(miss.GetBspCollision());
    EXPECT_EQ(miss.t, FLT_MAX);
}

TEST(EkCollisionLine, EndsOnThePlaneAndBackfaces)
{
    TwoRooms w;
    // Ending exactly on the wall plane hits it with t = 1.
    PhLine onPlane = Line(w.a, EkCoord3d(-4, 2, 0.3f), EkCoord3d(-5, 2, 0.3f));
    ASSERT_TRUE(onPlane.GetBspCollision());
    EXPECT_FLOAT_EQ(onPlane.t, 1.0f);
    EXPECT_EQ(onPlane.polygon->GetOwnerObject(), w.shellA);

    // From inside the static box outwards: its faces are crossed from
    // behind and let the segment pass, unless back faces are tested.
    PhLine out = Line(w.a, EkCoord3d(3, 0.5f, 0.2f), EkCoord3d(6, 0.5f, 0.2f));
    ASSERT_TRUE(out.GetBspCollision());
    EXPECT_EQ(out.polygon->GetOwnerObject(), w.shellA);
    EXPECT_NEAR(out.t, 2.0f / 3.0f, 1e-6f);
    out.testBackfaces = true;
    ASSERT_TRUE(out.GetBspCollision());
    EXPECT_EQ(out.polygon->GetOwnerObject(), w.staticBox);
    EXPECT_NEAR(out.t, 0.5f / 3.0f, 1e-6f);
    EXPECT_TRUE(out.backHit);
}

TEST(EkCollisionLine, ThroughOpenPortalsIntoTheNextRoom)
{
    TwoRooms w;
    // Portal at 0.25, far wall of B at 2/3 of the rest: 0.75 overall.
    PhLine l = Line(w.a, EkCoord3d(0.3f, 2, 0), EkCoord3d(0.3f, 2, 20));
    ASSERT_TRUE(l.GetBspCollision());
    EXPECT_FLOAT_EQ(l.t, 0.75f);
    EXPECT_EQ(l.polygon->GetOwnerObject(), w.shellB);
    EXPECT_TRUE(NearVec(l.normal, EkCoord3d(0, 0, 1)));

    // Through the portal into B where nothing is hit: false.
    PhLine into = Line(w.a, EkCoord3d(0.3f, 2, 0), EkCoord3d(0.3f, 2, 10));
    EXPECT_FALSE(into.GetBspCollision());

    // Without following, the portal stops the segment.
    into.followPortals = false;
    ASSERT_TRUE(into.GetBspCollision());
    EXPECT_EQ(into.polygon->GetOwnerObject(), w.portalAB);
    EXPECT_FLOAT_EQ(into.t, 0.5f);
}

TEST(EkCollisionLine, ClosedAndMirrorPortalsAreWalls)
{
    TwoRooms w;
    w.portalAB->Hide(false);
    PhLine closed = Line(w.a, EkCoord3d(0.3f, 2, 0), EkCoord3d(0.3f, 2, 10));
    ASSERT_TRUE(closed.GetBspCollision());
    EXPECT_EQ(closed.polygon->GetOwnerObject(), w.portalAB);
    EXPECT_FLOAT_EQ(closed.t, 0.5f);

    w.portalAB->Unhide(false);
    w.portalAB->SetPortalType(EK_PORTAL_MIRROR);
    PhLine mirror = Line(w.a, EkCoord3d(0.3f, 2, 0), EkCoord3d(0.3f, 2, 10));
    ASSERT_TRUE(mirror.GetBspCollision());
    EXPECT_EQ(mirror.polygon->GetPortalType(), EK_PORTAL_MIRROR);
}

TEST(EkCollisionLine, DynamicObjectsInTheirOwnFrame)
{
    TwoRooms w;
    // Turned a quarter about y: the hit face and normal come back in world.
    EkMatrixRot& r = w.dynamicBox->localRot;
    r.row0 = EkCoord3d(0, 0, -1);
    r.row2 = EkCoord3d(1, 0, 0);
    w.dynamicBox->NotifyChange();
    PhLine l = Line(w.a, EkCoord3d(0, 0.5f, 0.2f), EkCoord3d(-4.5f, 0.5f, 0.2f));
    ASSERT_TRUE(l.GetBspCollision());
    EXPECT_NEAR(l.t, 2.5f / 4.5f, 1e-6f);
    EXPECT_TRUE(NearVec(l.normal, EkCoord3d(-1, 0, 0)));
    ASSERT_NE(l.polygon, nullptr);
    EXPECT_EQ(l.polygon->GetOwnerObject(), w.dynamicBox);
    EXPECT_EQ(l.object, nullptr);
    EXPECT_TRUE(NearVec(l.start, EkCoord3d(0, 0.5f, 0.2f))); // restored

    l.testDynamic = false;
    EXPECT_FALSE(l.GetBspCollision());
    l.testDynamic = true;
    w.dynamicBox->DisableDynamicBsp(false);
    EXPECT_FALSE(l.GetBspCollision());
    w.dynamicBox->EnableDynamicBsp(false);

    // An object whose bounding sphere misses the segment's is not searched,
    // even where its tree would be hit.
    PhLine shortLine = Line(w.a, EkCoord3d(0, 0.5f, 0.2f), EkCoord3d(-2.6f, 0.5f, 0.2f));
    EXPECT_TRUE(shortLine.GetBspCollision());
    const float radius = w.dynamicBox->GetMesh()->radius;
    w.dynamicBox->GetMesh()->radius = 0.01f;
    EXPECT_FALSE(shortLine.GetBspCollision());
    w.dynamicBox->GetMesh()->radius = radius;

    // Static trees off: only objects are searched.
    PhLine staticOff = Line(w.a, EkCoord3d(0, 0.5f, 0.2f), EkCoord3d(5, 0.5f, 0.2f));
    staticOff.testStatic = false;
    EXPECT_FALSE(staticOff.GetBspCollision());
}

TEST(EkCollisionLine, ZeroLengthSegmentHitsNothing)
{
    TwoRooms w;
    PhLine l = Line(w.a, EkCoord3d(2.5f, 0.5f, 0), EkCoord3d(2.5f, 0.5f, 0));
    EXPECT_FALSE(l.GetBspCollision());
}

TEST(EkCollisionLine, PortalBspFindsTheEndRoom)
{
    TwoRooms w;
    PhLine l = Line(w.a, EkCoord3d(0.3f, 2, 0), EkCoord3d(0.3f, 2, 10));
    EXPECT_EQ(l.GetPortalBspCollision(), w.b);
    EXPECT_FLOAT_EQ(l.t, 0.5f); // the crossing
    EXPECT_EQ(w.a->TracePortals(EkCoord3d(0.3f, 2, 0), EkCoord3d(0.3f, 2, 10), 0.0f), w.b);
    EXPECT_EQ(w.a->TracePortals(EkCoord3d(0.3f, 2, 0), EkCoord3d(0.3f, 2, 4), 0.0f), nullptr);
    // Beside the opening the segment stays in A.
    PhLine beside = Line(w.a, EkCoord3d(3, 2, 0), EkCoord3d(3, 2, 10));
    EXPECT_EQ(beside.GetPortalBspCollision(), w.a);

    // Back again from B.
    PhLine back = Line(w.b, EkCoord3d(0.3f, 2, 10), EkCoord3d(0.3f, 2, 0));
    EXPECT_EQ(back.GetPortalBspCollision(), w.a);

    // A closed portal keeps the segment in A; stepping room by room
    // (followPortals off) still names the room behind it.
    w.portalAB->Hide(false);
    EXPECT_EQ(l.GetPortalBspCollision(), w.a);
    l.followPortals = false;
    EXPECT_EQ(l.GetPortalBspCollision(), w.b);
    PhLine none = Line(nullptr, EkCoord3d(), EkCoord3d(1, 1, 1));
    EXPECT_EQ(none.GetPortalBspCollision(), nullptr);
}

// Tracing a moving point gives the room the full portal query gives, also
// for steps that end on the opening, graze its border or pass it inside the
// box around the portals.
TEST(EkCollisionLine, TracingAPointAgreesWithThePortalQuery)
{
    TwoRooms w;
    struct Case {
        EkCoord3d from, to;
        bool crosses;
    };
    const Case cases[] = {
        {EkCoord3d(0.3f, 2, 0), EkCoord3d(0.3f, 2, 10), true},        // through the opening
        {EkCoord3d(0.3f, 2, 0), EkCoord3d(0.3f, 2, 4.999f), false},   // stops short
        {EkCoord3d(0.3f, 2, 4.9f), EkCoord3d(0.3f, 2, 5.1f), true},   // a short step across
        {EkCoord3d(0.99f, 2.99f, 4), EkCoord3d(0.99f, 2.99f, 6), true}, // just inside a corner
        {EkCoord3d(1.5f, 2, 0), EkCoord3d(1.5f, 2, 10), false},       // beside, clear of the box
        {EkCoord3d(0.3f, 3.5f, 0), EkCoord3d(0.3f, 3.5f, 10), false}, // above
        {EkCoord3d(0.3f, 2, 5), EkCoord3d(0.3f, 2, 5), false},        // no step, on the opening
        {EkCoord3d(-3, 3.5f, 4), EkCoord3d(3, 0.5f, 4.5f), false},    // in the box's span, short of the plane
        {EkCoord3d(-3, 2, 6), EkCoord3d(3, 2, 6), false},             // along the far side
    };
    for (const Case& c : cases) {
        PhLine full = Line(w.a, c.from, c.to);
        EkRoom* reached = full.GetPortalBspCollision();
        EkRoom* traced = w.a->TracePortals(c.from, c.to, 0.0f);
        EXPECT_EQ(traced, reached == w.a ? nullptr : reached) << c.from.x << " " << c.from.y << " " << c.from.z;
        EXPECT_EQ(traced, c.crosses ? w.b : nullptr) << c.from.x << " " << c.from.y << " " << c.from.z;
    }
}

TEST(EkCollisionLine, PortalLoopsEndAtTheDepthLimit)
{
    // A portal leading back into its own room would be crossed again at
    // the same point for ever.
    TwoRooms w;
    w.portalAB->SetPortalRoom(w.a);
    PhLine l = Line(w.a, EkCoord3d(0.3f, 2, 0), EkCoord3d(0.3f, 2, 10));
    ASSERT_TRUE(l.GetBspCollision());
    EXPECT_FLOAT_EQ(l.t, 0.5f);
    EXPECT_EQ(l.polygon->GetOwnerObject(), w.portalAB);
    w.a->CreatePortalBsp();
    EXPECT_EQ(l.GetPortalBspCollision(), w.a);

    // Twin portals seen from behind bounce between the rooms the same way.
    TwoRooms v;
    PhLine twin = Line(v.a, EkCoord3d(0.3f, 2, 0), EkCoord3d(0.3f, 2, 10));
    twin.testBackfaces = true;
    EXPECT_TRUE(twin.GetBspCollision());
}

// A segment that runs exactly along the edge two triangles share must hit
// one of them: the floor's diagonal is such an edge, and symmetric levels
// put cameras and falling bodies right on it.
TEST(EkCollisionLine, SharedEdgeIsNoGap)
{
    ektest::TestWorld w;
    EkRoom* room = w.world->CreateRoom();
    w.Place(w.FloorMesh(2.0f), room, EkCoord3d());
    w.BuildBsps();
    const float onDiagonal[] = {0.0f, 0.5f, -1.25f, 1.9f};
    for (float p : onDiagonal) {
        for (float sign : {1.0f, -1.0f}) {
            // Straight down, and slanted within the plane that holds the edge.
            EkCoord3d from(p + sign * 0.1f, 1.0f, p + sign * 0.1f);
            PhLine l = Line(room, from, EkCoord3d(p, -1.0f, p));
            ASSERT_TRUE(l.GetBspCollision()) << "at " << p << " sign " << sign;
            EXPECT_NEAR(l.t, 0.5f, 1e-5f);
            PhLine down = Line(room, EkCoord3d(p, 1.0f, p), EkCoord3d(p, -1.0f, p));
            ASSERT_TRUE(down.GetBspCollision()) << "at " << p;
            EXPECT_NEAR(down.t, 0.5f, 1e-6f);
        }
    }
}

// The segment's distance from an object's centre, which turns objects away
// before their trees are walked, against the plain way: the nearest of many
// points along the segment. A segment passing at the spared distance is the
// last kept; a little further, the first turned away.
TEST(EkCollisionLine, SegmentMissesSphereAgreesWithPointsAlongIt)
{
    struct Case {
        EkCoord3d start, end, centre;
        float radius;
    };
    const Case cases[] = {
        {EkCoord3d(0, 0, 0), EkCoord3d(10, 0, 0), EkCoord3d(5, 1, 0), 0.5f},    // beside the middle
        {EkCoord3d(0, 0, 0), EkCoord3d(10, 0, 0), EkCoord3d(5, 0.4f, 0), 0.5f}, // through it
        {EkCoord3d(0, 0, 0), EkCoord3d(10, 0, 0), EkCoord3d(-0.4f, 0, 0), 0.5f}, // behind the start
        {EkCoord3d(0, 0, 0), EkCoord3d(10, 0, 0), EkCoord3d(-0.6f, 0, 0), 0.5f},
        {EkCoord3d(0, 0, 0), EkCoord3d(10, 0, 0), EkCoord3d(10.3f, 0.3f, 0), 0.5f}, // past the end
        {EkCoord3d(0, 0, 0), EkCoord3d(10, 0, 0), EkCoord3d(10.4f, 0.4f, 0), 0.5f},
        {EkCoord3d(1, 2, 3), EkCoord3d(1, 2, 3), EkCoord3d(1, 2.2f, 3), 0.25f}, // a point
        {EkCoord3d(1, 2, 3), EkCoord3d(1, 2, 3), EkCoord3d(1, 2.3f, 3), 0.25f},
        {EkCoord3d(-3, 1, 2), EkCoord3d(4, -2, 7), EkCoord3d(0.5f, 0, 4), 0.1f}, // slanted
        {EkCoord3d(-3, 1, 2), EkCoord3d(4, -2, 7), EkCoord3d(0.5f, 0.5f, 4), 1.5f},
        {EkCoord3d(0, 0, 0), EkCoord3d(10, 0, 0), EkCoord3d(5, 0, 0), 0.0f}, // no size, on it
        {EkCoord3d(0, 0, 0), EkCoord3d(10, 0, 0), EkCoord3d(5, 0.01f, 0), 0.0f},
    };
    for (const Case& c : cases) {
        const EkCoord3d dir = c.end - c.start;
        float nearestSq = FLT_MAX;
        const int steps = 100000;
        for (int i = 0; i <= steps; ++i) {
            const EkCoord3d p = c.start + dir * (float(i) / float(steps));
            nearestSq = std::min(nearestSq, (p - c.centre).LengthSq());
        }
        const float spare = c.radius * PhLine::kSphereSpare + PhLine::kSphereSpareAbs;
        EXPECT_EQ(PhLine::SegmentMissesSphere(c.start, dir, dir.LengthSq(), c.centre, c.radius),
                  nearestSq > spare * spare)
            << c.centre.x << "," << c.centre.y << " r " << c.radius;
    }
    // The edge: a centre straight above the middle of a segment along x.
    const EkCoord3d start(0, 0, 0), dir(10, 0, 0);
    const float r = 0.5f, spare = r * PhLine::kSphereSpare + PhLine::kSphereSpareAbs;
    EXPECT_FALSE(PhLine::SegmentMissesSphere(start, dir, 100.0f, EkCoord3d(5, spare * 0.9999f, 0), r));
    EXPECT_TRUE(PhLine::SegmentMissesSphere(start, dir, 100.0f, EkCoord3d(5, spare * 1.0001f, 0), r));
    EXPECT_FALSE(PhLine::SegmentMissesSphere(start, dir, 100.0f, EkCoord3d(5, r, 0), r)) << "touching is kept";
}

// A long segment whose own sphere takes in the dynamic box but which passes
// beside it hits nothing; one crossing the box's face near its corner, at
// the edge of the box's sphere, still hits it.
TEST(EkCollisionLine, LongSegmentsBesideAndAcrossADynamicObject)
{
    TwoRooms w;
    w.dynamicBox->GetWorldRelation();
    const EkCoord3d c = w.dynamicBox->world.pos;
    const float radius = w.dynamicBox->GetMesh()->radius;
    PhLine beside = Line(w.a, c + EkCoord3d(-4, 0, radius * 1.2f), c + EkCoord3d(4, 0, radius * 1.2f));
    beside.testStatic = false;
    EXPECT_FALSE(beside.GetBspCollision());
    // The box's corners are at the radius: its faces reach nearly that far.
    EkCoord3d lo(FLT_MAX, FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    w.dynamicBox->CalcBox(hi, lo, false, false);
    const EkCoord3d nearCorner(lo.x + 0.001f, lo.y + 0.001f, lo.z + 0.001f);
    PhLine across = Line(w.a, nearCorner + EkCoord3d(0, 0, -4), nearCorner + EkCoord3d(0, 0, 4));
    across.testStatic = false;
    ASSERT_TRUE(across.GetBspCollision());
    EXPECT_EQ(across.polygon->GetOwnerObject(), w.dynamicBox);
}
