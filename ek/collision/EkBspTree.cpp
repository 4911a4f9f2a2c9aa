#include "ek/collision/EkBspTree.h"

#include "ek/collision/EkBspNode.h"
#include "ek/collision/EkBspNodePoly.h"
#include "ek/scene/util/EkList.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Widening of the box: an absolute part for the trace's plane tolerance and
// a part of the largest coordinate for the rounding of its sums.
constexpr float kAbsoluteMargin = 1e-3f;
constexpr float kRelativeMargin = 1e-5f;
} // namespace

EkBspTree::~EkBspTree()
{
    delete root;
    root = nullptr;
    EkDeleteChain(next);
}

void EkBspTree::SetRoot(EkBspNode* newRoot)
{
    root = newRoot;
    m_boundedRoot = nullptr;
    if (!root)
        return;
    const float inf = INFINITY;
    EkCoord3d lo(inf, inf, inf), hi(-inf, -inf, -inf);
    auto take = [&](const EkCoord3d& p) {
        lo = EkCoord3d(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = EkCoord3d(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    };
    // Without recursion: a tree read from a file may be deep.
    std::vector<const EkBspNode*> pending{root};
    bool finite = true;
    while (!pending.empty()) {
        const EkBspNode* n = pending.back();
        pending.pop_back();
        for (const EkBspNodePoly* p = n->polys; p; p = p->next) {
            const EkCoord3d v1 = p->corner + p->edge1;
            finite = take(p->corner) && take(v1) && take(v1 + p->edge2) && finite;
        }
        if (n->front)
            pending.push_back(n->front);
        if (n->back)
            pending.push_back(n->back);
    }
    if (!finite || lo.x > hi.x)
        return; // no triangle, or one that no box holds: always walked
    const float largest = std::max({std::fabs(lo.x), std::fabs(lo.y), std::fabs(lo.z), std::fabs(hi.x),
                                    std::fabs(hi.y), std::fabs(hi.z)});
    const float margin = kAbsoluteMargin + kRelativeMargin * largest;
    m_min = EkCoord3d(lo.x - margin, lo.y - margin, lo.z - margin);
    m_max = EkCoord3d(hi.x + margin, hi.y + margin, hi.z + margin);
    m_boundedRoot = root;
}
