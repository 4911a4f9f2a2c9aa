/*
 * Binds a light to the scene's lights, with the light as node.
 */
#include "ek/scene/EkLoadedLight.h"

#include "ek/scene/EkLight.h"
#include "ek/scene/EkLoadedScene.h"

EkLoadedLight::EkLoadedLight(EkLoadedScene* scene, EkLight* thing, int reference)
{
    Bind(&scene->lights, thing, &thing->name, thing, reference);
}
