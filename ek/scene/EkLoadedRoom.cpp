/*
 * Binds a room by name to the scene's rooms, without a node.
 */
#include "ek/scene/EkLoadedRoom.h"

#include "ek/scene/EkLoadedScene.h"
#include "ek/scene/EkRoom.h"

EkLoadedRoom::EkLoadedRoom(EkLoadedScene* scene, EkRoom* thing, int reference)
{
    Bind(&scene->rooms, thing, &thing->name, nullptr, reference);
}
