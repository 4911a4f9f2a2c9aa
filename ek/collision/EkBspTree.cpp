#include "ek/collision/EkBspTree.h"

#include "ek/collision/EkBspNode.h"
#include "ek/collision/PhChain.h"

EkBspTree::~EkBspTree()
{
    delete root;
    root = nullptr;
    PhDeleteChain(next);
}
