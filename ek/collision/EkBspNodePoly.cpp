#include "ek/collision/EkBspNodePoly.h"

#include "ek/scene/EkList.h"

EkBspNodePoly::~EkBspNodePoly()
{
    EkDeleteChain(next);
}
