/*
 * Frees the entries chained behind it, but neither object nor source.
 */
#include "ek/scene/anim/EkAnim2ThreadObject.h"

#include "ek/scene/util/EkList.h"

EkAnim2ThreadObject::EkAnim2ThreadObject() : next(nullptr), object(nullptr), source(nullptr) {}

EkAnim2ThreadObject::~EkAnim2ThreadObject()
{
    EkDeleteChain(next);
}
