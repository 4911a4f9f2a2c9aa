#include "ek/collision/EkBspTree.h"

#include "ek/collision/EkBspNode.h"
#include "ek/scene/util/EkList.h"

EkBspTree::~EkBspTree()
{
    delete root;
    root = nullptr;
    EkDeleteChain(next);
}
