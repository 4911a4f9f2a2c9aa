// A node whose world was found current answers later queries without
// walking up its hierarchy: every way a world can change above or at a node
// must still reach the whole subtree below it.
#include "ek/scene/nodes/EkSrtNode.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

// The tree: root -> a -> a1, a2; root -> b -> b1; and a lone root c.
enum Node { kRoot, kA, kA1, kA2, kB, kB1, kC, kNodes };
const char* const kNodeNames[kNodes] = {"root", "a", "a1", "a2", "b", "b1", "c"};

// A node whose tracking can be reset, as a reused light or null resets it.
struct ResettableNode : EkSrtNode {
    using EkSrtNode::ResetTracking;
};

struct KnownTree {
    std::array<std::unique_ptr<ResettableNode>, kNodes> nodes;

    KnownTree()
    {
        for (auto& n : nodes)
            n.reset(new ResettableNode);
        Hang(kA, kRoot);
        Hang(kA1, kA);
        Hang(kA2, kA);
        Hang(kB, kRoot);
        Hang(kB1, kB);
        for (int i = 0; i < kNodes; ++i) {
            EkSrtNode& n = at(i);
            n.localPos = EkCoord3d(0.5f + i, -0.25f * i, 1.0f - 0.125f * i);
            n.localRot.RotateByYAxis(0.2f * (i + 1));
            n.NotifyChange();
        }
    }
    ~KnownTree()
    {
        // Leaves first: a node's destructor hands its children on.
        for (int i = kNodes - 1; i >= 0; --i)
            nodes[size_t(i)].reset();
    }
    ResettableNode& at(int i) { return *nodes[size_t(i)]; }
    void Hang(int child, int parent) { at(child).SetParent(&at(parent)); }
    void QueryAll()
    {
        for (int i = 0; i < kNodes; ++i)
            at(i).GetWorldRelation();
    }
};

// The node's world from its parent's world as it is now (or from its own
// local transform at the top).
EkSRT Composed(const EkSrtNode& n)
{
    EkMatrixRot r;
    n.GetRotation(r);
    EkSRT w;
    if (n.parent) {
        w.InheritParentSRT(n.parent->world, r, n.localPos);
    } else {
        w.CopyMatrixRot(r);
        w.pos = n.localPos;
    }
    return w;
}

