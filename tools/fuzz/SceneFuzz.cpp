// Feeds arbitrary bytes to the ".ekf" and "l3d" scene readers. A file
// either loads or fails and leaves the world exactly as it was; anything
// else (a crash, a sanitizer report, a half-loaded world) is a finding.
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/nodes/EkRoot.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/sys/Log.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void Quiet(const char*, void*) {}

// What a load may add: counted over the whole world.
struct Census {
    int rooms = 0, materials = 0, blueprints = 0, nodes = 0;
    bool operator==(const Census& o) const
    {
        return rooms == o.rooms && materials == o.materials && blueprints == o.blueprints && nodes == o.nodes;
    }
};

int NodesOf(EkRoom* r)
{
    int n = 0;
    for (EkObject* list : {r->objects, r->backdrops, r->portals})
        for (EkObject* o = list; o; o = o->nextInRoom)
            ++n;
    for (EkNull* x = r->nulls; x; x = x->nextInRoom)
        ++n;
    for (EkLight* l = r->lights; l; l = l->next)
        ++n;
    return n;
}

Census Count(EkWorld* w)
{
    Census c;
    c.nodes = NodesOf(w);
    for (EkRoom* r = w->GetFirstRoom(); r; r = r->nextRoom) {
        ++c.rooms;
        c.nodes += NodesOf(r);
    }
    for (EkMaterial* m = w->GetNextMaterial(nullptr); m; m = w->GetNextMaterial(m))
        ++c.materials;
    for (EkBlueprint* b = w->GetNextBlueprint(nullptr); b; b = w->GetNextBlueprint(b))
        ++c.blueprints;
    return c;
}

void Load(const std::string& path, bool older)
{
    EkRoot root;
    EkWorld* world = new EkWorld(&root);
    EkRoom* room = world->CreateRoom();
    room->name.SetName("attic");
    const Census before = Count(world);
    EkLoadedScene* scene = older ? world->LoadSceneL3d(path.c_str(), nullptr, 0x0001 | 0x0004)
                                 : world->LoadSceneEkf(path.c_str(), nullptr, 0, nullptr);
    if (scene) {
        // Whatever loaded can be baked and written again.
        world->VertexPaint(true);
        world->SaveSceneEkf((path + ".out").c_str(), 0);
        delete scene;
    } else if (!(Count(world) == before) || world->loadedScenes) {
        fprintf(stderr, "a failed load left things in the world\n");
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/vo_scene_fuzz_" + std::to_string(getpid()) + ".ekf";
    pl::SetLogSink(&Quiet, nullptr);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    Load(path, false);
    Load(path, true);
    return 0;
}
