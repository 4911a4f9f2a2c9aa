/*
 * Files an object under the scene's objects, with the object itself as its node.
 */
#include "ek/scene/file/EkLoadedObject.h"

#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkObject.h"

EkLoadedObject::EkLoadedObject(EkLoadedScene* scene, EkObject* thing, int reference)
{
    Bind(&scene->objects, thing, &thing->name, thing, reference);
}
