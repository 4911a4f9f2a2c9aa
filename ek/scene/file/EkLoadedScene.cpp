/*
 * Keeps one linked list of records per kind of loaded thing and answers lookups through three
 * linear searches, which the typed getters wrap with the right list and cast. Walks go from a
 * thing to the next through the record the thing carries. The index also works on its contents: it
 * merges equal materials, reads animation files into blueprints and hands them the animations of
 * an existing hierarchy. A scene built with a world is linked into that world's list until its
 * destructor runs, so the world pointer must still be valid then.
 */
#include "ek/scene/file/EkLoadedScene.h"

#include "ek/scene/anim/EkAnim.h"
#include "ek/scene/anim/EkAnimThread.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/file/EkChunkReadStream.h"
#include "ek/scene/lights/EkFog.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/util/EkList.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/sys/Log.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

EkLoadedScene::EkLoadedScene(EkWorld* w, const char* file)
    : next(nullptr), prev(nullptr), world(w), meshes(nullptr), objects(nullptr), materials(nullptr), rooms(nullptr),
      nulls(nullptr), lights(nullptr), fogs(nullptr), blueprints(nullptr), fileName(file ? strdup(file) : nullptr)
{
    // A scene without a world is allowed and simply stays unlisted; the destructor makes the same
    // test.
    if (w)
        EkListPushFront(w->loadedScenes, this, &EkLoadedScene::next, &EkLoadedScene::prev);
}

EkLoadedScene::~EkLoadedScene()
{
    if (world) {
        EkListRemove(world->loadedScenes, this, &EkLoadedScene::next, &EkLoadedScene::prev);
        world = nullptr;
    }
    free(fileName);
    fileName = nullptr;
    // The inner loop relies on a record's destructor unlinking it and moving the head on; without
    // that it would not end.
    for (EkLoadedEntity** list : {&objects, &meshes, &materials, &rooms, &nulls, &lights, &fogs, &blueprints})
        while (*list)
            delete *list;
}

// With duplicate names the record nearest the head wins. Records without a name are skipped.
EkLoadedEntity* EkLoadedScene::GetEntityByName(EkLoadedEntity* first, const char* n)
{
    for (EkLoadedEntity* r = first; r; r = r->next)
        if (r->name && r->name->CmpName(n, true))
            return r;
    return nullptr;
}

EkLoadedEntity* EkLoadedScene::GetEntityByName(EkLoadedEntity* first, const char* n, const char* prefix)
{
    for (EkLoadedEntity* r = first; r; r = r->next)
        if (r->name && r->name->CmpName(n, true) && r->name->CmpPrefix(prefix))
            return r;
    return nullptr;
}

// Reference numbers need not be unique: the l3d reader files its meshes under 0, so asking for 0
// gives whichever such record comes first.
EkLoadedEntity* EkLoadedScene::GetEntityByReference(EkLoadedEntity* first, int reference)
{
    for (EkLoadedEntity* r = first; r; r = r->next)
        if (r->reference == reference)
            return r;
    return nullptr;
}

// Null starts at the head of the list. Otherwise the step follows p's own record, so p must belong
// to this scene; a p without a record ends the walk. The other GetNext methods work alike.
EkMesh* EkLoadedScene::GetNextMesh(EkMesh* p)
{
    return NextThing<EkMesh>(meshes, p);
}

EkObject* EkLoadedScene::GetNextObject(EkObject* p)
{
    return NextThing<EkObject>(objects, p);
}

EkMaterial* EkLoadedScene::GetNextMaterial(EkMaterial* p)
{
    return NextThing<EkMaterial>(materials, p);
}

EkFog* EkLoadedScene::GetNextFog(EkFog* p)
{
    return NextThing<EkFog>(fogs, p);
}

EkLight* EkLoadedScene::GetNextLight(EkLight* p)
{
    return NextThing<EkLight>(lights, p);
}

EkMesh* EkLoadedScene::GetMeshByName(const char* n)
{
    return ThingOf<EkMesh>(GetEntityByName(meshes, n));
}

