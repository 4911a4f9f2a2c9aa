/*
 * Deleting one record passes the rest of its chain to EkDeleteChain.
 */
#include "ek/collision/EkBspNodePoly.h"

#include "ek/scene/util/EkList.h"

EkBspNodePoly::~EkBspNodePoly()
{
    EkDeleteChain(next);
}
