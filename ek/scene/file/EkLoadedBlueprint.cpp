/*
 * Binds a blueprint's record into its scene's blueprint list, with no node.
 */
#include "ek/scene/file/EkLoadedBlueprint.h"

#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/file/EkLoadedScene.h"

EkLoadedBlueprint::EkLoadedBlueprint(EkLoadedScene* scene, EkBlueprint* thing, int reference)
{
    Bind(&scene->blueprints, thing, thing->GetName(), nullptr, reference);
}
