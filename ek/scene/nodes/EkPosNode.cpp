/*
 * Computes a point's position in the world or in another node's frame. Both results share the one
 * field cached, and the stamps and generations tell GetNodeRelation whether it still fits.
 */
#include "ek/scene/nodes/EkPosNode.h"

#include "ek/scene/nodes/EkSrtNode.h"

EkPosNode::EkPosNode()
    : parent(nullptr), relationStamp(0), parentStamp(0), relationGeneration(0), parentGeneration(0)
{
}

void EkPosNode::GetWorldRelation()
{
    if (parent) {
        parent->GetWorldRelation();
        cached = localPos.Transform(parent->world);
        parentStamp = parent->Stamp();
        parentGeneration = parent->Generation();
    } else {
        cached = localPos;
    }
    // cached now holds a world position, so the node marks are cleared to make the next
    // GetNodeRelation compute afresh.
    relationStamp = 0;
    relationGeneration = 0;
}

void EkPosNode::GetNodeRelation(EkSrtNode* n)
{
    n->GetWorldRelation();
    // The parent first, so that a change further up is seen as well.
    if (parent)
        parent->GetWorldRelation();
    bool parentSame = !parent || (parentStamp == parent->Stamp() && parentGeneration == parent->Generation());
    if (relationGeneration != 0 && relationStamp == n->Stamp() && relationGeneration == n->Generation() && parentSame)
        return;
    EkCoord3d w = parent ? localPos.Transform(parent->world) : localPos;
    cached = w.InverseTransform(n->world);
    if (parent) {
        parentStamp = parent->Stamp();
        parentGeneration = parent->Generation();
    }
    relationStamp = n->Stamp();
    relationGeneration = n->Generation();
}

EkCoord3d EkPosNode::RetNodeRelation(EkSrtNode* n, const EkCoord3d& p)
{
    n->GetWorldRelation();
    EkCoord3d w = p;
    if (parent) {
        parent->GetWorldRelation();
        w = p.Transform(parent->world);
    }
    return w.InverseTransform(n->world);
}

// Keeps the world position: it is taken under the old parent, then expressed in the new one's
// frame. A point at x = 12 put under an unrotated, unscaled parent at x = 10 gets a local x of 2.
void EkPosNode::SetParent(EkSrtNode* p)
{
    GetWorldRelation();
    localPos = cached;
    parent = p;
    parentStamp = 0;
    parentGeneration = 0;
    if (p) {
        p->GetWorldRelation();
        localPos = localPos.InverseTransform(p->world);
    }
}
