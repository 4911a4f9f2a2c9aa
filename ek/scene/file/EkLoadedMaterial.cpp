/*
 * Files a material under the scene's materials; its record has no scene node.
 */
#include "ek/scene/file/EkLoadedMaterial.h"

#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/mesh/EkMaterial.h"

EkLoadedMaterial::EkLoadedMaterial(EkLoadedScene* scene, EkMaterial* thing, int reference)
{
    Bind(&scene->materials, thing, &thing->name, nullptr, reference);
}
