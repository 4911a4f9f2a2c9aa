/*
 * Keeps a world's lists of rooms, blueprints, materials and other scene data, walks and searches
 * them, and frees them at the end. The world is itself a room but stands outside its own rooms
 * list, so the node walks and the operations over all rooms handle it first and then follow
 * nextRoom. The walks keep no state of their own: the caller passes the last element back and gets
 * its successor.
 */
#include "ek/scene/nodes/EkWorld.h"

#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/lights/EkLensFlare.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/util/EkList.h"
#include "ek/scene/mesh/EkListVertex.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/nodes/EkRoot.h"
#include "ek/scene/lights/EkSpriteTemplate.h"

namespace {
// Global iteration over one node list (nulls, objects, portals) of every
// room, the world's own room first.
template <class T> T* NextGlobal(EkWorld* w, T* prev, T* EkObjectContainer::*list)
{
    // A node whose room is the world, or null, continues in the own list; any other goes on in its
    // room. With A in the own room, R1 empty and B in R2, the calls give A, then B, then null.
    EkRoom* r;
    if (prev && prev->room && prev->room != w) {
        r = prev->room;
    } else {
        T* n = prev ? prev->nextInRoom : w->*list;
        if (n)
            return n;
        r = w->rooms;
        // Without this the first room would be asked for the successor of the last own node, which
        // is null, and its nodes would be skipped.
        prev = nullptr;
    }
    while (r) {
        T* n = prev ? prev->nextInRoom : r->*list;
        if (n)
            return n;
        r = r->nextRoom;
        prev = nullptr;
    }
    return nullptr;
}

// The first node of one list, own room first, whose name matches ignoring
// case and, when prefix is given, whose prefix matches.
template <class T> T* FindGlobal(EkWorld* w, T* EkObjectContainer::*list, const char* n, const char* prefix)
{
    auto matches = [&](T* x) { return x->name.CmpName(n, true) && (!prefix || x->name.CmpPrefix(prefix)); };
    for (T* x = w->*list; x; x = x->nextInRoom)
        if (matches(x))
            return x;
    for (EkRoom* r = w->rooms; r; r = r->nextRoom)
        for (T* x = r->*list; x; x = x->nextInRoom)
            if (matches(x))
                return x;
    return nullptr;
}
} // namespace

// A null root is allowed: the world then joins no list, and the destructor skips the unlinking.
// nextRoomId starts at 1 because id 0 is the world's own room.
EkWorld::EkWorld(EkRoot* r)
    : nextWorld(nullptr), prevWorld(nullptr), root(r), rooms(nullptr), blueprints(nullptr), materials(nullptr),
      lensFlares(nullptr), spriteTemplates(nullptr), nextRoomId(1), vertexList(nullptr), tempVertexList(nullptr),
      loadedScenes(nullptr)
{
    world = this;
    if (r)
        EkListPushFront(r->worlds, this, &EkWorld::nextWorld, &EkWorld::prevWorld);
}

EkWorld::~EkWorld()
{
    if (root) {
        EkListRemove(root->worlds, this, &EkWorld::nextWorld, &EkWorld::prevWorld);
        root = nullptr;
    }
    DeleteMembers();
    // Each of these loops deletes the head, so it ends only because an element's destructor takes
    // it off the list.
    while (rooms)
        delete rooms;
    while (loadedScenes)
        delete loadedScenes;
    // A blueprint's template goes with it: nothing else would free it.
    while (blueprints) {
        EkBlueprint* b = blueprints;
        if (b->GetNode())
            b->Delete();
        else
            delete b;
    }
    // Flares and templates delete their own materials.
    while (lensFlares)
        delete lensFlares;
    while (spriteTemplates)
        delete spriteTemplates;
    // This must follow the flares and templates: they delete their own materials, which would
    // otherwise be freed twice.
    while (materials)
        delete materials;
    while (vertexList)
        delete vertexList;
    while (tempVertexList)
        delete tempVertexList;
    // The own room is not in the room list; its nodes go with the room part.
    world = nullptr;
}

EkRoom* EkWorld::CreateRoom()
{
    return new EkRoom(this);
}

// Null starts at the head and also comes back after the last blueprint, so passing that null in
// again restarts the walk.
EkBlueprint* EkWorld::GetNextBlueprint(EkBlueprint* prev)
{
    return prev ? prev->next : blueprints;
}

EkRoom* EkWorld::GetRoomByName(const EkName& n)
{
    if (n.IsVoid())
        return nullptr;
    if (name == n)
        return this;
    for (EkRoom* r = rooms; r; r = r->nextRoom)
        if (r->name.CmpName(n.name, true))
            return r;
    return nullptr;
}

EkRoom* EkWorld::GetRoomById(int id)
{
    if (roomId == id)
        return this;
    for (EkRoom* r = rooms; r; r = r->nextRoom)
        if (r->roomId == id)
            return r;
    return nullptr;
}

EkNull* EkWorld::GetNextGlobalNull(EkNull* prev)
{
    return NextGlobal(this, prev, &EkObjectContainer::nulls);
}

EkNull* EkWorld::GetNullByName(const char* n, const char* prefix)
{
    return FindGlobal(this, &EkObjectContainer::nulls, n, prefix);
}

EkMaterial* EkWorld::GetNextMaterial(EkMaterial* prev)
{
    return prev ? prev->next : materials;
}

EkObject* EkWorld::GetNextGlobalObject(EkObject* prev)
{
    return NextGlobal(this, prev, &EkObjectContainer::objects);
}

EkObject* EkWorld::GetNextGlobalPortal(EkObject* prev)
{
    return NextGlobal(this, prev, &EkObjectContainer::portals);
}

EkObject* EkWorld::GetObjectByName(const char* n, const char* prefix)
{
    return FindGlobal(this, &EkObjectContainer::objects, n, prefix);
}

// FindGlobal cannot serve here, since it follows nextInRoom and lights are chained by next.
EkLight* EkWorld::GetLightByName(const char* n, const char* prefix)
{
    for (EkRoom* r = rooms; r; r = r->nextRoom)
        for (EkLight* x = r->lights; x; x = x->next)
            if (x->name.CmpName(n, true) && (!prefix || x->name.CmpPrefix(prefix)))
                return x;
    return nullptr;
}

// The loop reads nextRoom after the call, so the room operation must leave the room in the list.
void EkWorld::CreateAllStaticBsp()
{
    CreateStaticBsp();
    for (EkRoom* r = rooms; r; r = r->nextRoom)
        r->CreateStaticBsp();
}

void EkWorld::CreateAllPortalBsp()
{
    CreatePortalBsp();
    for (EkRoom* r = rooms; r; r = r->nextRoom)
        r->CreatePortalBsp();
}

void EkWorld::CreateAllDynamicBsp()
{
    CreateDynamicBsp();
    for (EkRoom* r = rooms; r; r = r->nextRoom)
        r->CreateDynamicBsp();
}

void EkWorld::RemoveAllStaticBsp()
{
    RemoveStaticBsp();
    for (EkRoom* r = rooms; r; r = r->nextRoom)
        r->RemoveStaticBsp();
}

void EkWorld::FreezeAll()
{
    Freeze();
    for (EkRoom* r = rooms; r; r = r->nextRoom)
        r->Freeze();
}
