/*
 * Hands out its worlds in list order and deletes those left at destruction.
 */
#include "ek/scene/nodes/EkRoot.h"

#include "ek/scene/nodes/EkWorld.h"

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
