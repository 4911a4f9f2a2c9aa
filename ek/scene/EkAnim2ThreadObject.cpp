#include "ek/scene/EkAnim2ThreadObject.h"

#include "ek/collision/PhChain.h"

EkAnim2ThreadObject::EkAnim2ThreadObject() : next(nullptr), object(nullptr), source(nullptr) {}

EkAnim2ThreadObject::~EkAnim2ThreadObject()
{
    PhDeleteChain(next);
}
