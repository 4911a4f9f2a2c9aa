/*
 * Checks nodes whose world transforms and mutual relations are cached and made anew on request. A
 * caller writes local values, announces them with NotifyChange, then calls GetWorldRelation or
 * GetNodeRelation, which bring the ancestors up to date first and return whether anything was
 * recomputed. Stamps are hashes of a world transform, so equal stamps alone do not prove equal
 * transforms. A reference computed root first, without the caches, is the yardstick. The later
 * tests cover reparenting, rotation modes, name search and position nodes that cache in the same
 * manner.
 */
#include "EkSceneTestUtil.h"

#include "ek/scene/anim/EkAnimFrame.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/nodes/EkPosNode.h"
#include "ek/scene/nodes/EkSrtNode.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <memory>
#include <vector>

using ektest::Near;

namespace {
// Shifts x and y by whole units in the last place by adding to their bit patterns. memcpy reads
// the bits without breaking the aliasing rules. A negative count wraps when converted to unsigned,
// and the wrapped sum is the intended subtraction: -3 becomes 2^32 - 3.
EkCoord3d Nudge(EkCoord3d p, int dxBits, int dyBits)
{
    uint32_t x, y;
    memcpy(&x, &p.x, 4);
    memcpy(&y, &p.y, 4);
    x += uint32_t(dxBits);
    y += uint32_t(dyBits);
    memcpy(&p.x, &x, 4);
    memcpy(&p.y, &y, 4);
    return p;
}

// The world transform computed from scratch, root first.
EkSRT ReferenceWorld(const EkSrtNode* n)
{
    // Reads local values only, never a cached world, so a stale cache cannot leak into the
    // reference. The recursion ends at the root, whose own rotation and position are its world
    // transform.
    EkMatrixRot r;
    n->GetRotation(r);
    EkSRT w;
    if (n->parent) {
        w.InheritParentSRT(ReferenceWorld(n->parent), r, n->localPos);
    } else {
        w.CopyMatrixRot(r);
        w.pos = n->localPos;
    }
    return w;
}

// Compares bits, not values: 0.0 and -0.0 differ and no rounding is forgiven. The reference
// therefore has to go through the same operations in the same order as the nodes do.
bool SameWorld(const EkSRT& a, const EkSRT& b)
{
    return memcmp(&a, &b, sizeof a) == 0;
}

// A chain root -> ... -> leaf with mixed rotation modes and scales.
struct Chain {
    std::vector<std::unique_ptr<EkSrtNode>> nodes;
    explicit Chain(int n)
    {
        for (int i = 0; i < n; ++i) {
            nodes.emplace_back(new EkSrtNode);
            EkSrtNode* node = nodes.back().get();
            node->localPos = EkCoord3d(1.0f + i, 0.5f * i, -0.25f * i);
            // The modes keep their scale in different places: a matrix node in localRot, the other
            // two in nodeScale. Six nodes give each mode twice, and nodes 0 and 3 scale by 1 and
            // 1.5.
            switch (i % 3) {
            case 0:
                node->localRot.RotateByYAxis(0.3f * (i + 1));
                node->localRot.ScaleBy(1.0f + 0.5f * (i % 2));
                break;
            case 1:
                node->SetAxisRotation();
                node->axisRot.Set(0.2f, -0.1f * i, 0.4f);
                node->nodeScale = 0.75f;
                break;
            default:
                node->SetQuatRotation();
                node->quat.Set(0.9f, 0.1f, 0.3f, -0.2f);
                node->quat.Normalize();
                node->nodeScale = 2.0f;
                break;
            }
            if (i > 0)
                node->SetParent(nodes[size_t(i) - 1].get());
            // SetParent changed localPos to keep the world position, so the intended offset is
            // written again before the change is announced.
            node->localPos = EkCoord3d(1.0f + i, 0.5f * i, -0.25f * i);
            node->NotifyChange();
        }
    }
    ~Chain()
    {
        // Leaf first, so that no node still has children when it goes; a deleted parent would hand
        // them upwards and rework each one.
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
            it->reset();
    }
};
} // namespace