EkObject* EkLoadedScene::GetObjectByName(const char* n)
{
    return ThingOf<EkObject>(GetEntityByName(objects, n));
}

EkMaterial* EkLoadedScene::GetMaterialByName(const char* n)
{
    return ThingOf<EkMaterial>(GetEntityByName(materials, n));
}

EkFog* EkLoadedScene::GetFogByName(const char* n)
{
    return ThingOf<EkFog>(GetEntityByName(fogs, n));
}

EkLight* EkLoadedScene::GetLightByName(const char* n)
{
    return ThingOf<EkLight>(GetEntityByName(lights, n));
}

EkMesh* EkLoadedScene::GetMeshByName(const char* n, const char* prefix)
{
    return ThingOf<EkMesh>(GetEntityByName(meshes, n, prefix));
}

EkObject* EkLoadedScene::GetObjectByName(const char* n, const char* prefix)
{
    return ThingOf<EkObject>(GetEntityByName(objects, n, prefix));
}

EkMaterial* EkLoadedScene::GetMaterialByName(const char* n, const char* prefix)
{
    return ThingOf<EkMaterial>(GetEntityByName(materials, n, prefix));
}

EkFog* EkLoadedScene::GetFogByName(const char* n, const char* prefix)
{
    return ThingOf<EkFog>(GetEntityByName(fogs, n, prefix));
}

EkLight* EkLoadedScene::GetLightByName(const char* n, const char* prefix)
{
    return ThingOf<EkLight>(GetEntityByName(lights, n, prefix));
}

EkMesh* EkLoadedScene::GetMeshByReference(int reference)
{
    return ThingOf<EkMesh>(GetEntityByReference(meshes, reference));
}

EkObject* EkLoadedScene::GetObjectByReference(int reference)
{
    return ThingOf<EkObject>(GetEntityByReference(objects, reference));
}

EkMaterial* EkLoadedScene::GetMaterialByReference(int reference)
{
    return ThingOf<EkMaterial>(GetEntityByReference(materials, reference));
}

EkFog* EkLoadedScene::GetFogByReference(int reference)
{
    return ThingOf<EkFog>(GetEntityByReference(fogs, reference));
}

EkLight* EkLoadedScene::GetLightByReference(int reference)
{
    return ThingOf<EkLight>(GetEntityByReference(lights, reference));
}

// Compares each material with those after it in the list. For a list A, B, C where A equals C, the
// users of C are moved to A and C is deleted, then B is compared with what is left.
void EkLoadedScene::OptimizeMaterials()
{
    for (EkMaterial* m = GetNextMaterial(nullptr); m; m = GetNextMaterial(m)) {
        m->name.Free();
        EkMaterial* n = GetNextMaterial(m);
        while (n) {
            // Fetched before the comparison, because deleting n takes away the record that leads
            // to the next material.
            EkMaterial* after = GetNextMaterial(n);
            if (*m == *n) {
                // Users must be moved before n is deleted, or they would keep a dangling pointer.
                // Only the meshes and lights of this scene are searched.
                for (EkMesh* mesh = GetNextMesh(nullptr); mesh; mesh = GetNextMesh(mesh))
                    for (EkPolygon* p = mesh->polygonList; p; p = p->next)
                        if (p->material == n)
                            p->material = m;
                for (EkLight* l = GetNextLight(nullptr); l; l = GetNextLight(l))
                    if (l->lightMapMaterial == n)
                        l->lightMapMaterial = m;
                delete n;
            }
            n = after;
        }
    }
}

EkRoom* EkLoadedScene::GetNextRoom(EkRoom* p)
{
    return NextThing<EkRoom>(rooms, p);
}

EkNull* EkLoadedScene::GetNextNull(EkNull* p)
{
    return NextThing<EkNull>(nulls, p);
}

EkBlueprint* EkLoadedScene::GetNextBlueprint(EkBlueprint* p)
{
    return NextThing<EkBlueprint>(blueprints, p);
}

EkRoom* EkLoadedScene::GetRoomByName(const char* n)
{
    return ThingOf<EkRoom>(GetEntityByName(rooms, n));
}

