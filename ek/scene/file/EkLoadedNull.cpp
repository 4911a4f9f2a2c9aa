/*
 * Files a null under the scene's nulls, with the null as its node.
 */
#include "ek/scene/file/EkLoadedNull.h"

#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkNull.h"

EkLoadedNull::EkLoadedNull(EkLoadedScene* scene, EkNull* thing, int reference)
{
    Bind(&scene->nulls, thing, &thing->name, thing, reference);
}