TEST(EkNodeWorld, RootStampsAndRecomputation)
{
    EkSrtNode n;
    EXPECT_EQ(n.Stamp(), 0);
    EXPECT_TRUE(n.GetWorldRelation());
    EXPECT_NE(n.Stamp(), 0);
    EXPECT_FALSE(n.GetWorldRelation());
    n.localPos = EkCoord3d(1, 2, 3);
    n.NotifyChange();
    EXPECT_TRUE(n.GetWorldRelation());
    EXPECT_FALSE(n.GetWorldRelation());
    EXPECT_TRUE(Near(n.world.pos, EkCoord3d(1, 2, 3)));

    // A recomputation with the same result keeps the stamp, so children
    // need not follow.
    EkSrtNode child;
    child.SetParent(&n);
    child.GetWorldRelation();
    int s = n.Stamp();
    n.NotifyChange();
    // True reports that the work was done, not that the result differs; the child looks at the
    // result and stays as it is.
    EXPECT_TRUE(n.GetWorldRelation());
    EXPECT_EQ(n.Stamp(), s);
    EXPECT_FALSE(child.GetWorldRelation());
}

TEST(EkNodeWorld, ScaledAndRotatedParents)
{
    EkSrtNode root, mid, leaf;
    root.localRot.RotateByZAxis(0.5f);
    root.localRot.ScaleBy(2.0f);
    root.localPos = EkCoord3d(10, 0, 0);
    mid.SetAxisRotation();
    mid.axisRot.Set(0.3f, 0.2f, 0.1f);
    mid.nodeScale = 0.5f;
    mid.localPos = EkCoord3d(0, 3, 0);
    leaf.SetQuatRotation();
    leaf.quat.Set(std::sqrt(0.5f), 0, std::sqrt(0.5f), 0);
    leaf.localPos = EkCoord3d(1, 1, 1);
    mid.SetParent(&root);
    leaf.SetParent(&mid);
    mid.localPos = EkCoord3d(0, 3, 0);
    leaf.localPos = EkCoord3d(1, 1, 1);
    mid.NotifyChange();
    leaf.NotifyChange();

    EXPECT_TRUE(leaf.GetWorldRelation());
    EXPECT_TRUE(SameWorld(leaf.world, ReferenceWorld(&leaf)));
    // Scales multiply down the chain: 2 * 0.5 * 1 = 1.
    EXPECT_NEAR(leaf.world.scale, 1.0f, 1e-6f);
    // A point of the leaf goes through every frame.
    EkCoord3d p(0.5f, -2, 4);
    EkCoord3d expected = p.Transform(ReferenceWorld(&leaf));
    EXPECT_TRUE(Near(p.Transform(leaf.world), expected));

    // Moving the root updates root, middle and leaf, in that order.
    root.localPos = EkCoord3d(-4, 2, 0);
    root.NotifyChange();
    EXPECT_TRUE(leaf.GetWorldRelation());
    // A later update has a higher generation, so the order of the numbers shows that each parent
    // was finished before its child.
    EXPECT_LT(root.Generation(), mid.Generation());
    EXPECT_LT(mid.Generation(), leaf.Generation());
    EXPECT_TRUE(SameWorld(leaf.world, ReferenceWorld(&leaf)));

    // The relation of the leaf to the root is its transform in the root's
    // frame.
    EXPECT_TRUE(leaf.GetNodeRelation(&root));
    EXPECT_FALSE(leaf.GetNodeRelation(&root));
    EXPECT_TRUE(Near(p.Transform(leaf.relation).Transform(root.world), p.Transform(leaf.world), 1e-4f));
}

