/*
 * Binds a null to the scene's nulls, as its own node.
 */
#include "ek/scene/EkLoadedNull.h"

#include "ek/scene/EkLoadedScene.h"
#include "ek/scene/EkNull.h"

EkLoadedNull::EkLoadedNull(EkLoadedScene* scene, EkNull* thing, int reference)
{
    Bind(&scene->nulls, thing, &thing->name, thing, reference);
}
