#include "ek/TestWorld.h"
#include "ek/collision/EkBspNode.h"
#include "ek/collision/EkBspNodePoly.h"
#include "ek/collision/EkBspPoly.h"
#include "ek/collision/EkBspPolyList.h"
#include "ek/collision/EkBspTree.h"
#include "ek/scene/nodes/EkNull.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <vector>

using ektest::TestWorld;
using ektest::TriSoup;

namespace {
int CountPolys(const EkBspNode* n)
{
    int c = 0;
    for (EkBspNodePoly* p = n ? n->polys : nullptr; p; p = p->next)
        ++c;
    return c;
}

void Collect(const EkBspNode* n, std::set<int>& indices, int& records)
{
    if (!n)
        return;
    for (EkBspNodePoly* p = n->polys; p; p = p->next) {
        indices.insert(p->index);
        ++records;
    }
    Collect(n->back, indices, records);
    Collect(n->front, indices, records);
}

EkBspPoly* Tri(int index, EkCoord3d a, EkCoord3d b, EkCoord3d c)
{
    return new EkBspPoly(index, nullptr, a, b, c);
}
} // namespace

TEST(EkBsp, PolyRecordsAndOneTriangleTree)
{
    EkBspPolyList list;
    Tri(0, EkCoord3d(0, 0, 0), EkCoord3d(1, 0, 0), EkCoord3d(1, 1, 0))->AddToList(&list);
    EXPECT_EQ(list.count, 1);
    EXPECT_TRUE(ektest::NearVec(list.first->normal, EkCoord3d(0, 0, 1)));
    std::unique_ptr<EkBspNode> root(list.CreateBspTree(nullptr));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->back, nullptr);
    EXPECT_EQ(root->front, nullptr);
    ASSERT_EQ(CountPolys(root.get()), 1);
    const EkBspNodePoly* p = root->polys;
    EXPECT_TRUE(ektest::NearVec(p->edge1, EkCoord3d(1, 0, 0)));
    EXPECT_TRUE(ektest::NearVec(p->edge2, EkCoord3d(0, 1, 0)));
    EXPECT_TRUE(ektest::NearVec(p->areaNormal, EkCoord3d(0, 0, 1))); // twice the area
    EXPECT_EQ(p->index, 0);

    EkBspPolyList empty;
    EXPECT_EQ(empty.CreateBspTree(nullptr), nullptr);
}

// A tree knows the box around its triangles (two, from (0, 0, 0) to
// (2, 1, 0.5)) widened by 1e-3 plus 1e-5 of the largest coordinate: a
// segment clear of it cannot meet a triangle and skips the walk; any
// segment touching it is walked.
TEST(EkBsp, ATreeRulesOutOnlySegmentsClearOfItsTriangles)
{
    EkBspPolyList list;
    Tri(0, EkCoord3d(0, 0, 0), EkCoord3d(1, 0, 0), EkCoord3d(1, 1, 0))->AddToList(&list);
    Tri(1, EkCoord3d(2, 0, 0.5f), EkCoord3d(2, 1, 0.5f), EkCoord3d(1.5f, 1, 0.5f))->AddToList(&list);
    EkBspTree tree;
    tree.SetRoot(list.CreateBspTree(nullptr));
    ASSERT_NE(tree.root, nullptr);
    const float edge = 2.0f + (1e-3f + 1e-5f * 2.0f); // the widened box's largest x
    const float beyond = std::nextafter(edge, 10.0f);
    struct Case {
        const char* what;
        EkCoord3d a, b;
        bool may;
    };
    const Case cases[] = {
        {"through the first triangle", EkCoord3d(0.8f, 0.2f, -1), EkCoord3d(0.8f, 0.2f, 1), true},
        {"inside the box, missing both", EkCoord3d(0.1f, 0.9f, 0.2f), EkCoord3d(0.2f, 0.9f, 0.3f), true},
        {"ending on the widened box", EkCoord3d(5, 0.5f, 0.25f), EkCoord3d(edge, 0.5f, 0.25f), true},
        {"ending just beyond it", EkCoord3d(5, 0.5f, 0.25f), EkCoord3d(beyond, 0.5f, 0.25f), false},
        {"spanning the box without an end in it", EkCoord3d(-5, 0.5f, 0.25f), EkCoord3d(5, 0.5f, 0.25f), true},
        {"above it", EkCoord3d(0, 2, 0), EkCoord3d(2, 3, 0.5f), false},
        {"behind it", EkCoord3d(0, 0, -1), EkCoord3d(2, 1, -0.01f), false},
        {"a point inside", EkCoord3d(1, 0.5f, 0.25f), EkCoord3d(1, 0.5f, 0.25f), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tree.MayMeetSegment(c.a, c.b), c.may) << c.what;
        EXPECT_EQ(tree.MayMeetSegment(c.b, c.a), c.may) << c.what << ", reversed";
    }

    // A root put in place without SetRoot has no box: every segment walks.
    EkBspTree direct;
    EkBspPolyList other;
    Tri(0, EkCoord3d(0, 0, 0), EkCoord3d(1, 0, 0), EkCoord3d(1, 1, 0))->AddToList(&other);
    direct.root = other.CreateBspTree(nullptr);
    EXPECT_TRUE(direct.MayMeetSegment(EkCoord3d(50, 50, 50), EkCoord3d(60, 60, 60)));
    // Nor does one whose root was swapped after the box was taken.
    std::swap(tree.root, direct.root);
    EXPECT_TRUE(tree.MayMeetSegment(EkCoord3d(50, 50, 50), EkCoord3d(60, 60, 60)));
    std::swap(tree.root, direct.root);
    EXPECT_FALSE(tree.MayMeetSegment(EkCoord3d(50, 50, 50), EkCoord3d(60, 60, 60)));

    // A corner that is not finite (a damaged file) leaves the box unknown.
    EkBspNode* broken = new EkBspNode;
    broken->normal = EkCoord3d(0, 0, 1);
    broken->polys = new EkBspNodePoly;
    broken->polys->corner = EkCoord3d(0, 0, 0);
    broken->polys->edge1 = EkCoord3d(INFINITY, 0, 0);
    broken->polys->edge2 = EkCoord3d(0, 1, 0);
    EkBspTree damaged;
    damaged.SetRoot(broken);
    EXPECT_TRUE(damaged.MayMeetSegment(EkCoord3d(50, 50, 50), EkCoord3d(60, 60, 60)));
}