EkNull* EkLoadedScene::GetNullByName(const char* n)
{
    return ThingOf<EkNull>(GetEntityByName(nulls, n));
}

EkBlueprint* EkLoadedScene::GetBlueprintByName(const char* n)
{
    return ThingOf<EkBlueprint>(GetEntityByName(blueprints, n));
}

EkRoom* EkLoadedScene::GetRoomByName(const char* n, const char* prefix)
{
    return ThingOf<EkRoom>(GetEntityByName(rooms, n, prefix));
}

EkNull* EkLoadedScene::GetNullByName(const char* n, const char* prefix)
{
    return ThingOf<EkNull>(GetEntityByName(nulls, n, prefix));
}

EkBlueprint* EkLoadedScene::GetBlueprintByName(const char* n, const char* prefix)
{
    return ThingOf<EkBlueprint>(GetEntityByName(blueprints, n, prefix));
}

EkRoom* EkLoadedScene::GetRoomByReference(int reference)
{
    return ThingOf<EkRoom>(GetEntityByReference(rooms, reference));
}

EkNull* EkLoadedScene::GetNullByReference(int reference)
{
    return ThingOf<EkNull>(GetEntityByReference(nulls, reference));
}

EkBlueprint* EkLoadedScene::GetBlueprintByReference(int reference)
{
    return ThingOf<EkBlueprint>(GetEntityByReference(blueprints, reference));
}

// The first kind with a match ends the search, so a null named "door" hides a mesh named "door".
// The flag, not a null prefix, selects the prefix search, so a missing prefix does not quietly
// turn into a search by name alone.
EkNamedSrtNode* EkLoadedScene::NodeByName(const char* n, const char* prefix, bool withPrefix)
{
    for (EkLoadedEntity* list : {nulls, objects, lights, meshes}) {
        EkLoadedEntity* r = withPrefix ? GetEntityByName(list, n, prefix) : GetEntityByName(list, n);
        if (r)
            return r->node;
    }
    return nullptr;
}

EkNamedSrtNode* EkLoadedScene::GetSrtNodeByName(const char* n)
{
    return NodeByName(n, nullptr, false);
}

EkNamedSrtNode* EkLoadedScene::GetSrtNodeByName(const char* n, const char* prefix)
{
    return NodeByName(n, prefix, true);
}

EkNamedSrtNode* EkLoadedScene::GetSrtNodeByReference(int reference)
{
    for (EkLoadedEntity* list : {nulls, objects, lights, meshes})
        if (EkLoadedEntity* r = GetEntityByReference(list, reference))
            return r->node;
    return nullptr;
}

namespace {
// Sizes in bytes. The header is the magic, loop flag, thread count, frame count and rate, 5 * 4 =
// 20. A frame is a position of three floats and a quaternion of four, 7 * 4 = 28.
constexpr int kAnimHeader = 20;
constexpr int kAnimName = 64;
constexpr int kAnimFrame = 28;
} // namespace

