/*
 * Owns an object's key chain, freeing it and the objects that follow on destruction.
 */
#include "ek/scene/anim/EkAnim2Object.h"

#include "ek/scene/util/EkList.h"
#include "ek/scene/anim/EkAnim2Key.h"

EkAnim2Object::EkAnim2Object() : next(nullptr), keys(nullptr) {}

EkAnim2Object::~EkAnim2Object()
{
    delete keys;
    EkDeleteChain(next);
}

// Appends without sorting, so callers must add keys in ascending time for EkAnim2Thread::Apply.
EkAnim2Key* EkAnim2Object::AddKey(float time)
{
    EkAnim2Key* key = new EkAnim2Key;
    key->time = time;
    EkAnim2Key** tail = &keys;
    while (*tail)
        tail = &(*tail)->next;
    *tail = key;
    return key;
}