// A chain may meet a segment when any of its trees may: the first, the
// last, one without a box; never an empty chain.
TEST(EkBsp, AChainMayMeetASegmentWhenAnyOfItsTreesMay)
{
    auto boxTree = [](float x, EkBspTree* next) {
        EkBspPolyList list;
        Tri(0, EkCoord3d(x, 0, 0), EkCoord3d(x + 1, 0, 0), EkCoord3d(x + 1, 1, 0))->AddToList(&list);
        auto* tree = new EkBspTree(next);
        tree->SetRoot(list.CreateBspTree(nullptr));
        return tree;
    };
    // Trees over x in 0..1 (first) and 10..11 (second).
    std::unique_ptr<EkBspTree> chain(boxTree(0, boxTree(10, nullptr)));
    struct Case {
        const char* what;
        EkCoord3d a, b;
        bool may;
    };
    const Case cases[] = {
        {"through the first tree", EkCoord3d(0.5f, 0.2f, -1), EkCoord3d(0.5f, 0.2f, 1), true},
        {"through the second only", EkCoord3d(10.5f, 0.2f, -1), EkCoord3d(10.5f, 0.2f, 1), true},
        {"between the two", EkCoord3d(5, 0.2f, -1), EkCoord3d(6, 0.2f, 1), false},
        {"beyond both", EkCoord3d(20, 5, 5), EkCoord3d(21, 6, 6), false},
        {"spanning both", EkCoord3d(-1, 0.5f, 0), EkCoord3d(12, 0.5f, 0), true},
    };
    for (const Case& c : cases) {
        const bool any = chain->MayMeetSegment(c.a, c.b) || chain->next->MayMeetSegment(c.a, c.b);
        EXPECT_EQ(any, c.may) << c.what;
        EXPECT_EQ(EkBspTree::ChainMayMeetSegment(chain.get(), c.a, c.b), c.may) << c.what;
        EXPECT_EQ(EkBspTree::ChainMayMeetSegment(chain.get(), c.b, c.a), c.may) << c.what << ", reversed";
        EXPECT_FALSE(EkBspTree::ChainMayMeetSegment(nullptr, c.a, c.b)) << c.what << ", no chain";
    }
    // A last tree without a box answers for every segment.
    EkBspPolyList other;
    Tri(0, EkCoord3d(0, 0, 0), EkCoord3d(1, 0, 0), EkCoord3d(1, 1, 0))->AddToList(&other);
    chain->next->next = new EkBspTree;
    chain->next->next->root = other.CreateBspTree(nullptr);
    EXPECT_TRUE(EkBspTree::ChainMayMeetSegment(chain.get(), EkCoord3d(20, 5, 5), EkCoord3d(21, 6, 6)));
}

