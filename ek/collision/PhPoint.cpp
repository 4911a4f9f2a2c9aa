#include "ek/collision/PhPoint.h"

#include "ek/collision/PhChain.h"

PhPoint::PhPoint() : next(nullptr) {}

PhPoint::~PhPoint()
{
    PhDeleteChain(next);
}
