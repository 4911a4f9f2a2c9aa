#pragma once
#include "ek/scene/math/EkCoord3d.h"

class EkBspNode;

// A BSP tree of triangles; a room's BSP may be a chain of trees, and every
// query walks the whole chain. Deleting a tree deletes the rest of its
// chain and its root.
class EkBspTree {
public:
    EkBspTree* next;
    EkBspNode* root;

    explicit EkBspTree(EkBspTree* nextTree = nullptr) : next(nextTree), root(nullptr) {}
    virtual ~EkBspTree();
    EkBspTree(const EkBspTree&) = delete;
    EkBspTree& operator=(const EkBspTree&) = delete;

    // Sets the root and takes the box around its triangles, so that a
    // segment clear of the box skips the walk (MayMeetSegment).
    void SetRoot(EkBspNode* newRoot);
    // False when the segment's box lies clear of the box around the tree's
    // triangles, widened by a margin above the trace's rounding: no
    // triangle of the tree can meet the segment. True whenever the box is
    // not known (a root assigned directly, a corner that is not finite).
    bool MayMeetSegment(const EkCoord3d& a, const EkCoord3d& b) const
    {
        if (m_boundedRoot != root || !root)
            return true;
        return !(Max(a.x, b.x) < m_min.x || Min(a.x, b.x) > m_max.x || Max(a.y, b.y) < m_min.y ||
                 Min(a.y, b.y) > m_max.y || Max(a.z, b.z) < m_min.z || Min(a.z, b.z) > m_max.z);
    }

    // MayMeetSegment for any tree of the chain (false for no chain).
    static bool ChainMayMeetSegment(const EkBspTree* chain, const EkCoord3d& a, const EkCoord3d& b)
    {
        for (const EkBspTree* tree = chain; tree; tree = tree->next)
            if (tree->MayMeetSegment(a, b))
                return true;
        return false;
    }

private:
    static float Min(float a, float b) { return b < a ? b : a; }
    static float Max(float a, float b) { return a < b ? b : a; }

    // The root the box was taken of; NULL when it is not known.
    EkBspNode* m_boundedRoot = nullptr;
    EkCoord3d m_min, m_max;
};
