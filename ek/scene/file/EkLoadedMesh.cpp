/*
 * Files a mesh under the scene's meshes, with the mesh as its node.
 */
#include "ek/scene/file/EkLoadedMesh.h"

#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/mesh/EkMesh.h"

EkLoadedMesh::EkLoadedMesh(EkLoadedScene* scene, EkMesh* thing, int reference)
{
    Bind(&scene->meshes, thing, &thing->name, thing, reference);
}
