#include "ek/collision/PhCollidedPoly.h"
#include "ek/collision/PhCollidedPolyList.h"
#include "ek/collision/PhCollidedRoom.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {
int Walk(PhCollidedPolyList& l)
{
    int n = 0;
    PhCollidedPoly* prev = nullptr;
    for (PhCollidedPoly* p = l.head; p; p = p->next, ++n) {
        EXPECT_EQ(p->prev, prev);
        EXPECT_EQ(p->list, &l);
        prev = p;
    }
    return n;
}

// A world triangle entry as the queries make them: corners a, b, c with the
// outward normal opposite to (b - a) x (c - a).
PhCollidedPoly* Entry(PhCollidedPolyList& l, EkCoord3d a, EkCoord3d b, EkCoord3d c)
{
    PhCollidedPoly* e = new PhCollidedPoly(&l);
    e->corner = a;
    e->edge1 = b - a;
    e->edge2 = c - a;
    e->areaNormal = e->edge1.Cross(e->edge2);
    e->normal = e->areaNormal.Negate();
    e->normal.Normalize();
    return e;
}
} // namespace

TEST(EkCollisionResult, ListLinksStayConsistent)
{
    PhCollidedPolyList l;
    PhCollidedPoly* a = new PhCollidedPoly(&l);
    PhCollidedPoly* b = new PhCollidedPoly(&l);
    PhCollidedPoly* c = new PhCollidedPoly(&l);
    EXPECT_EQ(l.head, c);
    EXPECT_EQ(Walk(l), 3);
    delete c; // the head: its successor takes over with prev NULL
    EXPECT_EQ(l.head, b);
    EXPECT_EQ(l.count, 2);
    EXPECT_EQ(Walk(l), 2);
    a->SetPolyList(&l); // already in it: moves to the front
    EXPECT_EQ(l.head, a);
    EXPECT_EQ(l.count, 2);
    EXPECT_EQ(Walk(l), 2);

    PhCollidedPolyList other;
    b->SetPolyList(&other);
    EXPECT_EQ(l.count, 1);
    EXPECT_EQ(other.count, 1);
    EXPECT_EQ(b->list, &other);

    // Copies carry the data, never the links.
    a->freeFraction = 0.25f;
    PhCollidedPoly copy(*a);
    EXPECT_EQ(copy.list, nullptr);
    EXPECT_EQ(copy.freeFraction, 0.25f);
    PhCollidedPoly* target = new PhCollidedPoly(&other);
    *target = *a;
    EXPECT_EQ(target->list, &other);
    EXPECT_EQ(target->freeFraction, 0.25f);

    // A deleted summary entry is no longer named by the list.
    l.deepestPoly = l.shallowestPoly = a;
    delete a;
    EXPECT_EQ(l.deepestPoly, nullptr);
    EXPECT_EQ(l.shallowestPoly, nullptr);
    EXPECT_EQ(l.count, 0);
}

TEST(EkCollisionResult, SummaryOfAPass)
{
    PhCollidedPolyList l;
    PhCollidedPoly* first = new PhCollidedPoly(&l);
    PhCollidedPoly* second = new PhCollidedPoly(&l);
    l.ResetSummary();
    EXPECT_EQ(l.shallowest, FLT_MAX);
    l.AddResult(second, 0.0f, EkCoord3d(0, 1, 0));
    EXPECT_EQ(l.deepestPoly, nullptr); // exactly 0 never becomes deepest
    EXPECT_EQ(l.shallowestPoly, second);
    l.AddResult(first, 0.5f, EkCoord3d(1, 0, 0));
    EXPECT_EQ(l.deepestPoly, first);
    EXPECT_EQ(l.deepest, 0.5f);
    EXPECT_EQ(l.touchedCount, 2);
    EXPECT_TRUE(first->touched);
}

TEST(EkCollisionResult, SegmentTestAgainstCollectedFaces)
{
    PhCollidedPolyList l;
    // A floor at y = 0 facing up and a ceiling at y = 2 facing down.
    Entry(l, EkCoord3d(-5, 0, -5), EkCoord3d(5, 0, -5), EkCoord3d(-5, 0, 5));
    Entry(l, EkCoord3d(-5, 2, -5), EkCoord3d(-5, 2, 5), EkCoord3d(5, 2, -5));
    EXPECT_TRUE(l.head->normal.y < 0 && l.head->next->normal.y > 0);

    ASSERT_TRUE(l.GetCollision(EkCoord3d(-1, 1, -1), EkCoord3d(-1, -1, -1)));
    EXPECT_FLOAT_EQ(l.t, 0.5f);
    EXPECT_FLOAT_EQ(l.normal.y, 1.0f);
    ASSERT_TRUE(l.GetCollision(EkCoord3d(-1, 1, -1), EkCoord3d(-1, 3, -1)));
    EXPECT_FLOAT_EQ(l.normal.y, -1.0f);

    // Ends exactly on a plane, starts on it, or starts behind: no hit.
    EXPECT_FALSE(l.GetCollision(EkCoord3d(-1, 1, -1), EkCoord3d(-1, 0, -1)));
    EXPECT_FALSE(l.GetCollision(EkCoord3d(-1, 0, -1), EkCoord3d(-1, -1, -1)));
    EXPECT_FALSE(l.GetCollision(EkCoord3d(-1, -1, -1), EkCoord3d(-1, 1, -1)));
    // Beside the triangles.
    EXPECT_FALSE(l.GetCollision(EkCoord3d(4, 1, 4), EkCoord3d(4, -1, 4)));

    // The nearer of two crossed faces wins.
    PhCollidedPolyList two;
    Entry(two, EkCoord3d(-5, 0, -5), EkCoord3d(5, 0, -5), EkCoord3d(-5, 0, 5));
    Entry(two, EkCoord3d(-5, 1, -5), EkCoord3d(5, 1, -5), EkCoord3d(-5, 1, 5));
    ASSERT_TRUE(two.GetCollision(EkCoord3d(-1, 3, -1), EkCoord3d(-1, -1, -1)));
    EXPECT_FLOAT_EQ(two.t, 0.5f);

    EkCoord3d avg = two.GetAvgNormal();
    EXPECT_FLOAT_EQ(avg.y, 1.0f);
    PhCollidedPolyList empty;
    EkCoord3d none = empty.GetAvgNormal();
    EXPECT_EQ(none.LengthSq(), 0.0f);
}

TEST(EkCollisionResult, RoomWorklist)
{
    PhCollidedRoom* head = nullptr;
    EkRoom* r1 = reinterpret_cast<EkRoom*>(&head); // identities only
    EkRoom* r2 = reinterpret_cast<EkRoom*>(&r1);
    new PhCollidedRoom(r1, head);
    new PhCollidedRoom(r2, head);
    EXPECT_EQ(head->room, r2);
    EXPECT_EQ(head->GetRoomFromList(r1)->room, r1);
    EXPECT_EQ(head->GetRoomFromList(nullptr), nullptr);
    head->processed = true;
    EXPECT_EQ(head->GetUnprocessedRoom()->room, r1);
    head->next->processed = true;
    EXPECT_EQ(head->GetUnprocessedRoom(), nullptr);
    delete head; // the whole chain
}
