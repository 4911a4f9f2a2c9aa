/*
 * Binds a mesh to the scene's meshes, as its own node.
 */
#include "ek/scene/EkLoadedMesh.h"

#include "ek/scene/EkLoadedScene.h"
#include "ek/scene/EkMesh.h"

EkLoadedMesh::EkLoadedMesh(EkLoadedScene* scene, EkMesh* thing, int reference)
{
    Bind(&scene->meshes, thing, &thing->name, thing, reference);
}
