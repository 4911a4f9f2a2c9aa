/*
 * Hands the rest of its chain to EkDeleteChain when destroyed; object and source are left alone.
 */
#include "ek/scene/EkAnim2ThreadObject.h"

#include "ek/scene/EkList.h"

EkAnim2ThreadObject::EkAnim2ThreadObject() : next(nullptr), object(nullptr), source(nullptr) {}

EkAnim2ThreadObject::~EkAnim2ThreadObject()
{
    EkDeleteChain(next);
}
