/*
 * Binds an object to the scene's objects, with the object as node.
 */
#include "ek/scene/EkLoadedObject.h"

#include "ek/scene/EkLoadedScene.h"
#include "ek/scene/EkObject.h"

EkLoadedObject::EkLoadedObject(EkLoadedScene* scene, EkObject* thing, int reference)
{
    Bind(&scene->objects, thing, &thing->name, thing, reference);
}
