#include "ek/TestWorld.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/math/EkPosition.h"

#include <gtest/gtest.h>

using ektest::NearVec;
using ektest::TwoRooms;

TEST(EkCollisionPortal, ClearPosFromPortalsPushesBackBehindTheOpening)
{
    TwoRooms w;
    struct Case {
        EkCoord3d p;
        EkCoord3d expected;
    } cases[] = {
        {EkCoord3d(0.3f, 2, 4.9f), EkCoord3d(0.3f, 2, 4.5f)},   // within radius: pushed back
        {EkCoord3d(0.3f, 2, 5.0f), EkCoord3d(0.3f, 2, 4.5f)},   // on the plane
        {EkCoord3d(0.3f, 2, 5.2f), EkCoord3d(0.3f, 2, 5.2f)},   // in front (local z > 0)
        {EkCoord3d(0.3f, 2, 4.0f), EkCoord3d(0.3f, 2, 4.0f)},   // far enough behind
        {EkCoord3d(3.0f, 2, 4.9f), EkCoord3d(3.0f, 2, 4.9f)},   // beside the opening
        {EkCoord3d(-0.9f, 2.9f, 4.8f), EkCoord3d(-0.9f, 2.9f, 4.5f)}, // the other triangle
    };
    for (const Case& c : cases) {
        EkCoord3d p = c.p;
        w.a->ClearPosFromPortals(p, 0.5f);
        EXPECT_TRUE(NearVec(p, c.expected)) << p.x << " " << p.y << " " << p.z;
    }
    // The same from B, whose portal faces the other way.
    EkCoord3d q(0.3f, 2, 5.1f);
    w.b->ClearPosFromPortals(q, 0.5f);
    EXPECT_TRUE(NearVec(q, EkCoord3d(0.3f, 2, 5.5f)));
}

TEST(EkCollisionPortal, PositionsAndNodesFollowPortals)
{
    TwoRooms w;
    EkPosition p;
    p = EkCoord3d(0.3f, 2, 0);
    EXPECT_FALSE(p.SetPosAndTracePortals(EkCoord3d(0.3f, 2, 1), 0.0f)); // no room: only moves
    EXPECT_EQ(p.room, nullptr);
    EXPECT_FLOAT_EQ(p.z, 1.0f);
    p.room = w.a;
    EXPECT_FALSE(p.SetPosAndTracePortals(EkCoord3d(0.3f, 2, 2), 0.0f));
    EXPECT_EQ(p.room, w.a);
    EXPECT_TRUE(p.SetPosAndTracePortals(EkCoord3d(0.3f, 2, 10), 0.0f));
    EXPECT_EQ(p.room, w.b);
    EXPECT_TRUE(p.SetPosAndTracePortals(EkCoord3d(0.3f, 2, 0), 0.0f));
    EXPECT_EQ(p.room, w.a);

    EkNull proto;
    proto.localPos = EkCoord3d(0.3f, 2, 0);
    EkNull* top = proto.AddToRoom(w.a);
    EkNull* child = new EkNull;
    child->SetParent(top);
    child->localPos = EkCoord3d(0, 0, 10);
    child->NotifyChange();
    EXPECT_EQ(top->TraceRoomFromRoot(), w.a);
    EXPECT_EQ(child->TraceRoomFromRoot(), w.b);
    child->localPos = EkCoord3d(0, 0, 3);
    child->NotifyChange();
    EXPECT_EQ(child->TraceRoomFromRoot(), w.a);
    delete child;
}

// A position's move follows the room's own portal trace over a table of
// steps: clear of the portal, inside the portal's box without crossing,
// through the opening both ways, beside it, onto its plane; the point ends
// at the target every time.
TEST(EkCollisionPortal, APositionMovesAsTheRoomsTraceSays)
{
    TwoRooms w;
    struct Case {
        const char* what;
        EkCoord3d from, to;
    };
    const Case cases[] = {
        {"far from the portal", EkCoord3d(0.3f, 2, 0), EkCoord3d(0.3f, 2, 1)},
        {"up to just short of it", EkCoord3d(0.3f, 2, 4), EkCoord3d(0.3f, 2, 4.99f)},
        {"through the opening", EkCoord3d(0.3f, 2, 4), EkCoord3d(0.3f, 2, 6)},
        {"onto its plane", EkCoord3d(0.3f, 2, 4), EkCoord3d(0.3f, 2, 5)},
        {"beside the opening", EkCoord3d(3, 2, 4), EkCoord3d(3, 2, 6)},
        {"along it", EkCoord3d(-0.9f, 2, 4.9f), EkCoord3d(0.9f, 2, 4.9f)},
        {"no move", EkCoord3d(0.3f, 2, 4.9f), EkCoord3d(0.3f, 2, 4.9f)},
        {"from the other room back", EkCoord3d(0.3f, 2, 6), EkCoord3d(0.3f, 2, 4)},
    };
    for (EkRoom* start : {w.a, w.b}) {
        for (const Case& c : cases) {
            EkRoom* reached = start->TracePortals(c.from, c.to, 0.0f);
            EkPosition p;
            p = c.from;
            p.room = start;
            const bool changed = p.SetPosAndTracePortals(c.to, 0.0f);
            EXPECT_EQ(changed, reached != nullptr) << c.what;
            EXPECT_EQ(p.room, reached ? reached : start) << c.what;
            EXPECT_EQ(p.x, c.to.x) << c.what;
            EXPECT_EQ(p.y, c.to.y) << c.what;
            EXPECT_EQ(p.z, c.to.z) << c.what;
        }
    }
    // The crossing itself is seen.
    EXPECT_EQ(w.a->TracePortals(EkCoord3d(0.3f, 2, 4), EkCoord3d(0.3f, 2, 6), 0.0f), w.b);
}
