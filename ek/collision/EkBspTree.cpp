#include "ek/collision/EkBspTree.h"

#include "ek/collision/EkBspNode.h"
#include "ek/scene/EkList.h"

EkBspTree::~EkBspTree()
{
    delete root;
    root = nullptr;
    EkDeleteChain(next);
}
