#include "ek/collision/EkBspTree.h"

#include "ek/collision/EkBspNode.h"

EkBspTree::~EkBspTree()
{
    delete root;
    root = nullptr;
    EkBspTree* n = next;
    next = nullptr;
    while (n) {
        EkBspTree* after = n->next;
        n->next = nullptr;
        delete n;
        n = after;
    }
}
