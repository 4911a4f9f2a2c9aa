/*
 * Files a fog under the scene's fogs, passing it as a node too.
 */
#include "ek/scene/file/EkLoadedFog.h"

#include "ek/scene/lights/EkFog.h"
#include "ek/scene/file/EkLoadedScene.h"

EkLoadedFog::EkLoadedFog(EkLoadedScene* scene, EkFog* thing, int reference)
{
    Bind(&scene->fogs, thing, &thing->name, thing, reference);
}
