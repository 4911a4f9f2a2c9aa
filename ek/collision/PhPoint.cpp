/*
 * Creates unlinked mesh corners and deletes the chain following a corner.
 */
#include "ek/collision/PhPoint.h"

#include "ek/scene/util/EkList.h"

PhPoint::PhPoint() : next(nullptr) {}

PhPoint::~PhPoint()
{
    EkDeleteChain(next);
}
