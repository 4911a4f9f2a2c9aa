// Feeds arbitrary bytes to the animation file reader, over a scene with
// blueprints of the names a file is likely to use: a file loads or fails
// with nothing loaded, and what loads can be sampled.
#include "FuzzInput.h"
#include "ek/scene/anim/EkAnim.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/file/EkLoadedBlueprint.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkWorld.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteInput(data, size, ".eka");
    if (path.empty())
        return 0;
    EkWorld world(nullptr);
    EkLoadedScene scene(&world, "fuzz.ekf");
    EkNull* nodes[3] = {};
    const char* names[3] = {"Body", "Prop", ""};
    for (int i = 0; i < 3; ++i) {
        nodes[i] = new EkNull;
        nodes[i]->name.SetName(names[i]);
        nodes[i]->MakeBlueprint(&world);
        new EkLoadedBlueprint(&scene, nodes[i]->GetBlueprint(), i + 1);
    }
    bool looping = false;
    const int loaded = scene.LoadAnim(path.c_str(), &looping);
    for (EkNull* n : nodes) {
        EkAnim* anim = n->GetBlueprint()->GetAnim();
        if (!anim)
            continue;
        if (!loaded)
            abort(); // a failed load loads nothing
        bool past = false;
        for (int t = -1; t <= anim->GetNbThreads(); ++t)
            for (float time : {0.0f, 0.37f, 5.0f, 1e9f})
                anim->GetByTime(t, time, past);
    }
    return 0;
}
