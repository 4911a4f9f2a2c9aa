#pragma once
#include "ek/scene/math/EkCoord3d.h"

#include <cstdint>

class EkSrtNode;

// A light-weight point hanging off a node (sprites use it). Callers write
// localPos directly and then call NotifyChange.
class EkPosNode {
public:
    EkSrtNode* parent;
    int relationStamp;
    int parentStamp;
    EkCoord3d cached;
    EkCoord3d localPos;

    // The generations of the node and of the parent that `cached` was made
    // against (see EkSrtNode); 0 = none.
    uint64_t relationGeneration;
    uint64_t parentGeneration;

    EkPosNode();

    // Inline: every moving sprite calls it every frame.
    void NotifyChange()
    {
        relationStamp = 0;
        parentStamp = 0;
        relationGeneration = 0;
        parentGeneration = 0;
    }
    // cached := the world position.
    void GetWorldRelation();
    // cached := the position in n's frame, recomputed only when something
    // it depends on changed.
    void GetNodeRelation(EkSrtNode* n);
    // p (in the parent's frame, or the world without a parent) in n's frame;
    // cached is left alone.
    EkCoord3d RetNodeRelation(EkSrtNode* n, const EkCoord3d& p);
    void SetParent(EkSrtNode* p);
};
