/*
 * Binds a blueprint to the scene's blueprints under its GetName result, with no node.
 */
#include "ek/scene/EkLoadedBlueprint.h"

#include "ek/scene/EkBlueprint.h"
#include "ek/scene/EkLoadedScene.h"

EkLoadedBlueprint::EkLoadedBlueprint(EkLoadedScene* scene, EkBlueprint* thing, int reference)
{
    Bind(&scene->blueprints, thing, thing->GetName(), nullptr, reference);
}
