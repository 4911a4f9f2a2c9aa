#include "ek/collision/EkBspNodePoly.h"

#include "ek/collision/PhChain.h"

EkBspNodePoly::~EkBspNodePoly()
{
    PhDeleteChain(next);
}
