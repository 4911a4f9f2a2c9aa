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