TEST(EkBsp, SplitterChoiceCoplanarAndParallel)
{
    // Two parallel triangles facing +z at z = 0 and z = 2 (inserted at the
    // head: the z = 2 one is first in list order and wins the tie), and a
    // third lying in the z = 2 plane.
    EkBspPolyList list;
    Tri(1, EkCoord3d(0, 0, 0), EkCoord3d(1, 0, 0), EkCoord3d(1, 1, 0))->AddToList(&list);
    Tri(2, EkCoord3d(5, 0, 2), EkCoord3d(6, 0, 2), EkCoord3d(6, 1, 2))->AddToList(&list);
    Tri(3, EkCoord3d(0, 0, 2), EkCoord3d(1, 0, 2), EkCoord3d(1, 1, 2))->AddToList(&list);
    int calls = 0;
    static int* seen;
    seen = &calls;
    std::unique_ptr<EkBspNode> root(list.CreateBspTree([](int, char*) { ++*seen; }));
    EXPECT_EQ(calls, 1);
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(root->point.z, 2.0f);
    EXPECT_EQ(CountPolys(root.get()), 2); // the splitter and the coplanar one
    EXPECT_EQ(root->front, nullptr);
    ASSERT_NE(root->back, nullptr);     // z = 0 lies behind
    EXPECT_EQ(root->back->polys->index, 1);
}

TEST(EkBsp, SplittingKeepsTheSourceTriangleAndDropsSlivers)
{
    EkBspPoly t(7, nullptr, EkCoord3d(-1, 0, 0), EkCoord3d(1, 0, 0), EkCoord3d(1, 2, 0));
    EkBspPoly *back, *front;
    // Plane x = 0.5: crossed with no corner on it.
    ASSERT_TRUE(t.Split(EkCoord3d(1, 0, 0), EkCoord3d(0.5f, 0, 0), back, front));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(back->vertexCount + front->vertexCount, 7); // 4 and 3
    EXPECT_EQ(back->index, 7);
    EXPECT_TRUE(ektest::NearVec(front->point, EkCoord3d(-1, 0, 0)));
    EXPECT_TRUE(ektest::NearVec(front->edge1, t.edge1));
    delete back;
    delete front;

    // A corner at distance exactly 0 counts as in front.
    ASSERT_TRUE(t.Split(EkCoord3d(1, 0, 0), EkCoord3d(-1, 0, 0), back, front));
    EXPECT_EQ(back, nullptr);
    ASSERT_NE(front, nullptr);
    delete front;

    // In the plane: not split.
    EXPECT_FALSE(t.Split(EkCoord3d(0, 0, 1), EkCoord3d(0, 0, 0), back, front));

    // A sliver below 0.0001 in area is dropped.
    ASSERT_TRUE(t.Split(EkCoord3d(1, 0, 0), EkCoord3d(0.99999f, 0, 0), back, front));
    EXPECT_NE(back, nullptr);
    EXPECT_EQ(front, nullptr);
    delete back;
}

TEST(EkBsp, CrossedTriangleIsStoredWholeOnBothSides)
{
    // A wall at x = 0 between two parallel walls scores best and cuts the
    // floor triangle (index 1) in two.
    EkBspPolyList list;
    Tri(3, EkCoord3d(3, 0, 0), EkCoord3d(3, 1, 0), EkCoord3d(3, 1, 1))->AddToList(&list);
    Tri(2, EkCoord3d(-3, 0, 0), EkCoord3d(-3, 1, 0), EkCoord3d(-3, 1, 1))->AddToList(&list);
    Tri(1, EkCoord3d(-2, -1, 0), EkCoord3d(2, -1, 0), EkCoord3d(2, -1, 2))->AddToList(&list);
    Tri(0, EkCoord3d(0, 0, 0), EkCoord3d(0, 1, 0), EkCoord3d(0, 1, 1))->AddToList(&list);
    std::unique_ptr<EkBspNode> root(list.CreateBspTree(nullptr));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->polys->index, 0);
    int inBack = 0, inFront = 0;
    std::function<void(const EkBspNode*, int&)> count = [&](const EkBspNode* n, int& c) {
        if (!n)
            return;
        for (EkBspNodePoly* p = n->polys; p; p = p->next)
            if (p->index == 1) {
                ++c;
                // The whole source triangle, not the piece.
                EXPECT_TRUE(ektest::NearVec(p->corner, EkCoord3d(-2, -1, 0)));
                EXPECT_TRUE(ektest::NearVec(p->edge1, EkCoord3d(4, 0, 0)));
            }
        count(n->back, c);
        count(n->front, c);
    };
    count(root->back, inBack);
    count(root->front, inFront);
    EXPECT_EQ(inBack, 1);
    EXPECT_EQ(inFront, 1);
}

TEST(EkBsp, DegenerateTrianglesAreLeftOut)
{
    EkBspPolyList list;
    Tri(0, EkCoord3d(0, 0, 0), EkCoord3d(1, 0, 0), EkCoord3d(2, 0, 0))->AddToList(&list);
    EXPECT_EQ(list.CreateBspTree(nullptr), nullptr);
}

