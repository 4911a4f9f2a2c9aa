/*
 * Binds a material by name to the scene's materials, with no node.
 */
#include "ek/scene/EkLoadedMaterial.h"

#include "ek/scene/EkLoadedScene.h"
#include "ek/scene/EkMaterial.h"

EkLoadedMaterial::EkLoadedMaterial(EkLoadedScene* scene, EkMaterial* thing, int reference)
{
    Bind(&scene->materials, thing, &thing->name, nullptr, reference);
}
