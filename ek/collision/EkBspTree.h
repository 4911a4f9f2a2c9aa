#pragma once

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
};
