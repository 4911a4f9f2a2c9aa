/*
 * Binds a fog to the scene's fogs, as its own node.
 */
#include "ek/scene/EkLoadedFog.h"

#include "ek/scene/EkFog.h"
#include "ek/scene/EkLoadedScene.h"

EkLoadedFog::EkLoadedFog(EkLoadedScene* scene, EkFog* thing, int reference)
{
    Bind(&scene->fogs, thing, &thing->name, thing, reference);
}