// Works in two passes over the threads: the first only validates, the second builds. It returns 1
// even when no thread finds a blueprint, and writes looping, which may be null, only on success.
int EkLoadedScene::LoadAnim(const char* file, bool* looping)
{
    EkChunkReadStream in(file);
    if (!in.IsValid())
        return 0;
    if (in.GetSize() < kAnimHeader) {
        pl::Log("%s: animation file too short for its header", file);
        return 0;
    }
    char magic[4];
    in.ReadBlock(magic, 4);
    if (magic[0] != 'E' || magic[1] != 'K' || magic[2] != 'A' || magic[3] != 0) {
        pl::Log("%s: not an animation file", file);
        return 0;
    }
    uint32_t loop = in.ReadInt();
    uint32_t threadCount = in.ReadInt();
    uint32_t frameCount = in.ReadInt();
    float rate = in.ReadFloat();

    // Everything is checked before anything changes: a bad file loads
    // nothing.
    // The records the counts ask for must fit the file; compared by
    // division, as their size can pass 64 bits.
    const uint64_t record = uint64_t(kAnimName) + uint64_t(kAnimFrame) * frameCount;
    // Cannot wrap, as files shorter than the header were refused above. With 10 frames a record is
    // 64 + 280 = 344 bytes, so a file of 1052 bytes has 1032 left and holds at most 1032 / 344 = 3
    // threads.
    const uint64_t room = uint64_t(in.GetSize()) - kAnimHeader;
    // A file with no threads passes this and the rate check: it loads successfully and adds
    // nothing.
    if (threadCount > 0 && (frameCount == 0 || record > room || threadCount > room / record)) {
        pl::Log("%s: %u threads of %u frames do not fit in the file", file, threadCount, frameCount);
        return 0;
    }
    // The comparison alone refuses NaN; isfinite is needed for infinity.
    if (threadCount > 0 && !(std::isfinite(rate) && rate > 0.0f)) {
        pl::Log("%s: bad frame rate %g", file, double(rate));
        return 0;
    }
    char nodeName[kAnimName];
    for (uint32_t i = 0; i < threadCount; ++i) {
        in.SeekPos(int(kAnimHeader + i * record));
        in.ReadBlock(nodeName, kAnimName);
        // The name is later read as a C string, so a zero must lie within its 64 bytes.
        if (!memchr(nodeName, 0, kAnimName)) {
            pl::Log("%s: node name of thread %u is not terminated", file, i);
            return 0;
        }
    }

    for (uint32_t i = 0; i < threadCount; ++i) {
        // Seeking to each record by its number lets the loop skip a thread without reading its
        // frames. With records of 344 bytes, thread 2 starts at 20 + 688 = 708.
        in.SeekPos(int(kAnimHeader + i * record));
        in.ReadBlock(nodeName, kAnimName);
        // Names that this scene has no blueprint for are passed over, not treated as errors.
        EkBlueprint* b = GetBlueprintByName(nodeName);
        if (!b)
            continue;
        // May be null: the blueprint gets the animation even when no node of that name is placed.
        EkNamedSrtNode* n = GetSrtNodeByName(nodeName);
        EkAnimThread* thread = new EkAnimThread(int(frameCount));
        thread->SetFrameRate(rate);
        thread->SetLooping(loop != 0);
        for (uint32_t f = 0; f < frameCount; ++f) {
            EkCoord3d p;
            p.x = in.ReadFloat();
            p.y = in.ReadFloat();
            p.z = in.ReadFloat();
            // The file stores w before x, y and z.
            EkQuaternion q;
            q.w = in.ReadFloat();
            q.x = in.ReadFloat();
            q.y = in.ReadFloat();
            q.z = in.ReadFloat();
            thread->SetFrame(int(f), q, p);
        }
        // An animation the blueprint already has is extended, so loading a second file adds
        // threads to it and does not replace it.
        EkAnim* anim = b->GetAnim();
        if (!anim) {
            anim = new EkAnim;
            b->SetAnim(anim);
        }
        anim->AddThread(thread);
        // The node shares the blueprint's animation object. One that already has an animation
        // keeps it.
        if (n && !n->GetAnim())
            n->anim = anim;
    }
    if (looping)
        *looping = loop != 0;
    return 1;
}

// Matches nodes to blueprints by name and lets the blueprint's template point to the node's
// animation, without a copy. A node with no animation is passed over and still counts as success.
// The result speaks for the starting node only, as the results of the recursive calls are dropped.
bool EkLoadedScene::ShareAnim(EkSrtNode* node, bool recurse)
{
    if (!node)
        return false;
    if (EkAnim* anim = node->GetAnim()) {
        EkNamedSrtNode* named = dynamic_cast<EkNamedSrtNode*>(node);
        EkBlueprint* b = named ? GetBlueprintByName(named->name.GetName()) : nullptr;
        // Returning here also leaves the siblings and children of this node unvisited.
        if (!b || !b->GetNode())
            return false;
        b->GetNode()->anim = anim;
    }
    if (recurse) {
        // The starting node's later siblings are included too, not just its subtree.
        ShareAnim(node->nextSibling, true);
        if (!node->noDescend)
            ShareAnim(node->firstChild, true);
    }
    return true;
}
