/*
 * Lets a scene load be taken back. The constructor opens the index that loaded things are filed
 * in, and the reader reports rooms and the world name before changing them, so their old state is
 * saved. Keep ends the load and hands over the index; if it was not called, the destructor
 * discards what the file brought and restores the saved state.
 */
#include "ek/scene/file/EkSceneLoad.h"

#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/lights/EkLensFlare.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/nodes/EkWorld.h"

#include <cstdlib>
#include <cstring>

EkSceneLoad::EkSceneLoad(EkRoom* t, const char* path)
    : target(t), world(t->GetWorld()), scene(new EkLoadedScene(t->GetWorld(), path)),
      firstFlare(t->GetWorld()->lensFlares), nameSaved(false), oldName(nullptr), oldPrefix(nullptr)
{
}

EkSceneLoad::~EkSceneLoad()
{
    if (scene)
        Discard();
    free(oldName);
    free(oldPrefix);
}

EkRoom* EkSceneLoad::CreateRoom()
{
    EkRoom* r = world->CreateRoom();
    createdRooms.push_back(r);
    return r;
}

void EkSceneLoad::TouchRoom(EkRoom* r)
{
    // Only the first call for a room may save it; a later one would record values the load has
    // already changed.
    for (const Touched& t : touched)
        if (t.room == r)
            return;
    Touched t;
    t.room = r;
    t.staticBsp = r->staticBsp;
    t.portalBsp = r->portalBsp;
    r->GetFog(t.fogOn, t.fogStart, t.fogEnd, t.fogColor);
    touched.push_back(t);
}

void EkSceneLoad::TouchWorldName()
{
    if (nameSaved)
        return;
    nameSaved = true;
    // Copied, because the world's own strings may be replaced during the load. A null stays null
    // and is restored as null.
    oldName = world->name.name ? strdup(world->name.name) : nullptr;
    oldPrefix = world->name.prefix ? strdup(world->name.prefix) : nullptr;
}

EkLoadedScene* EkSceneLoad::Keep()
{
    // Clearing the member is what stops the destructor from discarding; the caller owns the scene
    // from now on.
    EkLoadedScene* s = scene;
    scene = nullptr;
    return s;
}

void EkSceneLoad::Discard()
{
    // Placed nodes first (their deletion also drops their index records),
    // then the templates and meshes they were made from, then materials.
    while (scene->objects)
        delete static_cast<EkObject*>(scene->objects->entity);
    while (scene->nulls)
        delete static_cast<EkNull*>(scene->nulls->entity);
    while (scene->lights)
        delete static_cast<EkLight*>(scene->lights->entity);
    // Every blueprint a load registers has its template, whose deletion
    // takes the blueprint and its record along.
    while (scene->blueprints && static_cast<EkBlueprint*>(scene->blueprints->entity)->GetNode())
        static_cast<EkBlueprint*>(scene->blueprints->entity)->Delete();
    while (scene->meshes)
        delete static_cast<EkMesh*>(scene->meshes->entity);
    while (scene->materials)
        delete static_cast<EkMaterial*>(scene->materials->entity);
    // Flares made for the file's lights (new ones go to the front).
    while (world->lensFlares && world->lensFlares != firstFlare)
        delete world->lensFlares;

    // Must come before the created rooms are deleted, as a touched room may be one of them.
    for (Touched& t : touched) {
        DropFront(t.room->staticBsp, t.staticBsp);
        DropFront(t.room->portalBsp, t.portalBsp);
        t.room->SetFog(t.fogOn, t.fogStart, t.fogEnd, t.fogColor);
    }
    touched.clear();
    // The remaining records, such as those of rooms, go with the index before the rooms themselves
    // are deleted, newest first.
    delete scene;
    scene = nullptr;
    for (auto it = createdRooms.rbegin(); it != createdRooms.rend(); ++it)
        delete *it;
    createdRooms.clear();
    if (nameSaved) {
        world->name.SetName(oldName);
        world->name.SetPrefix(oldPrefix);
    }
}