bool SameBitsOf(const EkSRT& a, const EkSRT& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct KnownCase {
    const char* name;
    std::function<void(KnownTree&)> change;
    // The nodes whose next query recomputes their world (-1 ends the list).
    std::array<int, kNodes + 1> recomputed;
    // The roots' worlds were written directly: they are not recomposed.
    bool rootsWritten;
    // Queried leaves first, so that each one brings its ancestors up to date
    // (their own queries then find nothing to do).
    bool leavesFirst;
};

void Move(EkSrtNode& n, float dx)
{
    n.localPos.x += dx;
    n.NotifyChange();
}

const KnownCase kKnownCases[] = {
    {"nothing changed", [](KnownTree&) {}, {-1}, false, false},
    {"the root moved", [](KnownTree& t) { Move(t.at(kRoot), 0.5f); },
     {kRoot, kA, kA1, kA2, kB, kB1, -1}, false, false},
    {"the root moved, leaves asked first", [](KnownTree& t) { Move(t.at(kRoot), 0.5f); },
     {kRoot, kA, kA1, kA2, kB, kB1, -1}, false, true},
    {"a middle node moved", [](KnownTree& t) { Move(t.at(kA), -0.75f); }, {kA, kA1, kA2, -1}, false, false},
    {"a leaf moved", [](KnownTree& t) { Move(t.at(kB1), 0.25f); }, {kB1, -1}, false, false},
    {"a lone root moved", [](KnownTree& t) { Move(t.at(kC), 1.0f); }, {kC, -1}, false, false},
    {"a node told of a change it did not have",
     [](KnownTree& t) { t.at(kA).NotifyChange(); }, {kA, -1}, false, false},
    {"a middle node rotated, then its parent moved",
     [](KnownTree& t) {
         t.at(kB).localRot.RotateByXAxis(0.3f);
         t.at(kB).NotifyChange();
         Move(t.at(kRoot), 0.125f);
     },
     {kRoot, kA, kA1, kA2, kB, kB1, -1}, false, true},
    {"a leaf hung below the lone root",
     [](KnownTree& t) {
         t.Hang(kA2, kC);
         Move(t.at(kC), 2.0f);
     },
     // The leaf is asked before its new parent and brings it up to date.
     {kA2, -1}, false, false},
    {"a middle node taken off its parent, then the parent moved",
     [](KnownTree& t) {
         t.at(kB).SetParent(nullptr);
         t.at(kB).NotifyChange();
         t.at(kB).GetWorldRelation();
         t.at(kB1).GetWorldRelation();
         Move(t.at(kRoot), 3.0f);
     },
     {kRoot, kA, kA1, kA2, -1}, false, false},
    {"the root's world written and stamped anew",
     [](KnownTree& t) {
         t.at(kRoot).world.pos.y += 1.5f;
         t.at(kRoot).CalcHashValue();
     },
     {kA, kA1, kA2, kB, kB1, -1}, true, false},
    {"a middle node's placement put back as it was before a move",
     [](KnownTree& t) {
         EkSrtNode& a = t.at(kA);
         const EkSrtNode::Placement before = a.SavePlacement();
         a.world.pos.z -= 2.0f;
         a.CalcHashValue();
         t.at(kA1).GetWorldRelation();
         a.RestorePlacement(before);
     },
     {kA1, -1}, false, false},
    {"the root's placement saved and put back with nothing moved",
     [](KnownTree& t) { t.at(kRoot).RestorePlacement(t.at(kRoot).SavePlacement()); }, {-1}, false, false},
    {"the root reflected for a pass, the tree asked, then put back",
     [](KnownTree& t) {
         EkSrtNode& root = t.at(kRoot);
         const EkSrtNode::Placement before = root.SavePlacement();
         root.world.row0 = root.world.row0.Negate();
         root.world.pos.x = -root.world.pos.x;
         root.CalcHashValue();
         t.QueryAll();
         root.RestorePlacement(before);
     },
     {kA, kA1, kA2, kB, kB1, -1}, false, false},
    {"a middle node's tracking reset, leaves asked first",
     [](KnownTree& t) { t.at(kA).ResetTracking(); }, {kA, kA1, kA2, -1}, false, true},
    {"a leaf's tracking reset", [](KnownTree& t) { t.at(kB1).ResetTracking(); }, {kB1, -1}, false, false},
};

class EkNodeWorldKnown : public ::testing::TestWithParam<KnownCase> {};

} // namespace

TEST_P(EkNodeWorldKnown, EveryChangeReachesTheSubtree)
{
    const KnownCase& c = GetParam();
    KnownTree t;
    t.QueryAll();
    c.change(t);
    bool expected[kNodes] = {};
    for (int n : c.recomputed) {
        if (n < 0)
            break;
        expected[n] = true;
    }
    bool got[kNodes] = {};
    bool asked[kNodes] = {};
    if (c.leavesFirst) {
        for (int i : {kA1, kA2, kB1}) {
            got[i] = t.at(i).GetWorldRelation();
            asked[i] = true;
        }
        for (int i : {kRoot, kA, kB})
            expected[i] = false;
    }
    for (int i = 0; i < kNodes; ++i)
        if (!asked[i])
            got[i] = t.at(i).GetWorldRelation();
    for (int i = 0; i < kNodes; ++i) {
        EkSrtNode& n = t.at(i);
        EXPECT_EQ(got[i], expected[i]) << kNodeNames[i];
        if (n.parent || !c.rootsWritten) {
            EXPECT_TRUE(SameBitsOf(n.world, Composed(n))) << kNodeNames[i];
        }
        // Asked again, nothing has changed.
        EXPECT_FALSE(n.GetWorldRelation()) << kNodeNames[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, EkNodeWorldKnown, ::testing::ValuesIn(kKnownCases),
                         [](const ::testing::TestParamInfo<KnownCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });
