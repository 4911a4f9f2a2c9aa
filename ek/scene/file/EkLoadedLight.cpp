/*
 * Files a light under the scene's lights, with the light as its node.
 */
#include "ek/scene/file/EkLoadedLight.h"

#include "ek/scene/lights/EkLight.h"
#include "ek/scene/file/EkLoadedScene.h"

EkLoadedLight::EkLoadedLight(EkLoadedScene* scene, EkLight* thing, int reference)
{
    Bind(&scene->lights, thing, &thing->name, thing, reference);
}
