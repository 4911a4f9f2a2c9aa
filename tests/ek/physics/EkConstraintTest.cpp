/*
 * Builds constraints out of contact planes and checks both the linked list that holds them and the
 * moves they let through. A plane normal points to the free side: a move whose dot product with it
 * is negative runs into the plane and loses that part, while other moves pass unchanged. AddPlane
 * fills the list, AttemptMove reads it, and Overrides is the pairwise test between two planes for
 * a given move.
 */
#include "ek/collision/EkConstraint.h"

#include "PhysicsTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using phystest::ExpectVec;

namespace {

// Counts by following next, and on the way checks that each successor links back and that every
// plane names this constraint as its owner. The head's own prev is not checked here.
int PlaneCount(const EkConstraint& c)
{
    int n = 0;
    for (EkConstraintPlane* p = c.planes; p; p = p->next) {
        if (p->next) {
            EXPECT_EQ(p->next->prev, p);
        }
        EXPECT_EQ(p->constraint, &c);
        ++n;
    }
    return n;
}

TEST(EkConstraint, AddPlaneMergesNearDuplicates)
{
    EkConstraint c;
    EkCoord3d up(0, 1, 0);
    c.AddPlane(up);
    c.AddPlane(up);
    EXPECT_EQ(PlaneCount(c), 1);
    float a = 10.0f * 3.14159265f / 180.0f;
    EkCoord3d tilted(std::sin(a), std::cos(a), 0);
    c.AddPlane(tilted);
    EXPECT_EQ(PlaneCount(c), 2);
    EXPECT_EQ(c.planes->normal.x, tilted.x); // new planes go to the head
    // Two degrees from up but about ten from tilted, which is now the head, so the merge has to
    // look past the first plane to find its match.
    float b = 2.0f * 3.14159265f / 180.0f;
    EkCoord3d close(0, std::cos(b), std::sin(b));
    c.AddPlane(close);
    EXPECT_EQ(PlaneCount(c), 2);
    c.ClearPlanes();
    EXPECT_EQ(c.planes, nullptr);
    EXPECT_EQ(PlaneCount(c), 0);
}

TEST(EkConstraint, PlaneLeavesTheListWhenDeleted)
{
    EkConstraint c;
    EkCoord3d n1(1, 0, 0), n2(0, 1, 0), n3(0, 0, 1);
    c.AddPlane(n1);
    c.AddPlane(n2);
    c.AddPlane(n3);
    // The list runs n3, n2, n1, so this removes n2. Deleting a plane must relink its neighbours,
    // or the count below would walk into freed memory.
    delete c.planes->next; // the middle one
    EXPECT_EQ(PlaneCount(c), 2);
    // With n3 gone, n1 must become the head and lose its back link.
    delete c.planes; // the head
    EXPECT_EQ(PlaneCount(c), 1);
    EXPECT_EQ(c.planes->prev, nullptr);
    EXPECT_EQ(c.planes->normal.x, 1.0f);
}

TEST(EkConstraint, AttemptMoveTable)
{
    struct Case {
        const char* name;
        int planeCount;
        EkCoord3d planes[3];
        EkCoord3d move;
        EkCoord3d want;
    } cases[] = {
        {"no planes", 0, {}, {1, -1, 0}, {1, -1, 0}},
        {"parallel to floor", 1, {{0, 1, 0}}, {1, 0, 2}, {1, 0, 2}},
        {"away from floor", 1, {{0, 1, 0}}, {1, 3, 0}, {1, 3, 0}},
        {"slides on floor", 1, {{0, 1, 0}}, {1, -1, 0}, {1, 0, 0}},
        {"floor and wall crease", 2, {{0, 1, 0}, {-1, 0, 0}}, {1, -1, 0}, {0, 0, 0}},
        {"along the crease", 2, {{0, 1, 0}, {-1, 0, 0}}, {1, -1, 1}, {0, 0, 1}},
        {"wall only active", 2, {{0, 1, 0}, {-1, 0, 0}}, {1, 1, 1}, {0, 1, 1}},
        {"corner", 3, {{0, 1, 0}, {-1, 0, 0}, {0, 0, -1}}, {1, -1, 1}, {0, 0, 0}},
        {"corner, move along one wall", 3, {{0, 1, 0}, {-1, 0, 0}, {0, 0, -1}}, {0, -1, 1}, {0, 0, 0}},
        // Floor and a ramp that faces the move: sliding along the floor
        // still runs into the ramp, sliding along the ramp leaves the floor,
        // so the ramp alone decides.
        {"ramp overrides floor", 2, {{0, 1, 0}, {-0.6f, 0.8f, 0}}, {1, -0.1f, 0}, {0.592f, 0.444f, 0}},
        // A narrow wedge of nearly opposite planes: the crease has no usable
        // direction and the move stops.
        {"narrow wedge", 2, {{1, 0, 0}, {-0.99999f, 0.0044721f, 0}}, {-0.001f, -1, 0}, {0, 0, 0}},
    };
    for (const Case& k : cases) {
        EkConstraint c;
        for (int i = 0; i < k.planeCount; ++i) {
            EkCoord3d n = k.planes[i];
            c.AddPlane(n);
        }
        SCOPED_TRACE(k.name);
        // For the ramp row, the move (1, -0.1, 0) has dot product -0.68 with the ramp normal;
        // adding 0.68 times that normal gives (0.592, 0.444, 0), which rises off the floor.
        EkCoord3d got = c.AttemptMove(k.move);
        EXPECT_NEAR(got.x, k.want.x, 1e-5f);
        EXPECT_NEAR(got.y, k.want.y, 1e-5f);
        EXPECT_NEAR(got.z, k.want.z, 1e-5f);
    }
}

// Any set of planes in either order gives a finite move no longer than asked.
TEST(EkConstraint, ResultStaysFiniteAndShort)
{
    const EkCoord3d normals[] = {EkCoord3d(0, 1, 0), EkCoord3d(-1, 0, 0), EkCoord3d(0.6f, 0.8f, 0),
                                 EkCoord3d(0, 0.6f, -0.8f), EkCoord3d(0.48f, 0.6f, 0.64f)};
    const EkCoord3d moves[] = {EkCoord3d(1, -1, 0), EkCoord3d(-1, -2, 0.5f), EkCoord3d(0.3f, -1, 1),
                               EkCoord3d(2, 0.1f, -1), EkCoord3d(-1, -1, -1)};
    for (int mask = 1; mask < 32; ++mask) {
        for (int order = 0; order < 2; ++order) {
            EkConstraint c;
            for (int i = 0; i < 5; ++i) {
                // The second pass adds the same subset backwards: mask 5 gives normals 0 and 2,
                // then 2 and 0.
                int k = order ? 4 - i : i;
                if (mask & (1 << k)) {
                    EkCoord3d n = normals[k];
                    c.AddPlane(n);
                }
            }
            for (const EkCoord3d& m : moves) {
                EkCoord3d got = c.AttemptMove(m);
                ASSERT_TRUE(std::isfinite(got.x) && std::isfinite(got.y) && std::isfinite(got.z));
                // The small relative margin on the squared length leaves room for float rounding.
                EXPECT_LE(got.LengthSq(), m.LengthSq() * (1.0f + 1e-5f)) << "mask " << mask << " order " << order;
            }
        }
    }
}

TEST(EkConstraint, OverridesComparesTheSlidMove)
{
    EkConstraint c;
    EkCoord3d floor(0, 1, 0), wall(-1, 0, 0);
    c.AddPlane(floor);
    c.AddPlane(wall);
    // The wall was added last, so it comes first.
    EkConstraintPlane* w = c.planes;
    EkConstraintPlane* f = c.planes->next;
    EkCoord3d m(1, -1, 0);
    // Slid along the floor, the move becomes (1, 0, 0) and still hits the wall; slid along the
    // wall it becomes (0, -1, 0) and still hits the floor. Each overrides the other, which is the
    // crease case.
    EXPECT_TRUE(w->Overrides(f, m));
    EXPECT_TRUE(f->Overrides(w, m));
    EkCoord3d up(1, 1, 0);
    // Slid along the wall this leaves (0, 1, 0), which moves away from the floor, so the floor has
    // no say and the wall alone shapes the result.
    EXPECT_TRUE(w->Overrides(f, up));
    EXPECT_FALSE(f->Overrides(w, up));
    ExpectVec(c.AttemptMove(up), 0, 1, 0);
}

} // namespace
