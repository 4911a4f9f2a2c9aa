#include "ek/collision/PhCollidedPoly.h"
#include "ek/collision/PhCollidedPolyList.h"
#include "ek/collision/PhEdge.h"
#include "ek/collision/PhMesh.h"
#include "ek/collision/PhPoint.h"
#include "ek/collision/PhPoly.h"
#include "ek/collision/PhWorld.h"
#include "ek/scene/nodes/EkSrtNode.h"

#include "PhysicsTestUtil.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>

using phystest::ExpectVec;

namespace {

int CountPoints(const PhMesh& m)
{
    int n = 0;
    for (PhPoint* p = m.points; p; p = p->next)
        ++n;
    return n;
}

int CountEdges(const PhMesh& m)
{
    int n = 0;
    for (PhEdge* e = m.edges; e; e = e->next)
        ++n;
    return n;
}

// A square of side 2s in the plane y = h, centred on the y axis, as two
// triangles with normals +y.
void AddFloor(PhMesh& m, float s, float h)
{
    m.AddPoly(-s, h, -s, -s, h, s, s, h, s);
    m.AddPoly(-s, h, -s, s, h, s, s, h, -s);
}

TEST(EkPhMesh, SharesPointsAndEdges)
{
    PhMesh m;
    AddFloor(m, 1.0f, 0.0f);
    EXPECT_EQ(m.polyCount, 2);
    EXPECT_EQ(CountPoints(m), 4);
    EXPECT_EQ(CountEdges(m), 5); // the diagonal is shared
    EXPECT_FLOAT_EQ(m.radius, std::sqrt(2.0f));
    // The same triangle again: a second triangle, nothing else.
    m.AddPoly(-1, 0, -1, -1, 0, 1, 1, 0, 1);
    EXPECT_EQ(m.polyCount, 3);
    EXPECT_EQ(CountPoints(m), 4);
    EXPECT_EQ(CountEdges(m), 5);
    EXPECT_EQ(m.polys->a, m.polys->next->next->a);
    EXPECT_EQ(m.polys->edgeBC, m.polys->next->next->edgeBC);
}

TEST(EkPhMesh, TriangleRecords)
{
    PhPoly p;
    p.Initialize(0, 0, 0, 2, 0, 0, 0, 0, 4);
    // (B - A) x (C - A) = (2,0,0) x (0,0,4) = (0,-8,0)
    ExpectVec(p.normal, 0, -1, 0);
    // Coefficients of a point of the plane.
    EkCoord3d q(1, 0, 1);
    EXPECT_FLOAT_EQ(q.Dot(p.bDir), 0.5f);
    EXPECT_FLOAT_EQ(q.Dot(p.cDir), 0.25f);

    PhMesh m;
    m.AddPoly(0, 0, 0, 0, 0, 0, 1, 0, 0); // two corners coincide
    EXPECT_TRUE(m.polys->IsDegenerate());
    EXPECT_EQ(m.polys->edgeAB->invLength, 0.0f);
    EXPECT_EQ(m.polys->edgeAB->scaledDir.LengthSq(), 0.0f);
    EXPECT_FLOAT_EQ(m.polys->edgeBC->invLength, 1.0f);
    EXPECT_FLOAT_EQ(m.polys->edgeBC->scaledDir.x, 1.0f);
}

TEST(EkPhMesh, SegmentQuery)
{
    PhWorld w;
    EXPECT_EQ(w.GetCollision(EkCoord3d(0, 1, 0), EkCoord3d(0, -2, 0)), 0);
    PhMesh* m = new PhMesh;
    AddFloor(*m, 1.0f, 0.0f);
    w.AddMesh(m);

    struct Case {
        EkCoord3d from, dir;
        int hit;
        float t;
    } cases[] = {
        {{0.5f, 1, 0.2f}, {0, -2, 0}, 1, 0.5f},
        {{0.5f, -1, 0.2f}, {0, 4, 0}, 1, 0.25f},   // from behind: two-sided
        {{0.5f, 1, 0.2f}, {0, -1, 0}, 0, 0},       // ends exactly on the plane
        {{0.5f, 0, 0.2f}, {0, -1, 0}, 0, 0},       // starts exactly on it
        {{1.5f, 1, 0.2f}, {0, -2, 0}, 0, 0},       // beside the square
        {{0.5f, 1, 0.2f}, {1, 0, 0}, 0, 0},        // parallel
        {{-3, 1, 0}, {6, -2, 0}, 1, 0.5f},         // slanted through the middle
        {{0.99f, 1, 0.99f}, {0, -2, 0}, 1, 0.5f},  // near a corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << " dir " << c.dir.y);
        ASSERT_EQ(w.GetCollision(c.from, c.dir), c.hit);
        if (c.hit) {
            EXPECT_NEAR(w.value, c.t, 1e-6f);
            ExpectVec(w.normal, 0, 1, 0);
        }
    }

    // Two meshes on the way: the nearer crossing wins, whichever comes first.
    for (int order = 0; order < 2; ++order) {
        PhWorld w2;
        PhMesh* low = new PhMesh;
        AddFloor(*low, 1.0f, 0.0f);
        PhMesh* high = new PhMesh;
        AddFloor(*high, 1.0f, 0.5f);
        high->AddPoly(-1, 0.5f, -1, 1, 0.5f, -1, 1, 0.5f, 1); // wound the other way
        w2.AddMesh(order ? low : high);
        w2.AddMesh(order ? high : low);
        ASSERT_EQ(w2.GetCollision(EkCoord3d(0.2f, 1, 0.1f), EkCoord3d(0, -2, 0)), 1);
        EXPECT_NEAR(w2.value, 0.25f, 1e-6f);
        // From below the low floor is the nearer.
        ASSERT_EQ(w2.GetCollision(EkCoord3d(0.2f, -1, 0.1f), EkCoord3d(0, 2, 0)), 1);
        EXPECT_NEAR(w2.value, 0.5f, 1e-6f);
    }
}

TEST(EkPhMesh, TransformAndFollowedNode)
{
    // A floor turned a quarter about Z and moved to x = 3 is a wall there;
    // its normal comes back to world axes through the rows.
    PhWorld w;
    PhMesh* m = new PhMesh;
    AddFloor(*m, 1.0f, 0.0f);
    m->srt.row0 = EkCoord3d(0, 1, 0);
    m->srt.row1 = EkCoord3d(-1, 0, 0);
    m->srt.row2 = EkCoord3d(0, 0, 1);
    m->srt.pos = EkCoord3d(3, 0, 0);
    w.AddMesh(m);
    ASSERT_EQ(w.GetCollision(EkCoord3d(5, 0.5f, 0), EkCoord3d(-4, 0, 0)), 1);
    EXPECT_NEAR(w.value, 0.5f, 1e-6f);
    ExpectVec(w.normal, -1, 0, 0);

    EkCoord3d c(2.5f, 0.2f, 0.1f);
    ASSERT_EQ(w.GetCollision(c, 1.0f), 1);
    EXPECT_NEAR(w.value, 0.5f, 1e-6f);
    ExpectVec(w.normal, -1, 0, 0);
    EXPECT_EQ(w.hitMesh, m);

    // A mesh that follows a node reads the node's world transform at every
    // query.
    EkSrtNode node;
    node.localPos = EkCoord3d(0, 2, 0);
    node.NotifyChange();
    PhMesh* follower = new PhMesh;
    AddFloor(*follower, 1.0f, 0.0f);
    follower->node = &node;
    PhWorld fw;
    fw.AddMesh(follower);
    ASSERT_EQ(fw.GetCollision(EkCoord3d(0.1f, 4, 0), EkCoord3d(0, -4, 0)), 1);
    EXPECT_NEAR(fw.value, 0.5f, 1e-6f);
    node.localPos = EkCoord3d(0, 3, 0);
    node.NotifyChange();
    ASSERT_EQ(fw.GetCollision(EkCoord3d(0.1f, 4, 0), EkCoord3d(0, -4, 0)), 1);
    EXPECT_NEAR(fw.value, 0.25f, 1e-6f);
    EkSRT box;
    box.row0 = EkCoord3d(0.5f, 0, 0);
    box.row1 = EkCoord3d(0, 0.5f, 0);
    box.row2 = EkCoord3d(0, 0, 0.5f);
    box.pos = EkCoord3d(0, 3.4f, 0);
    EXPECT_EQ(fw.GetCollision(box), 1);
    box.pos.y = 2.4f;
    EXPECT_EQ(fw.GetCollision(box), 0);
    fw.meshes->node = nullptr; // the node dies before the world
}

TEST(EkPhMesh, SphereFeatures)
{
    PhWorld w;
    EkCoord3d far(0, 0, 0);
    EXPECT_EQ(w.GetCollision(far, 1.0f), 0);

    PhMesh* m = new PhMesh;
    AddFloor(*m, 1.0f, 0.0f);
    w.AddMesh(m);

    struct Case {
        const char* name;
        EkCoord3d centre;
        float radius;
        int hit;
        float depth;
        EkCoord3d normal;
    } cases[] = {
        {"on the face", {0.3f, 0, 0.2f}, 0.5f, 1, 0.5f, {0, 1, 0}},
        {"above the face", {0.3f, 0.2f, 0.2f}, 0.5f, 1, 0.3f, {0, 1, 0}},
        {"below the face", {0.3f, -0.2f, 0.2f}, 0.5f, 1, 0.3f, {0, -1, 0}},
        {"out of reach", {0.3f, 0.6f, 0.2f}, 0.5f, 0, 0, {}},
        {"beside an edge", {1.3f, 0.4f, 0}, 0.6f, 1, 0.1f, {0.6f, 0.8f, 0}},
        {"beside a corner", {1.3f, 0.0f, 1.4f}, 0.6f, 1, 0.1f, {0.6f, 0, 0.8f}},
        {"off the corner's reach", {1.3f, 0.0f, 1.4f}, 0.49f, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EkCoord3d centre = c.centre;
        ASSERT_EQ(w.GetCollision(centre, c.radius), c.hit);
        if (!c.hit)
            continue;
        EXPECT_NEAR(w.value, c.depth, 1e-5f);
        ExpectVec(w.normal, c.normal.x, c.normal.y, c.normal.z);
        EXPECT_EQ(m->depth, w.value);
    }
}

// A ridge of two faces meeting at the edge x = 0: a centre above the ridge
// that both faces see beyond the shared edge is pushed off the edge; once
// one face sees the centre inside, that face answers.
TEST(EkPhMesh, SharedEdgeOrFace)
{
    PhMesh m;
    // Left face slopes down to -x, right face to +x; the ridge is the z axis
    // segment from z = -1 to 1.
    m.AddPoly(0, 0, -1, -1, -1, -1, -1, -1, 1);
    m.AddPoly(0, 0, -1, -1, -1, 1, 0, 0, 1);
    m.AddPoly(0, 0, -1, 0, 0, 1, 1, -1, 1);
    m.AddPoly(0, 0, -1, 1, -1, 1, 1, -1, -1);
    EXPECT_EQ(CountPoints(m), 6);

    EkCoord3d top(0, 0.3f, 0);
    ASSERT_EQ(m.GetCollision(top, 0.5f), 1);
    EXPECT_NEAR(m.depth, 0.2f, 1e-5f);
    ExpectVec(m.pushNormal, 0, 1, 0);

    // Over the right face, inside it.
    EkCoord3d right(0.5f, 0.0f, 0);
    ASSERT_EQ(m.GetCollision(right, 0.5f), 1);
    const float s = std::sqrt(0.5f);
    float d = (right.x + right.y) * s; // distance from the right face's plane x + y = 0
    EXPECT_NEAR(m.depth, 0.5f - d, 1e-5f);
    ExpectVec(m.pushNormal, s, s, 0);
}

TEST(EkPhMesh, BoxQueries)
{
    PhWorld w;
    EkSRT box;
    box.row0 = EkCoord3d(0.5f, 0, 0);
    box.row1 = EkCoord3d(0, 0.5f, 0);
    box.row2 = EkCoord3d(0, 0, 0.5f);
    box.pos = EkCoord3d(0, 0.4f, 0);
    EXPECT_EQ(w.GetCollision(box), 0);
    EXPECT_EQ(w.GetCollisionList(box), nullptr);

    PhMesh* m = new PhMesh;
    AddFloor(*m, 1.0f, 0.0f);
    w.AddMesh(m);

    struct Case {
        const char* name;
        EkCoord3d pos;
        int hit;
        int entries;
    } cases[] = {
        {"pressed in", {0, 0.4f, 0}, 1, 2},
        {"touching", {0, 0.5f, 0}, 1, 2},
        {"just above", {0, 0.5001f, 0}, 0, 0},
        {"over one triangle's corner", {0.9f, 0.4f, -0.9f}, 1, 1},
        {"beside the floor", {1.6f, 0.0f, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.pos = c.pos;
        EXPECT_EQ(w.GetCollision(box), c.hit);
        std::unique_ptr<PhCollidedPolyList> list(w.GetCollisionList(box));
        if (!c.entries) {
            EXPECT_EQ(list, nullptr);
            continue;
        }
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count, c.entries);
        for (PhCollidedPoly* e = list->head; e; e = e->next) {
            EXPECT_EQ(e->polygon, nullptr);
            EXPECT_EQ(e->list, list.get());
            ExpectVec(e->normal, 0, 1, 0);
            // As in every collision entry, the area normal points away from
            // the outward face normal.
            EkCoord3d an = e->edge1.Cross(e->edge2);
            ExpectVec(e->areaNormal, an.x, an.y, an.z);
            EXPECT_LT(e->areaNormal.Dot(e->normal), 0.0f);
            // meshDir1 and meshDir2 give the coefficients of edge1 and edge2.
            EXPECT_NEAR(e->edge1.Dot(e->meshDir1), 1.0f, 1e-5f);
            EXPECT_NEAR(e->edge2.Dot(e->meshDir1), 0.0f, 1e-5f);
            EXPECT_NEAR(e->edge2.Dot(e->meshDir2), 1.0f, 1e-5f);
            EXPECT_NEAR(e->edge1.Dot(e->meshDir2), 0.0f, 1e-5f);
        }
    }

    // A tilted box whose lowest edge dips into the floor.
    const float s = std::sqrt(0.5f);
    box.row0 = EkCoord3d(0.5f * s, 0.5f * s, 0);
    box.row1 = EkCoord3d(-0.5f * s, 0.5f * s, 0);
    box.row2 = EkCoord3d(0, 0, 0.5f);
    box.pos = EkCoord3d(0.2f, 0.7f, 0.1f);
    EXPECT_EQ(w.GetCollision(box), 1);
    box.pos.y = 0.71f;
    EXPECT_EQ(w.GetCollision(box), 0);

    // A flat box (no height) lying on the floor still overlaps it.
    box.row0 = EkCoord3d(0.5f, 0, 0);
    box.row1 = EkCoord3d(0, 0, 0);
    box.row2 = EkCoord3d(0, 0, 0.5f);
    box.pos = EkCoord3d(0, 0, 0);
    EXPECT_EQ(w.GetCollision(box), 1);
    box.pos.y = 0.01f;
    EXPECT_EQ(w.GetCollision(box), 0);

    // The same flat box just above a wall that rises to y = 0: only the
    // box's missing axis (its thickness direction) separates them.
    PhWorld ww;
    PhMesh* wall = new PhMesh;
    wall->AddPoly(0, -1, -1, 0, 0, 0, 0, -1, 1);
    ww.AddMesh(wall);
    box.pos = EkCoord3d(0, 0.01f, 0);
    EXPECT_EQ(ww.GetCollision(box), 0);
    box.pos.y = 0.0f;
    EXPECT_EQ(ww.GetCollision(box), 1);
}

TEST(EkPhMesh, LongListsAreFreed)
{
    // Deleting a long chain must not recurse once per element.
    PhMesh* m = new PhMesh;
    for (int i = 0; i < 200; ++i) {
        float x = static_cast<float>(i);
        m->AddPoly(x, 0, 0, x, 0, 1, x + 0.5f, 0, 0);
    }
    PhPoint* chain = nullptr;
    for (int i = 0; i < 200000; ++i) {
        PhPoint* p = new PhPoint;
        p->next = chain;
        chain = p;
    }
    delete chain;
    delete m;
    SUCCEED();
}

} // namespace
