// Times the demo house: loading its scene file through the package chain,
// baking its lights into the vertices (with and without shadow rays) and
// smoothing the baked colours, and writing it back.
//   scene_bench [runs] [package]
#include "ek/render/GtTextureBank.h"
#include "ek/render/GtTextureGroup.h"
#include "ek/scene/EkLoadedScene.h"
#include "ek/scene/EkMesh.h"
#include "ek/scene/EkObject.h"
#include "ek/scene/EkPackageList.h"
#include "ek/scene/EkRoot.h"
#include "ek/scene/EkWorld.h"
#include "kivpack/KpPackage.h"
#include "platform/sys/Clock.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char* const kScene = "Game\\Worlds\\Dogfights\\df_1.ekf";
const char* const kTextures = "Game\\Worlds\\Dogfights\\Textures";

// Best and mean milliseconds of `runs` calls.
void Time(const char* what, int runs, const std::function<void()>& step)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const int64_t t0 = pl::PerfCounter();
        step();
        ms.push_back(double(pl::PerfCounter() - t0) * 1000.0 / double(pl::PerfFrequency()));
    }
    double sum = 0.0;
    for (double m : ms)
        sum += m;
    printf("%-34s best %9.3f ms   mean %9.3f ms   (%d runs)\n", what, *std::min_element(ms.begin(), ms.end()),
           sum / double(runs), runs);
}

struct House {
    EkRoot root;
    EkWorld* world = new EkWorld(&root);
    EkLoadedScene* scene = nullptr;
    explicit House(GtTextureGroup* group) { scene = world->LoadScene(kScene, group, 0, nullptr); }
    ~House() { delete scene; }
};

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const std::string packagePath = argc > 2 ? argv[2] : VO_DATA_DIR "/demo.kp";
    KpPackage* package = new KpPackage(packagePath.c_str(), nullptr);
    if (!package->IsOpen()) {
        fprintf(stderr, "scene_bench: cannot open %s (build the content first)\n", packagePath.c_str());
        KpPackage::Destroy(package);
        return 1;
    }
    EkSetPackageList(package);
    GtTextureBank bank;
    GtTextureGroup group(&bank);
    group.AddSearchPath("%s", kTextures);

    {
        House probe(&group);
        if (!probe.scene) {
            fprintf(stderr, "scene_bench: %s does not load\n", kScene);
            return 1;
        }
        int objects = 0, polygons = 0, rooms = 0;
        for (EkObject* o = probe.scene->GetNextObject(nullptr); o; o = probe.scene->GetNextObject(o)) {
            ++objects;
            polygons += o->GetMesh() ? o->GetMesh()->GetNbPolygons() : 0;
        }
        for (EkRoom* r = probe.scene->GetNextRoom(nullptr); r; r = probe.scene->GetNextRoom(r))
            ++rooms;
        printf("%s: %d rooms, %d objects, %d polygons\n", kScene, rooms, objects, polygons);
    }

    Time("load (scene file, textures)", runs, [&] { House h(&group); });
    House house(&group);
    Time("bake lights with shadow rays", runs, [&] { house.world->VertexPaint(true); });
    Time("bake lights without shadows", runs, [&] { house.world->VertexPaint(false); });
    Time("smooth baked colours", runs, [&] {
        // SmoothAll names every room on stdout; keep the report readable.
        fflush(stdout);
        const int saved = dup(1);
        const int sink = open("/dev/null", O_WRONLY);
        if (sink >= 0) {
            dup2(sink, 1);
            close(sink);
        }
        house.world->SmoothAll();
        fflush(stdout);
        if (saved >= 0) {
            dup2(saved, 1);
            close(saved);
        }
    });
    char temp[] = "/tmp/scene_bench_XXXXXX";
    const int fd = mkstemp(temp);
    if (fd >= 0) {
        close(fd);
        Time("save", runs, [&] { house.world->SaveSceneEkf(temp, 0); });
        unlink(temp);
    }

    EkSetPackageList(nullptr);
    KpPackage::Destroy(package);
    return 0;
}