TEST(EkBsp, RoomTreesAndSharedDynamicBsp)
{
    ektest::TwoRooms w;
    ASSERT_NE(w.a->GetStaticBsp(), nullptr);
    ASSERT_NE(w.a->GetPortalBsp(), nullptr);
    std::set<int> idx;
    int records = 0;
    Collect(w.a->GetPortalBsp()->root, idx, records);
    EXPECT_EQ(records, 2); // the portal quad only

    // Two objects of one mesh share one dynamic BSP; the static box has none.
    EXPECT_NE(w.dynamicBox->GetDynamicBsp(), nullptr);
    EXPECT_EQ(w.staticBox->GetDynamicBsp(), nullptr);
    EkObject* second = w.Place(w.dynamicBox->GetMesh(), w.b, EkCoord3d(0, 1, 10), false);
    second->CreateDynamicBsp(false);
    EXPECT_EQ(second->GetDynamicBsp(), w.dynamicBox->GetDynamicBsp());
    EXPECT_EQ(w.dynamicBox->GetMesh()->dynamicBsp, w.dynamicBox->GetDynamicBsp());
    second->DisableDynamicBsp(false);
    EXPECT_EQ(second->GetDynamicBsp(), nullptr);

    // Mirrors stay out of the portal BSP; the static BSP keeps them.
    w.portalAB->SetPortalType(EK_PORTAL_MIRROR);
    w.a->CreatePortalBsp();
    EXPECT_EQ(w.a->GetPortalBsp()->root, nullptr);
    w.a->RemoveStaticBsp();
    EXPECT_EQ(w.a->GetStaticBsp(), nullptr);
}

TEST(EkBsp, FreezeTurnsDynamicObjectsStatic)
{
    ektest::TwoRooms w;
    EkNull proto;
    const char data[] = "INS3";
    proto.SetUserData(data, 4);
    EkNull* holder = proto.AddToRoom(w.a);
    EkObject* kept = w.Place(w.dynamicBox->GetMesh(), w.a, EkCoord3d(0, 3, 0), false);
    kept->SetParent(holder);
    kept->CreateDynamicBsp(false);

    w.a->Freeze();
    EXPECT_TRUE(w.dynamicBox->isStatic);
    EXPECT_EQ(w.dynamicBox->GetDynamicBsp(), nullptr);
    EXPECT_NE(w.dynamicBox->GetMesh()->dynamicBsp, nullptr); // the mesh keeps its tree
    EXPECT_FALSE(kept->isStatic); // below a null with user bytes
    EXPECT_EQ(w.a->dynamicSpheres.NewestFirst(), std::vector<EkObject*>{kept});
}

namespace {
std::vector<EkObject*> DynamicListOf(EkRoom* room) { return room->dynamicSpheres.NewestFirst(); }
} // namespace

// Objects with and without a dynamic BSP moving between rooms and dying:
// each room's list keeps exactly those with one that are in it, in order.
TEST(EkBsp, TheDynamicListFollowsRoomChangesAndDeaths)
{
    ektest::TwoRooms w;
    EkMesh* box = w.dynamicBox->GetMesh();
    EkObject* second = w.Place(box, w.a, EkCoord3d(-1, 0.5f, 0), false);
    second->CreateDynamicBsp(false);
    EkObject* plain = w.Place(box, w.a, EkCoord3d(1, 0.5f, 0), false); // no tree of its own
    using List = std::vector<EkObject*>;
    ASSERT_EQ(DynamicListOf(w.a), (List{second, w.dynamicBox}));

    struct Step {
        const char* what;
        std::function<void()> act;
        List a, b;
    };
    const Step steps[] = {
        {"the plain object moves to B", [&] { plain->SetRoom(w.b, false); }, {second, w.dynamicBox}, {}},
        {"the plain object comes back", [&] { plain->SetRoom(w.a, false); }, {second, w.dynamicBox}, {}},
        {"the second box moves to B", [&] { second->SetRoom(w.b, false); }, {w.dynamicBox}, {second}},
        {"the plain object dies", [&] { delete plain; }, {w.dynamicBox}, {second}},
        {"the first box moves to B", [&] { w.dynamicBox->SetRoom(w.b, false); }, {}, {w.dynamicBox, second}},
        {"the second box comes back", [&] { second->SetRoom(w.a, false); }, {second}, {w.dynamicBox}},
        {"the second box dies", [&] { delete second; }, {}, {w.dynamicBox}},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(DynamicListOf(w.a), s.a) << s.what;
        EXPECT_EQ(DynamicListOf(w.b), s.b) << s.what;
    }
}