// Every node of a deep chain is changed, in every order, with queries in
// between; no node may ever be left with a stale world transform.
TEST(EkNodeWorld, DeepChainChangedInEveryOrder)
{
    const int depth = 6;
    Chain chain(depth);
    std::vector<int> order(depth);
    for (int i = 0; i < depth; ++i)
        order[size_t(i)] = i;
    int step = 0;
    do {
        // The queried node shifts with step: in the first order k equals step, so nodes 0, 2, 4,
        // 0, 2, 4 are asked. This leaves a mixture of fresh and outdated caches for the following
        // changes.
        for (int k : order) {
            EkSrtNode* n = chain.nodes[size_t(k)].get();
            switch (step % 4) {
            case 0:
                n->localPos.x += 0.125f;
                break;
            case 1:
                // A node's mode decides which of these three is read, so all are changed to be
                // sure that the one in use is.
                n->localRot.RotateByXAxis(0.01f);
                n->axisRot.z += 0.01f;
                n->quat.Set(n->quat.w, n->quat.x + 0.01f, n->quat.y, n->quat.z);
                break;
            case 2:
                n->nodeScale *= 1.01f;
                n->localRot.ScaleBy(0.99f);
                break;
            default:
                n->localPos.y -= 0.0625f;
                break;
            }
            n->NotifyChange();
            // Query a node that depends on some, but maybe not all, changes.
            chain.nodes[size_t((k + step) % depth)]->GetWorldRelation();
            ++step;
        }
        // Leaf first, because its query has to refresh the whole chain by itself. Root first would
        // bring each ancestor up to date beforehand and hide a leaf that fails to look far enough
        // up.
        for (int i = depth - 1; i >= 0; --i) {
            EkSrtNode* n = chain.nodes[size_t(i)].get();
            n->GetWorldRelation();
            ASSERT_TRUE(SameWorld(n->world, ReferenceWorld(n))) << "node " << i << " after step " << step;
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

// Two worlds with one hash: the child must still follow its parent.
TEST(EkNodeWorld, StampCollisionsDoNotLeaveStaleChildren)
{
    EkSrtNode parent, child;
    parent.localPos = EkCoord3d(1.0f, 2.0f, 0.0f);
    child.SetParent(&parent);
    child.localPos = EkCoord3d(0.5f, 0, 0);
    child.NotifyChange();
    child.GetWorldRelation();
    int before = parent.Stamp();

    // x gains 5 units in the last place and y loses 3: 3*5 - 5*3 = 0.
    parent.localPos = Nudge(parent.localPos, 5, -3);
    parent.NotifyChange();
    EXPECT_TRUE(parent.GetWorldRelation());
    // The collision is the premise of what follows, so the test stops here if the two stamps
    // differ.
    ASSERT_EQ(parent.Stamp(), before);
    // By stamps alone the child would look current and keep its old world. An unchanged world may
    // be skipped, an unchanged stamp may not.
    EXPECT_TRUE(child.GetWorldRelation());
    EXPECT_TRUE(SameWorld(child.world, ReferenceWorld(&child)));

    // The same for relations: a node whose world hashes like the one the
    // relation was made against.
    EkSrtNode a, b, x;
    a.localPos = EkCoord3d(4.0f, 8.0f, 1.0f);
    b.localPos = Nudge(a.localPos, 5, -3);
    x.localPos = EkCoord3d(0, 0, 0);
    a.GetWorldRelation();
    b.GetWorldRelation();
    ASSERT_EQ(a.Stamp(), b.Stamp());
    EXPECT_TRUE(x.GetNodeRelation(&a));
    EkCoord3d toA = x.relation.pos;
    EXPECT_TRUE(x.GetNodeRelation(&b));
    // The two results differ by 5 units in the last place, about 2.4e-6 at 4.0, so the comparison
    // is exact.
    EXPECT_NE(x.relation.pos.x, toA.x);
    EXPECT_TRUE(Near(x.relation.pos, (x.world.pos - b.world.pos)));

    // A world written directly and re-stamped is seen by relations too.
    EXPECT_FALSE(x.GetNodeRelation(&b));
    b.world.pos.z += 1.0f;
    // The world itself was edited, so the hash is renewed by hand. NotifyChange would have the
    // world rebuilt from localPos and lose the edit.
    b.CalcHashValue();
    EXPECT_TRUE(x.GetNodeRelation(&b));
    EXPECT_TRUE(Near(x.relation.pos, (x.world.pos - b.world.pos)));

    // A relation overwritten by its owner is made anew once forgotten.
    EXPECT_FALSE(x.GetNodeRelation(&b));
    x.relation = x.world;
    x.ForgetRelation();
    EXPECT_TRUE(x.GetNodeRelation(&b));
    EXPECT_TRUE(Near(x.relation.pos, (x.world.pos - b.world.pos)));
}

// The inline check that spares per-vertex relation calls: "current" only
// when GetNodeRelation would find nothing to do, and always when nothing
// moved since the relation was made.
TEST(EkNodeWorld, RelationCurrentAgreesWithGetNodeRelation)
{
    EkSrtNode parent, x, viewer;
    parent.localPos = EkCoord3d(1.0f, 0.0f, 0.0f);
    x.SetParent(&parent);
    x.localPos = EkCoord3d(0.0f, 2.0f, 0.0f);
    x.NotifyChange();
    viewer.localPos = EkCoord3d(0.0f, 0.0f, -5.0f);
    viewer.NotifyChange();

    // Current: must be seen as such. Stale: must not. Kept: the relation
    // still holds; the check may ask GetNodeRelation anyway.
    enum Expect { kCurrent, kStale, kKept };
    // The cases share the nodes and run in order, so their changes add up; each starts from the
    // relation that the one before it left current.
    struct Case {
        const char* what;
        void (*change)(EkSrtNode& parent, EkSrtNode& x, EkSrtNode& viewer);
        Expect expect;
    };
    const Case cases[] = {
        {"nothing changed", [](EkSrtNode&, EkSrtNode&, EkSrtNode&) {}, kCurrent},
        {"the viewer moved",
         [](EkSrtNode&, EkSrtNode&, EkSrtNode& v) {
             v.localPos.x += 1.0f;
             v.NotifyChange();
         },
         kStale},
        {"the node moved",
         [](EkSrtNode&, EkSrtNode& n, EkSrtNode&) {
             n.localPos.z += 1.0f;
             n.NotifyChange();
         },
         kStale},
        {"the node's parent moved",
         [](EkSrtNode& p, EkSrtNode&, EkSrtNode&) {
             p.localPos.y -= 1.0f;
             p.NotifyChange();
         },
         kStale},
        {"the viewer's world rewritten and re-stamped",
         [](EkSrtNode&, EkSrtNode&, EkSrtNode& v) {
             v.world.pos.z += 1.0f;
             v.CalcHashValue();
         },
         kStale},
        {"the relation forgotten", [](EkSrtNode&, EkSrtNode& n, EkSrtNode&) { n.ForgetRelation(); }, kStale},
        {"the viewer's placement put back",
         [](EkSrtNode&, EkSrtNode&, EkSrtNode& v) {
             // The world is altered and put back before anyone asks, so the relation is still
             // valid although the inline check may not notice.
             const EkSrtNode::Placement saved = v.SavePlacement();
             v.world.pos.y += 3.0f;
             v.CalcHashValue();
             v.RestorePlacement(saved);
         },
         kKept},
        {"asked again", [](EkSrtNode&, EkSrtNode&, EkSrtNode&) {}, kCurrent},
    };
    EXPECT_FALSE(x.RelationCurrent(&viewer)) << "never made";
    EXPECT_TRUE(x.GetNodeRelation(&viewer));
    for (const Case& c : cases) {
        c.change(parent, x, viewer);
        // Read before GetNodeRelation, which would make the relation current and spoil the answer.
        const bool current = x.RelationCurrent(&viewer);
        if (c.expect == kCurrent) {
            EXPECT_TRUE(current) << c.what;
        } else if (c.expect == kStale) {
            EXPECT_FALSE(current) << c.what;
        }
        // A kept relation must give false here too: the full check finds nothing to redo even
        // where the inline one was unsure.
        EXPECT_EQ(x.GetNodeRelation(&viewer), c.expect == kStale) << c.what;
        EXPECT_TRUE(x.RelationCurrent(&viewer)) << c.what << ", then made";
        EXPECT_TRUE(Near(x.relation.pos, x.world.pos - viewer.world.pos)) << c.what;
    }
}

TEST(EkNodeParent, ReparentingKeepsTheWorld)
{
    EkSrtNode parent, child, scaled;
    parent.localRot.RotateByYAxis(0.8f);
    parent.localRot.ScaleBy(3.0f);
    parent.localPos = EkCoord3d(5, 6, 7);
    child.localRot.ScaleBy(6.0f);
    child.localRot.RotateByXAxis(0.2f);
    child.localPos = EkCoord3d(1, 2, 3);
    child.SetParent(&parent);
    child.GetWorldRelation();
    EXPECT_TRUE(Near(child.world.pos, EkCoord3d(1, 2, 3), 1e-4f));
    EXPECT_NEAR(child.localRot.scale, 2.0f, 1e-5f); // 6 / 3
    EXPECT_EQ(parent.firstChild, &child);

    EkSRT world = child.world;
    child.SetParent(nullptr);
    EXPECT_EQ(child.parent, nullptr);
    EXPECT_EQ(parent.firstChild, nullptr);
    // Compared without asking for the world again: detaching must leave the cached one the same
    // bit for bit, and the local values become equal to it.
    EXPECT_TRUE(SameWorld(EkSRT(child.world), world));
    EXPECT_TRUE(Near(child.localPos, world.pos));
    EXPECT_TRUE(child.localRot == world);

    // Deleting a node hands its children to its parent in place.
    EkSrtNode* middle = new EkSrtNode;
    EkSrtNode* a = new EkSrtNode;
    EkSrtNode* b = new EkSrtNode;
    middle->localPos = EkCoord3d(1, 0, 0);
    middle->localRot.RotateByZAxis(1.0f);
    middle->SetParent(&scaled);
    a->localPos = EkCoord3d(0, 1, 0);
    b->localPos = EkCoord3d(0, 0, 1);
    a->SetParent(middle);
    b->SetParent(middle);
    a->localPos = EkCoord3d(0, 1, 0);
    b->localPos = EkCoord3d(0, 0, 1);
    a->NotifyChange();
    b->NotifyChange();
    a->GetWorldRelation();
    b->GetWorldRelation();
    EkCoord3d wa = a->world.pos, wb = b->world.pos;
    delete middle;
    EXPECT_EQ(a->parent, &scaled);
    EXPECT_EQ(b->parent, &scaled);
    a->GetWorldRelation();
    b->GetWorldRelation();
    EXPECT_TRUE(Near(a->world.pos, wa));
    EXPECT_TRUE(Near(b->world.pos, wb));
    delete a;
    delete b;
    EXPECT_EQ(scaled.firstChild, nullptr);

    // A whole subtree goes at once.
    EkSrtNode* top = new EkSrtNode;
    for (int i = 0; i < 3; ++i) {
        EkSrtNode* c = new EkSrtNode;
        c->SetParent(top);
        (new EkSrtNode)->SetParent(c);
    }
    top->DeleteHierarchy();
}

TEST(EkNodeRotation, ModesAndFrames)
{
    EkSrtNode n;
    n.SetAxisRotation();
    n.axisRot.Set(0.1f, 0.2f, 0.3f);
    n.nodeScale = 2.0f;
    EkMatrixRot r;
    n.GetRotation(r);
    EkMatrixRot expected;
    expected.FromAxisRot(n.axisRot, 2.0f);
    EXPECT_TRUE(Near(r, expected));
    EXPECT_FLOAT_EQ(r.invScaleSq, 0.25f);

    n.SetQuatRotation();
    // A half turn about y points the x row at -x, and nodeScale doubles it.
    n.quat.Set(0, 0, 1, 0);
    n.GetRotation(r);
    EXPECT_TRUE(Near(r.row0, EkCoord3d(-2, 0, 0)));

    EkAnimFrame f;
    f.quat.Set(0, 1, 0, 0);
    f.pos = EkCoord3d(3, 2, 1);
    // A node in quaternion mode takes the frame's quaternion as it is. From axis mode it switches
    // to matrix mode, where the half turn about x gives the row (0, -1, 0).
    n.FromFrame(f);
    EXPECT_EQ(n.rotationMode, int(EkSrtNode::ROT_QUAT));
    EXPECT_EQ(n.quat.x, 1.0f);
    n.SetAxisRotation();
    n.FromFrame(f);
    EXPECT_EQ(n.rotationMode, int(EkSrtNode::ROT_MATRIX));
    EXPECT_TRUE(Near(n.localRot.row1, EkCoord3d(0, -1, 0)));
    EXPECT_TRUE(Near(n.localPos, EkCoord3d(3, 2, 1)));
}

TEST(EkNodeNames, DepthFirstSearchAndBox)
{
    EkNamedSrtNode root, a, a1, b;
    root.name.SetName("Body");
    a.name.SetName("Wing01");
    a1.name.SetName("Wing01Tip");
    b.name.SetName("Tail");
    EkSrtNode unnamed;
    b.SetParent(&root);
    unnamed.SetParent(&root); // head of the children now
    a.SetParent(&unnamed);
    a1.SetParent(&a);
    EXPECT_EQ(root.GetByName("Body", true), &root);
    // With false, part of a name is enough but case counts; with true, the whole name must match
    // and case is ignored. Wing01 is found before Wing01Tip because a parent is tested before its
    // children.
    EXPECT_EQ(root.GetByName("Wing", false), &a);
    EXPECT_EQ(root.GetByName("wing01tip", true), &a1);
    EXPECT_EQ(root.GetByName("wing", false), nullptr);
    EXPECT_EQ(root.GetByName("Tail", true), &b);
    root.ClearNames();
    EXPECT_EQ(a1.name.GetName(), nullptr);
    EXPECT_EQ(root.GetByName("Tail", true), nullptr);

    EkCoord3d half, centre;
    // No node here has an extent, so the box stays empty: half sizes of -FLT_MAX, unlike the 0 of
    // a single point.
    root.CalcBox(half, centre, true);
    EXPECT_EQ(centre.x, 0.0f);
    EXPECT_EQ(half.x, -FLT_MAX);
    EXPECT_EQ(half.z, -FLT_MAX);
}

TEST(EkNodePosNode, CachedPositions)
{
    EkSrtNode grand, parent, viewer;
    grand.localPos = EkCoord3d(10, 0, 0);
    parent.SetParent(&grand);
    parent.localPos = EkCoord3d(0, 5, 0);
    parent.NotifyChange();
    viewer.localRot.RotateByYAxis(1.0f);
    viewer.localPos = EkCoord3d(0, 0, -3);

    EkPosNode p;
    p.parent = &parent;
    p.localPos = EkCoord3d(1, 1, 1);
    p.GetWorldRelation();
    EXPECT_TRUE(Near(p.cached, EkCoord3d(11, 6, 1)));

    p.GetNodeRelation(&viewer);
    // The field holds whichever position was asked for last, here the one in the viewer's frame;
    // the viewer's world transform takes it back for comparison.
    EkCoord3d first = p.cached;
    EXPECT_TRUE(Near(first.Transform(viewer.world), EkCoord3d(11, 6, 1), 1e-4f));
    // Nothing changed: not recomputed (a silent write is not seen).
    p.localPos = EkCoord3d(2, 2, 2);
    p.GetNodeRelation(&viewer);
    EXPECT_TRUE(Near(p.cached, first));
    p.NotifyChange();
    p.GetNodeRelation(&viewer);
    EXPECT_TRUE(Near(p.cached.Transform(viewer.world), EkCoord3d(12, 7, 2), 1e-4f));
    // The given point takes the place of localPos, so the result is the parent's origin at (10, 5,
    // 0).
    EXPECT_TRUE(Near(p.RetNodeRelation(&viewer, EkCoord3d(0, 0, 0)).Transform(viewer.world), EkCoord3d(10, 5, 0),
                     1e-4f));

    // A change two levels up reaches the cached relation.
    grand.localPos = EkCoord3d(20, 0, 0);
    // Only the topmost node is announced; x becomes 20 + 0 + 2 = 22.
    grand.NotifyChange();
    p.GetNodeRelation(&viewer);
    EXPECT_TRUE(Near(p.cached.Transform(viewer.world), EkCoord3d(22, 7, 2), 1e-4f));

    // SetParent converts localPos when attaching and when detaching, so the world position
    // survives both; without a parent, localPos is that position.
    p.SetParent(&viewer);
    p.GetWorldRelation();
    EXPECT_TRUE(Near(p.cached, EkCoord3d(22, 7, 2), 1e-4f));
    p.SetParent(nullptr);
    EXPECT_TRUE(Near(p.localPos, EkCoord3d(22, 7, 2), 1e-4f));
}
