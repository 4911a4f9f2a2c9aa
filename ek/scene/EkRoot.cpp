/*
 * Deletes the first world until none is left, relying on each to unlink itself.
 */
#include "ek/scene/EkRoot.h"

#include "ek/scene/EkWorld.h"

EkRoot::EkRoot() : worlds(nullptr) {}

EkRoot::~EkRoot()
{
    while (worlds)
        delete worlds;
}

EkWorld* EkRoot::GetNextWorld(EkWorld* prev)
{
    return prev ? prev->nextWorld : worlds;
}
