/*
 * Files a room under the scene's rooms; its record has no node.
 */
#include "ek/scene/file/EkLoadedRoom.h"

#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkRoom.h"

EkLoadedRoom::EkLoadedRoom(EkLoadedScene* scene, EkRoom* thing, int reference)
{
    Bind(&scene->rooms, thing, &thing->name, nullptr, reference);
}
