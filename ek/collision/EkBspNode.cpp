#include "ek/collision/EkBspNode.h"

#include "ek/collision/EkBspNodePoly.h"

#include <vector>

EkBspNode::~EkBspNode()
{
    delete polys;
    polys = nullptr;
    // Subtrees without recursion: a tree of stacked planes is as deep as it
    // has triangles.
    std::vector<EkBspNode*> pending;
    if (back)
        pending.push_back(back);
    if (front)
        pending.push_back(front);
    back = front = nullptr;
    while (!pending.empty()) {
        EkBspNode* n = pending.back();
        pending.pop_back();
        if (n->back)
            pending.push_back(n->back);
        if (n->front)
            pending.push_back(n->front);
        n->back = n->front = nullptr;
        delete n;
    }
}
